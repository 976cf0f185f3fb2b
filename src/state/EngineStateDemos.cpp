// EngineState: the demo player. A run executes a script's steps when they fall due, ticking at
// 60 Hz on the main thread, interpolates parameter sweeps and silences everything when it ends.
#include <algorithm>
#include <chrono>
#include <string_view>

#include "state/DemoSequence.h"
#include "state/EngineState.h"

namespace zv {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

struct DemoParam {
    std::string_view key;
    void (*apply)(EngineState&, float);
};

// The parameters the scripts name; the values of the choir keys are in their targets' units.
const DemoParam kDemoParams[] = {
    {"filterCutoff", [](EngineState& s, float v) { s.setRiroDurevFilterFromCutoff(v * 20000.0f); }},
    {"filterResonance", [](EngineState& s, float v) { s.setRiroDurevResonance(v * 0.95f); }},
    {"oscAMorph", [](EngineState& s, float v) { s.setRiroDurevShapeFloat(v); }},
    {"lfoDepth", [](EngineState& s, float v) { s.setRiroDurevLFODepth(v); }},
    {"lfoRate", [](EngineState& s, float v) { s.setRiroDurevLFORate(v); }},
    {"filterEnvAmount", [](EngineState& s, float v) { s.setRiroDurevFilterEnvAmount(v); }},
    {"oscBLevel", [](EngineState& s, float v) { s.setRiroDurevOscBLevel(v); }},
    {"oscBSemitone", [](EngineState& s, float v) { s.setRiroDurevOscBSemitone(v); }},
    {"subLevel", [](EngineState& s, float v) { s.setRiroDurevSubLevel(v); }},
    {"choirRd", [](EngineState& s, float v) { s.computeLFParams(v); }},
    {"choirSpread", [](EngineState& s, float v) { s.setVoiceDimension(74, v); }},
    {"choirVibratoRate", [](EngineState& s, float v) { s.setVoiceDimension(56, v); }},
    {"choirVibratoDepth", [](EngineState& s, float v) { s.setVoiceDimension(57, v); }},
    {"choirBreathiness", [](EngineState& s, float v) { s.setVoiceDimension(6, v); }},
    {"choirDrive", [](EngineState& s, float v) { s.setUniversalParam(3, v); }},
    {"choirGain", [](EngineState& s, float v) { s.setUniversalParam(4, v); }},
    {"choirAttack", [](EngineState& s, float v) { s.setVoiceDimension(48, v); }},
    {"choirRelease", [](EngineState& s, float v) { s.setVoiceDimension(51, v); }},
    {"choirDecay", [](EngineState& s, float v) { s.setVoiceDimension(49, v); }},
    {"choirSustain", [](EngineState& s, float v) { s.setVoiceDimension(50, v); }},
    {"choirJitter", [](EngineState& s, float v) { s.setVoiceDimension(8, v); }},
    {"choirShimmer", [](EngineState& s, float v) { s.setVoiceDimension(9, v); }},
    {"choirSpectralTilt", [](EngineState& s, float v) { s.setVoiceDimension(5, v); }},
    {"choirDriftRate", [](EngineState& s, float v) { s.setVoiceDimension(62, v); }},
    {"choirDriftDepth", [](EngineState& s, float v) { s.setVoiceDimension(63, v); }},
    {"choirWavetableBlend",
     [](EngineState& s, float v) {
         s.wavetableBlend = v;
         s.setUniversalParam(400, v);
     }},
    {"choirNasalCoupling", [](EngineState& s, float v) { s.setVoiceDimension(38, v); }},
    {"choirVocalEffort", [](EngineState& s, float v) { s.setVoiceDimension(12, v); }},
    {"choirTremoloRate", [](EngineState& s, float v) { s.setVoiceDimension(60, v); }},
    {"choirTremoloDepth", [](EngineState& s, float v) { s.setVoiceDimension(61, v); }},
    {"choirF1", [](EngineState& s, float v) { s.setVoiceDimension(13, v); }},
    {"choirF2", [](EngineState& s, float v) { s.setVoiceDimension(18, v); }},
    {"choirSFGain", [](EngineState& s, float v) { s.setSingersFormant(3000.0f, 15.0f, v); }},
};

} // namespace

double EngineState::steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void EngineState::startDemo(const DemoSequence& sequence)
{
    stopDemo();
    demoSequence = std::make_shared<const DemoSequence>(sequence);
    demoStepIndex = 0;
    demoActiveSweeps.clear();
    demoStartTime = demoClock();
    demoPlaying = true;
    demoMessage = sequence.name;
    demoProgress = 0.0f;

    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::chrono::milliseconds(1000) / 60);
    // Parented to this state: a state that is gone takes its timer with it, so no tick outlives it.
    connect(timer, &QTimer::timeout, this, [this] { tickDemo(); });
    demoTimer = timer;
    timer->start();
}

void EngineState::stopDemo()
{
    if (demoTimer) {
        demoTimer->stop();
        demoTimer->deleteLater();
    }
    demoTimer = nullptr;
    demoPlaying = false;
    demoMessage = std::string();
    demoProgress = 0.0f;
    demoStepIndex = 0;
    demoActiveSweeps.clear();
    demoSequence.reset();
    allNotesOff();
}

void EngineState::tickDemo()
{
    if (!demoSequence || !demoPlaying) {
        stopDemo();
        return;
    }
    // Held here: a step may stop the run and drop the state's reference.
    const std::shared_ptr<const DemoSequence> sequence = demoSequence;
    const double elapsed = demoClock() - demoStartTime;
    demoProgress = static_cast<float>(std::min(elapsed / sequence->duration, 1.0));
    while (demoStepIndex < static_cast<int64_t>(sequence->steps.size())) {
        const DemoStep& step = sequence->steps[static_cast<std::size_t>(demoStepIndex)];
        if (step.time > elapsed) break;
        executeStep(step, elapsed);
        ++demoStepIndex;
    }
    processSweeps(elapsed);
    if (elapsed >= sequence->duration) stopDemo();
}

void EngineState::executeStep(const DemoStep& step, double elapsed)
{
    using A = DemoAction;
    std::visit(Overloaded{
                   [&](const A::NoteOn& a) { routeNoteOn(a.note, a.velocity, 0); },
                   [&](const A::NoteOff& a) { routeNoteOff(a.note, 255); },
                   [&](const A::ParamSweep& a) {
                       // A sweep starts at the tick that runs its step, not at the step's time.
                       demoActiveSweeps.push_back({a.keyPath, a.from, a.to, elapsed, elapsed + a.duration});
                   },
                   [&](const A::ParamSet& a) { applyDemoParam(a.keyPath, a.value); },
                   [&](const A::SwitchInstrument& a) { forthEnsureInstrument(a.instrument); },
                   [&](const A::Vowel& a) { setChoirVowel(a.vowel); },
                   [&](const A::CodecParam& a) { routeCodecParam(a.index, a.value); },
                   [&](const A::VoiceDimension& a) { setVoiceDimension(a.dim, a.value); },
                   [&](const A::SculptorParam& a) { setSculptorParam(a.index, a.value); },
                   [&](const A::SculptorHarmonics& a) { setSculptorHarmonics(a.amplitudes); },
                   [&](const A::Message& a) { demoMessage = a.text; },
                   [&](const A::AllNotesOff&) { allNotesOff(); },
                   [&](const A::ActivateRiroDurev&) {
                       if (!riroDurevActive()) activateRiroDurev();
                   },
                   [&](const A::ActivateSculptor&) { forthActivateSculptor(false); },
                   [&](const A::ActivateChoir&) { forthEnsureInstrument(ForthInstrument::choir); },
               },
               step.action.kind);
}

void EngineState::processSweeps(double now)
{
    std::erase_if(demoActiveSweeps, [now](const DemoSweep& s) { return s.endTime < now; });
    // Copied: applying a value may not change the list, but it is read while it is applied.
    const std::vector<DemoSweep> sweeps = demoActiveSweeps;
    for (const DemoSweep& s : sweeps) {
        const double span = s.endTime - s.startTime;
        const float t = static_cast<float>(span > 0 ? std::min((now - s.startTime) / span, 1.0) : 1.0);
        const float eased = t * t * (3.0f - 2.0f * t);
        applyDemoParam(s.keyPath, s.from + (s.to - s.from) * eased);
    }
}

void EngineState::applyDemoParam(const std::string& keyPath, float value)
{
    for (const DemoParam& p : kDemoParams) {
        if (p.key == keyPath) return p.apply(*this, value);
    }
}

bool EngineState::knowsDemoParam(const std::string& keyPath)
{
    return std::any_of(std::begin(kDemoParams), std::end(kDemoParams), [&](const DemoParam& p) { return p.key == keyPath; });
}

} // namespace zv
