// EngineState: the demo player (its run, progress and end) and the built-in scripts' list.
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "state/DemoSequence.h"
#include "state/EngineState.h"

namespace zv {

const std::vector<DemoSequence>& DemoSequence::allSequences()
{
    using C = DemoCategory;
    static const std::vector<DemoSequence> all{
        {"Subtractive Sweep", 8, C::synth},          {"Wave Sculptor", 10, C::synth},
        {"Rhythm Builder", 12, C::synth},            {"Resonance Dive", 9, C::synth},
        {"Detune Drift", 10, C::synth},              {"Pluck Machine", 8, C::synth},
        {"Ambient Wash", 15, C::synth},              {"Fifths Stack", 12, C::synth},
        {"Sub Bass Rumble", 10, C::synth},           {"Synth to Sculptor", 16, C::multiInstrument},
        {"Choir + Synth Layer", 18, C::multiInstrument}, {"Full Track Build", 20, C::multiInstrument},
        {"Vowel Journey", 14, C::vocal},             {"Codec Explorer", 16, C::vocal},
        {"Choir Voice Leading", 16, C::vocal},       {"Singer Construction", 18, C::vocal},
        {"Vocal Range", 14, C::vocal},               {"Cathedral Pad", 20, C::vocal},
        {"Gregorian Chant", 22, C::vocal},           {"Ghost Choir", 18, C::vocal},
        {"Choir as Synth Pad", 16, C::vocal},        {"Breath Cycle", 20, C::vocal},
        {"Overtone Choir", 16, C::vocal},            {"Cluster Cloud", 16, C::vocal},
        {"Whale Song", 24, C::vocal},                {"Didgeridoo", 18, C::vocal},
        {"Unison Swell", 16, C::vocal},
    };
    return all;
}

const DemoSequence* DemoSequence::named(std::string_view name)
{
    const auto& all = allSequences();
    const auto it = std::find_if(all.begin(), all.end(), [&](const DemoSequence& s) { return s.name == name; });
    return it == all.end() ? nullptr : &*it;
}

void EngineState::startDemo(const DemoSequence& sequence)
{
    stopDemo();
    demoSequence = std::make_shared<const DemoSequence>(sequence);
    demoStepIndex = 0;
    demoActiveSweeps.clear();
    demoStartTime = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    demoPlaying = true;
    demoMessage = sequence.name;
    demoProgress = 0.0f;
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(std::chrono::milliseconds(1000) / 60);
    connect(timer, &QTimer::timeout, this, [this] {
        if (!demoSequence || !demoPlaying) return stopDemo();
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        const double elapsed = now - demoStartTime;
        demoProgress = static_cast<float>(std::min(elapsed / demoSequence->duration, 1.0));
        if (elapsed >= demoSequence->duration) stopDemo();
    });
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

} // namespace zv
