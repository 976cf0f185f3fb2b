// EngineState: the analog step arpeggiator. The held notes, lowest first and repeated over the
// chosen octaves, are laid over 1...16 steps cyclically; each step has its own on/off, accent,
// tie, transpose, ratchet and probability in the callback state's step arrays. Its sound
// settings are type-level, so they survive switching instruments.
#include <algorithm>
#include <cmath>

#include "bridge/ArpVoice.h"
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

constexpr int64_t kAnalogSteps = 16;

// "x.x." as one flag per step.
std::vector<bool> flags(std::string_view text)
{
    std::vector<bool> out;
    for (char ch : text) out.push_back(ch == 'x');
    return out;
}

AudioCallbackState* analogStep(EngineState& s, int64_t k)
{
    return k >= 0 && k < kAnalogSteps ? cb(s) : nullptr;
}

FactoryProgram analogProgram(float gain)
{
    return FactoryProgram::arp(EngineState::analogArpCurrentShape, EngineState::analogArpSaturation,
                               EngineState::analogArpCutoff, EngineState::analogArpAttackMs,
                               EngineState::analogArpDecayMs, EngineState::analogArpSustainLevel,
                               EngineState::analogArpReleaseMs, EngineState::analogArpLFORate, 0, gain);
}

// A setting of 0...1 kept with the instrument and given to the clock.
void analogFraction(EngineState& s, float& kept, float x, RT<float> AudioCallbackState::*field)
{
    s.forthEnsureInstrument(FI::analogArp);
    kept = arp::limit(x, 0.0f, 1.0f);
    if (AudioCallbackState* c = cb(s)) c->*field = kept;
}

} // namespace

const std::vector<EngineState::AnalogPattern>& EngineState::analogPatterns()
{
    auto pattern = [](const char* name, const char* steps, const char* accents, const char* ties,
                      std::vector<int64_t> transpose, int64_t count, float tempo, float gate, float cutoff,
                      float resonance) {
        AnalogPattern p;
        p.name = name;
        p.steps = flags(steps);
        p.accents = flags(accents);
        p.ties = flags(ties);
        p.transpose = transpose.empty() ? std::vector<int64_t>(16, 0) : std::move(transpose);
        p.stepCount = count;
        p.suggestedTempo = tempo;
        p.suggestedGate = gate;
        p.suggestedCutoff = cutoff;
        p.suggestedResonance = resonance;
        return p;
    };
    static const std::vector<AnalogPattern> patterns{
        pattern("ACID", "x.xx.x.xx.x.xx..", "x..x...x..x..x..", "..x....x....x...",
                {0, 0, 12, 0, 0, 0, 0, -12, 0, 0, 12, 0, 0, 0, 0, 0}, 16, 130, 60, 1800, 8),
        pattern("MINIMAL", "x...x..x..x....x", "x.........x.....", "...............x", {}, 16, 120, 40, 800, 3),
        pattern("DRIVE", "xxxxxxxxxxxxxxxx", "x...x...x...x.x.", "......xx......x.",
                {0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, -12, 0, 0, 12, 0}, 16, 140, 75, 3200, 5),
        pattern("TRANCE", "xx.xx.xxxx.xx.xx", "x...x...x...x...", "x...x.xxx...x.x.", {}, 16, 138, 80, 4000, 4),
        pattern("SQUELCH", "x.x.xx.x.x.xx.x.", "x.x..x...x..x.x.", "....x......x....",
                {0, 0, -12, 0, 0, 12, 0, 0, 0, -12, 0, 12, 0, 0, -12, 0}, 16, 126, 35, 1200, 15),
        pattern("DAWN", "x..x..x..x..x...", "......x.....x...", "...x.....x......",
                {0, 0, 0, 12, 0, 0, 0, 0, 0, -12, 0, 0, 12, 0, 0, 0}, 16, 88, 90, 2400, 6),
        pattern("MURK", "x.....x....x....", "x..........x....", "................",
                {0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, -12, 0, 0, 0, 0}, 16, 80, 95, 600, 22),
        pattern("OCTET", "xxxxxxxx", "x......x", ".x...x..", {0, 0, 0, 12, 12, 12, 0, -12}, 8, 110, 65, 3000, 6),
    };
    return patterns;
}

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::analogArpWriteStepNotes()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    std::vector<uint8_t> sorted = arpHeldNotes;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.empty()) {
        c->arpStepNoteCount.store(0, std::memory_order_release);
        return;
    }
    const uint8_t root = sorted.front();
    const float rootHz = arp::noteHz(static_cast<float>(root));
    std::vector<float> notes;
    for (int64_t k = 0; k < std::max<int64_t>(analogArpOctaveRange, 1); ++k)
        for (uint8_t n : sorted) {
            const float v = static_cast<float>(n - root) + 12.0f * static_cast<float>(k);
            if (v <= 48.0f) notes.push_back(rootHz * std::exp2(v / 12.0f));
        }
    // Three notes on eight steps: step s takes note s mod 3.
    std::vector<float> steps(static_cast<std::size_t>(std::clamp<int64_t>(analogArpStepCount, 1, kAnalogSteps)));
    for (std::size_t s = 0; s < steps.size(); ++s) steps[s] = notes[s % notes.size()];
    arpvoice::publishNoteList(*c, steps);
}

void EngineState::analogArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (forthInstrument != FI::analogArp) selectInstrument(FI::analogArp);
    if (analogArpLatched && arpPhysicallyHeldKeys.empty()) arpHeldNotes.clear();
    arpPhysicallyHeldKeys.insert(note);
    arp::moveToEnd(arpHeldNotes, note);
    analogArpWriteStepNotes();
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const float v = static_cast<float>(velocity) / 127.0f;
    c->arpStepVelocity = v;
    if (!c->arpStepActive.load()) {
        arp::startClock(*c, 0, true);
        c->arpStepActive = true;
        if (c->arpStepNoteCount.load() > 0 && rt::load(c->arpStepEnabled, 0) && arp::startsOnPulse(*c)) {
            const float f = rt::load(c->arpStepNoteFreqs, 0) * std::exp2(rt::load(c->arpStepTranspose, 0) / 12.0f);
            const float gain = v * c->arpBaseGain.load();
            c->arpCurrentVelGain = gain;
            arp::soundStep(*this, *c, f, gain);
            if (c->arpFilterEnvDepth.load() > 0.001f) c->arpFilterEnvPhase = v;
            arp::startRatchets(*c, 0);
        }
    }
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::analogArpNoteOff(uint8_t note)
{
    arpPhysicallyHeldKeys.erase(note);
    if (analogArpLatched) return;
    arp::removeNote(arpHeldNotes, note);
    if (!arpHeldNotes.empty()) analogArpWriteStepNotes();
    else arp::releaseLast(*this, true);
}

void EngineState::setAnalogArpLatched(bool on)
{
    const bool was = analogArpLatched;
    analogArpLatched = on;
    if (was && !on && arpPhysicallyHeldKeys.empty()) {
        arpHeldNotes.clear();
        arp::releaseLast(*this, true);
    }
}

int64_t EngineState::analogArpPlayingStep() const
{
    const AudioCallbackState* c = cb(*this);
    if (!c || !c->arpStepActive.load()) return -1;
    return c->arpStepIndex.load() % std::max<int64_t>(c->arpStepNoteCount.load(), 1);
}

// ---------------------------------------------------------------------------------------------
// Activation and patterns.

void EngineState::activateAnalogArp()
{
    if (!arp::startProgram(*this, FI::analogArp, analogProgram(0.25f))) return;
    if (AudioCallbackState* c = cb(*this)) {
        c->arpBaseGain = 0.25f;
        c->arpStepActive = false;
        c->arpStepGateOpen = false;
        c->arpStepElapsedSamples = 0;
        c->arpStepNoteCount.store(0, std::memory_order_release);
        c->arpStepIndex = 0;
        c->arpStepUpdownGoingUp = true;
        c->arpStepGateLength = 0.5f;
        c->arpGlideTargetFreq = 0.0f;
        c->arpGlideCurrentFreq = 0.0f;
        c->arpGlideActive = false;
        c->arpFilterEnvDepth = analogArpFilterEnvDepth;
        c->arpAccentDecay = 0.85f;
        c->arpAccentThreshold = 0.6f;
        c->arpFilterEnvDecay = arp::filterEnvDecay(analogArpFilterEnvDecay);
        c->arpGlideRate = analogArpGlideRate;
        c->arpStepDrift = analogArpDrift;
        c->arpStepSwing = analogArpSwing / 100.0f;
        c->arpAccentAmount = analogArpAccent;
        c->arpModBaseCutoff = analogArpCutoff;
        c->arpModResonanceQ = analogArpResonance;
        c->arpVelocitySensitivity = 0.7f;
        c->arpCurrentVelGain = 0.25f;
        c->arpModLFOInc = std::max(analogArpLFORate, 0.0f) / kRate;
        c->arpModFilterAmount = analogArpLFOFilterDepth;
        c->arpModLFOShape = analogArpLFOShape;
        c->arpModActive = c->arpModLFOInc.load() > 0.0f && analogArpLFOFilterDepth > 0.001f;
    }
    dspHost().writeExtParamFloat(arpvoice::kGain, 0.25f);
    writeArpBiquadCoeffs(analogArpCutoff, analogArpResonance);
    // The clock runs at the project's tempo.
    arpBaseBPM = static_cast<float>(projectBPM.get());
    arpUpdateStepTiming();
}

void EngineState::applyAnalogPattern(const AnalogPattern& pattern)
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    auto flag = [](const std::vector<bool>& v, int64_t i) { return i < static_cast<int64_t>(v.size()) && v[static_cast<std::size_t>(i)]; };
    for (int64_t i = 0; i < kAnalogSteps; ++i) {
        rt::store(c->arpStepEnabled, i, flag(pattern.steps, i));
        rt::store(c->arpStepTies, i, flag(pattern.ties, i));
        rt::store(c->arpStepVelocities, i, flag(pattern.accents, i) ? 1.0f : 0.0f);
        const int64_t t = i < static_cast<int64_t>(pattern.transpose.size()) ? pattern.transpose[static_cast<std::size_t>(i)] : 0;
        rt::store(c->arpStepTranspose, i, static_cast<int8_t>(std::clamp<int64_t>(t, -128, 127)));
        rt::store(c->arpStepRatchets, i, uint8_t{1});
        rt::store(c->arpStepProbabilities, i, uint8_t{100});
    }
}

// ---------------------------------------------------------------------------------------------
// Step settings.

void EngineState::setAnalogArpStepEnabled(int64_t k, bool on)
{
    if (AudioCallbackState* c = analogStep(*this, k)) rt::store(c->arpStepEnabled, k, on);
}

void EngineState::setAnalogArpStepTie(int64_t k, bool tie)
{
    if (AudioCallbackState* c = analogStep(*this, k)) rt::store(c->arpStepTies, k, tie);
}

void EngineState::setAnalogArpStepAccent(int64_t k, bool accent)
{
    // 0 lets the key's velocity through.
    if (AudioCallbackState* c = analogStep(*this, k)) rt::store(c->arpStepVelocities, k, accent ? 1.0f : 0.0f);
}

void EngineState::setAnalogArpStepTranspose(int64_t k, int64_t semitones)
{
    if (AudioCallbackState* c = analogStep(*this, k))
        rt::store(c->arpStepTranspose, k, static_cast<int8_t>(std::clamp<int64_t>(semitones, -24, 24)));
}

void EngineState::setAnalogArpStepRatchet(int64_t k, int64_t count)
{
    if (AudioCallbackState* c = analogStep(*this, k))
        rt::store(c->arpStepRatchets, k, static_cast<uint8_t>(std::clamp<int64_t>(count, 1, 4)));
}

void EngineState::setAnalogArpStepProbability(int64_t k, int64_t percent)
{
    if (AudioCallbackState* c = analogStep(*this, k))
        rt::store(c->arpStepProbabilities, k, static_cast<uint8_t>(std::clamp<int64_t>(percent, 0, 100)));
}

// ---------------------------------------------------------------------------------------------
// Sequence and sound settings.

void EngineState::setAnalogArpTempo(float bpm) { arp::setTempo(*this, FI::analogArp, bpm); }

void EngineState::setAnalogArpStepCount(int64_t n)
{
    forthEnsureInstrument(FI::analogArp);
    analogArpStepCount = std::clamp<int64_t>(n, 1, kAnalogSteps);
    analogArpWriteStepNotes();
}

void EngineState::setAnalogArpOctaveRange(int64_t n)
{
    forthEnsureInstrument(FI::analogArp);
    analogArpOctaveRange = std::clamp<int64_t>(n, 1, 4);
    analogArpWriteStepNotes();
}

void EngineState::setAnalogArpGate(float percent)
{
    forthEnsureInstrument(FI::analogArp);
    if (AudioCallbackState* c = cb(*this)) c->arpStepGateLength = arp::limit(percent / 100.0f, 0.05f, 1.0f);
}

void EngineState::setAnalogArpSwing(float percent)
{
    forthEnsureInstrument(FI::analogArp);
    analogArpSwing = arp::limit(percent, 0.0f, 100.0f);
    if (AudioCallbackState* c = cb(*this)) c->arpStepSwing = analogArpSwing / 100.0f;
}

void EngineState::setAnalogArpGlideRate(float x) { analogFraction(*this, analogArpGlideRate, x, &AudioCallbackState::arpGlideRate); }

void EngineState::setAnalogArpDrift(float x) { analogFraction(*this, analogArpDrift, x, &AudioCallbackState::arpStepDrift); }

void EngineState::setAnalogArpAccent(float x) { analogFraction(*this, analogArpAccent, x, &AudioCallbackState::arpAccentAmount); }

void EngineState::setAnalogArpFilterEnvDepth(float x) { analogFraction(*this, analogArpFilterEnvDepth, x, &AudioCallbackState::arpFilterEnvDepth); }

void EngineState::setAnalogArpFilterEnvDecay(float ms)
{
    forthEnsureInstrument(FI::analogArp);
    analogArpFilterEnvDecay = ms;
    if (AudioCallbackState* c = cb(*this)) c->arpFilterEnvDecay = arp::filterEnvDecay(ms);
}

void EngineState::setAnalogArpLFORate(float hz)
{
    forthEnsureInstrument(FI::analogArp);
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    analogArpLFORate = arp::limit(hz, 0.0f, 20.0f);
    c->arpModLFOInc = analogArpLFORate / kRate;
    arp::modulationSwitch(*c);
}

void EngineState::setAnalogArpLFOFilterDepth(float depth)
{
    forthEnsureInstrument(FI::analogArp);
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    analogArpLFOFilterDepth = arp::limit(depth, 0.0f, 1.0f);
    c->arpModFilterAmount = analogArpLFOFilterDepth;
    arp::modulationSwitch(*c);
}

void EngineState::setAnalogArpLFOShape(int64_t shape)
{
    forthEnsureInstrument(FI::analogArp);
    analogArpLFOShape = std::clamp<int64_t>(shape, 0, 5);
    if (AudioCallbackState* c = cb(*this)) c->arpModLFOShape = analogArpLFOShape;
}

void EngineState::setAnalogArpShape(int64_t shape)
{
    arp::setShape(*this, FI::analogArp, analogArpCurrentShape, shape, 0.25f,
                  [](int64_t, float gain) { return analogProgram(gain); });
}

void EngineState::setAnalogArpSaturation(float x)
{
    forthEnsureInstrument(FI::analogArp);
    if (!arp::factoryRuns(*this)) return;
    analogArpSaturation = arp::limit(x, 0.0f, 1.0f);
    dspHost().writeExtParamFloat(128, 1.0f + 6.0f * analogArpSaturation);
}

void EngineState::setAnalogArpFilterCutoff(float hz)
{
    arp::setFilterCutoff(*this, FI::analogArp, analogArpCutoff, analogArpResonance, hz);
}

void EngineState::setAnalogArpFilterResonance(float q)
{
    arp::setFilterResonance(*this, FI::analogArp, analogArpCutoff, analogArpResonance, q);
}

namespace {

// An envelope setter: the time kept, its rate written (factory only).
void analogEnvelope(EngineState& s, float& stored, int64_t byte, float ms)
{
    s.forthEnsureInstrument(FI::analogArp);
    if (!arp::factoryRuns(s)) return;
    stored = ms;
    s.dspHost().writeExtParamFloat(byte, arp::envelopeRate(ms));
}

} // namespace

void EngineState::setAnalogArpAttack(float ms) { analogEnvelope(*this, analogArpAttackMs, 256, ms); }
void EngineState::setAnalogArpDecay(float ms) { analogEnvelope(*this, analogArpDecayMs, 260, ms); }
void EngineState::setAnalogArpRelease(float ms) { analogEnvelope(*this, analogArpReleaseMs, 268, ms); }

void EngineState::setAnalogArpSustain(float level)
{
    forthEnsureInstrument(FI::analogArp);
    if (!arp::factoryRuns(*this)) return;
    analogArpSustainLevel = level;
    dspHost().writeExtParamFloat(264, arp::limit(level, 0.0f, 1.0f));
}

void EngineState::setAnalogArpGain(float gain) { arp::setGain(*this, FI::analogArp, gain); }

} // namespace zv
