// EngineState: the master arpeggiator. Held keys become a list of up to 128 step frequencies in
// the callback state, stepped by the render callback at the tempo; its per-step and
// performance settings live in the callback state, its sound in the seven-stage arpeggiator
// program. Also the pieces every arpeggiator shares (ArpeggiatorSupport.h) and their features.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <set>

#include "bridge/ArpVoice.h"
#include "bridge/dsp/PFunctionRegistry.h"
#include "platform/Log.h"
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

// ---------------------------------------------------------------------------------------------
// Shared pieces.

namespace arp {

float noteHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

float limit(float x, float lo, float hi) { return std::isnan(x) ? lo : std::clamp(x, lo, hi); }
int64_t limit(int64_t x, int64_t lo, int64_t hi) { return std::clamp(x, lo, hi); }

void startClock(AudioCallbackState& c, int64_t index, bool goingUp)
{
    c.arpStepElapsedSamples = 0;
    c.arpStepIndex = index;
    c.arpStepUpdownGoingUp = goingUp;
    c.arpStepTick = 0;
    c.arpRatchetRemaining = 0;
    c.arpRatchetElapsed = 0;
}

void stopClock(EngineState& s, AudioCallbackState& c, bool clearCount)
{
    c.arpStepActive = false;
    if (c.arpStepGateOpen.load()) {
        s.dspHost().writeExtParamFloat(arpvoice::kGate, 0.0f);
        c.arpStepGateOpen = false;
    }
    c.arpRatchetRemaining = 0;
    if (clearCount) c.arpStepNoteCount.store(0, std::memory_order_release);
}

bool startsOnPulse(const AudioCallbackState& c)
{
    return !c.arpEuclideanEnabled.load() || rt::load(c.arpEuclideanMask, 0);
}

void soundStep(EngineState& s, AudioCallbackState& c, float hz, float gain)
{
    // The glide names the sounding note first: a recurrence oscillator is tuned to it by the
    // audio thread.
    c.arpGlideCurrentFreq = hz;
    c.arpGlideTargetFreq = hz;
    c.arpGlideActive = false;
    DSPHost& h = s.dspHost();
    arpvoice::setFrequencyFromMain(h, hz);
    h.writeExtParamFloat(arpvoice::kGain, gain);
    h.writeExtParamFloat(arpvoice::kGate, 1.0f);
    h.writeExtParamUInt32(arpvoice::kRetrigger, 1);
    c.arpStepGateOpen = true;
}

void startRatchets(AudioCallbackState& c, int64_t step)
{
    const int64_t r = rt::load(c.arpStepRatchets, step);
    if (r < 2) return;
    const float own = rt::load(c.arpStepGates, step);
    const float gate = own > 0.001f ? own : c.arpStepGateLength.load();
    c.arpRatchetRemaining = r - 1;
    c.arpRatchetInterval = static_cast<int64_t>(gate * static_cast<float>(c.arpStepSamplesPerStep.load())) / r;
    c.arpRatchetElapsed = 0;
}

void quickFirstStep(EngineState& s, uint8_t velocity, bool sensitive)
{
    AudioCallbackState* c = cb(s);
    if (!c) return;
    const float v = static_cast<float>(velocity) / 127.0f;
    c->arpStepVelocity = v;
    if (c->arpStepActive.load()) return;
    startClock(*c, 0, true);
    c->arpStepActive = true;
    if (c->arpStepNoteCount.load() <= 0 || !startsOnPulse(*c)) return;
    const float base = c->arpBaseGain.load();
    const float sens = c->arpVelocitySensitivity.load();
    const float gain = sensitive ? base * (1.0f - sens + v * sens) : v * base;
    c->arpCurrentVelGain = gain;
    soundStep(s, *c, rt::load(c->arpStepNoteFreqs, 0), gain);
}

bool followerPress(EngineState& s, ForthInstrument instrument, std::span<const uint8_t> notes,
                   uint8_t velocity, const std::function<void()>& writeList)
{
    if (s.forthInstrument != instrument) s.selectInstrument(instrument);
    for (uint8_t n : notes) moveToEnd(s.arpHeldNotes, n);
    writeList();
    if (!cb(s)) return false;
    quickFirstStep(s, velocity);
    return true;
}

void followerRelease(EngineState& s, std::span<const uint8_t> notes, const std::function<void()>& writeList)
{
    for (uint8_t n : notes) removeNote(s.arpHeldNotes, n);
    if (!s.arpHeldNotes.empty()) writeList();
    else releaseLast(s, true);
}

void setTempo(EngineState& s, ForthInstrument instrument, float bpm)
{
    s.forthEnsureInstrument(instrument);
    s.arpBaseBPM = bpm;
    s.arpUpdateStepTiming();
}

void setFilterCutoff(EngineState& s, ForthInstrument instrument, float& cutoff, float q, float hz)
{
    s.forthEnsureInstrument(instrument);
    if (!factoryRuns(s)) return;
    cutoff = limit(hz, 20.0f, 20000.0f);
    writeLowpass(s.dspHost(), cutoff, q);
    if (AudioCallbackState* c = cb(s)) c->arpModBaseCutoff = cutoff;
}

void setFilterResonance(EngineState& s, ForthInstrument instrument, float cutoff, float& q, float value)
{
    s.forthEnsureInstrument(instrument);
    if (!factoryRuns(s)) return;
    q = limit(value, 0.5f, 30.0f);
    writeLowpass(s.dspHost(), cutoff, q);
    if (AudioCallbackState* c = cb(s)) c->arpModResonanceQ = q;
}

void setShape(EngineState& s, ForthInstrument instrument, int64_t& kept, int64_t shape, float defaultGain,
              const std::function<FactoryProgram(int64_t, float)>& build)
{
    s.forthEnsureInstrument(instrument);
    const int64_t wanted = std::clamp<int64_t>(shape, 0, 3);
    if (wanted == kept) return;
    kept = wanted;
    if (!factoryRuns(s)) return;
    const AudioCallbackState* c = cb(s);
    switchProgramKeepingNotes(s, build(wanted, c ? c->arpBaseGain.load() : defaultGain));
}

void releaseLast(EngineState& s, bool clearCount)
{
    if (AudioCallbackState* c = cb(s)) stopClock(s, *c, clearCount);
}

void releaseAll(EngineState& s)
{
    releaseLast(s, false);
    s.arpHeldNotes.clear();
    s.arpPhysicallyHeldKeys.clear();
}

void moveToEnd(std::vector<uint8_t>& notes, uint8_t note)
{
    removeNote(notes, note);
    notes.push_back(note);
}

void removeNote(std::vector<uint8_t>& notes, uint8_t note)
{
    notes.erase(std::remove(notes.begin(), notes.end(), note), notes.end());
}

float envelopeRate(float ms) { return ms > 0.1f ? 1.0f / (ms * 48.0f) : 1.0f; }

void modulationSwitch(AudioCallbackState& c)
{
    c.arpModActive = c.arpModLFOInc.load() > 0.0f &&
                     (c.arpModFilterAmount.load() > 0.001f || c.arpModAmpAmount.load() > 0.001f);
}

float filterEnvDecay(float ms) { return std::pow(0.01f, 1.0f / std::max(ms * 46.875f / 1000.0f, 1.0f)); }

void writeLowpass(DSPHost& h, float cutoff, float q)
{
    const float w = cutoff * kTwoPi / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    const float cw = std::cos(w);
    const float b0 = (1.0f - cw) / 2.0f / a0;
    h.writeExtParamFloat(arpvoice::kFilter, b0);
    h.writeExtParamFloat(arpvoice::kFilter + 4, (1.0f - cw) / a0);
    h.writeExtParamFloat(arpvoice::kFilter + 8, b0);
    h.writeExtParamFloat(arpvoice::kFilter + 12, -2.0f * cw / a0);
    h.writeExtParamFloat(arpvoice::kFilter + 16, (1.0f - alpha) / a0);
}

bool factoryRuns(const EngineState& s) { return s.factoryActive.get(); }

bool startProgram(EngineState& s, ForthInstrument instrument, const FactoryProgram& program)
{
    s.removeInstrument(instrument);
    s.setInstrumentMode(InstrumentMode(*InstrumentMode::caseFor(instrument), program));
    if (s.factoryActive) s.switchFactoryProgram(program);
    else s.activateFactory(program);
    if (!s.factoryActive) return false;
    s.forthInstrument = instrument;
    s.dspHost().initFactoryMIDI(0, 3);
    s.arpHeldNotes.clear();
    s.arpPhysicallyHeldKeys.clear();
    return true;
}

void setGain(EngineState& s, ForthInstrument instrument, float gain)
{
    s.forthEnsureInstrument(instrument);
    if (!factoryRuns(s)) return;
    const float g = limit(gain, 0.0f, 1.0f);
    if (AudioCallbackState* c = cb(s)) {
        c->arpBaseGain = g;
        c->arpCurrentVelGain = g;
    }
    s.dspHost().writeExtParamFloat(arpvoice::kGain, g);
}

void switchProgramKeepingNotes(EngineState& s, const FactoryProgram& program)
{
    AudioCallbackState* c = cb(s);
    const bool wasRunning = c && c->arpStepActive.load();
    const std::vector<uint8_t> held = s.arpHeldNotes;
    const std::set<uint8_t> physical = s.arpPhysicallyHeldKeys;
    s.switchFactoryProgram(program);
    s.dspHost().initFactoryMIDI(0, 3);
    s.arpHeldNotes = held;
    s.arpPhysicallyHeldKeys = physical;
    // The list is still in place; the next step sounds through the new program.
    if (wasRunning && !held.empty() && (c = cb(s))) c->arpStepActive = true;
}

std::string noteListText(std::span<const uint8_t> notes)
{
    std::string text = "[";
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (i) text += ", ";
        text += std::to_string(notes[i]);
    }
    return text + "]";
}

} // namespace arp

namespace {

// Semitones above the root kept for the list: every interval over every octave, at most four
// octaves up, each whole semitone once, in the order met.
std::vector<float> expandOverOctaves(const std::vector<float>& intervals, int64_t octaves)
{
    std::vector<float> kept;
    std::set<int64_t> seen;
    for (int64_t o = 0; o < std::max<int64_t>(octaves, 1); ++o) {
        for (float x : intervals) {
            const float v = x + 12.0f * static_cast<float>(o);
            if (!(v <= 48.0f)) continue;
            if (!seen.insert(static_cast<int64_t>(v)).second) continue;
            kept.push_back(v);
        }
    }
    if (kept.size() > static_cast<std::size_t>(AudioCallbackState::kArpSteps))
        kept.resize(static_cast<std::size_t>(AudioCallbackState::kArpSteps));
    return kept;
}

std::vector<float> intervalsOver(const std::vector<uint8_t>& notes, uint8_t root,
                                 const std::vector<float>& chord)
{
    if (notes.size() == 1) return chord;
    std::vector<float> out;
    out.reserve(notes.size());
    for (uint8_t n : notes) out.push_back(static_cast<float>(n) - static_cast<float>(root));
    return out;
}

std::vector<float> frequencies(float rootHz, const std::vector<float>& semitones)
{
    std::vector<float> out;
    out.reserve(semitones.size());
    for (float v : semitones) out.push_back(rootHz * std::exp2(v / 12.0f));
    return out;
}

// Chord intervals of setArpChordMode.
const std::vector<float>& chordModeIntervals(int64_t mode)
{
    static const std::vector<std::vector<float>> rows{
        {0, 3, 7, 12}, {0, 4, 7, 12}, {0, 5, 7, 12}, {0, 3, 6, 12}, {0, 7, 12}, {0, 12}};
    return mode >= 0 && mode < static_cast<int64_t>(rows.size()) ? rows[static_cast<std::size_t>(mode)] : rows[0];
}

// A step index 0...127, or none.
AudioCallbackState* stepState(EngineState& s, int64_t k)
{
    return k >= 0 && k < AudioCallbackState::kArpSteps ? cb(s) : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Notes.

void EngineState::arpWriteNoteList()
{
    std::vector<uint8_t> sorted = arpHeldNotes;
    std::sort(sorted.begin(), sorted.end());
    AudioCallbackState* c = cb(*this);
    if (sorted.empty()) {
        if (c) c->arpStepNoteCount.store(0, std::memory_order_release);
        return;
    }
    const uint8_t root = sorted.front();
    const float rootHz = arp::noteHz(static_cast<float>(root));
    if (!c) return;
    if (c->arpSequenceMode.load() && c->arpSequenceLength.load() > 0) {
        const int64_t n = std::min<int64_t>(c->arpSequenceLength.load(), AudioCallbackState::kArpSteps);
        std::vector<float> freqs(static_cast<std::size_t>(n));
        for (int64_t i = 0; i < n; ++i)
            freqs[static_cast<std::size_t>(i)] =
                rootHz * std::exp2(static_cast<float>(rt::load(c->arpSequenceBuffer, i)) / 12.0f);
        arpvoice::publishNoteList(*c, freqs);
        return;
    }
    arpvoice::publishNoteList(
        *c, frequencies(rootHz, expandOverOctaves(intervalsOver(sorted, root, arpChordIntervals), arpOctaveRange)));
    const auto inputOrder =
        frequencies(rootHz, expandOverOctaves(intervalsOver(arpHeldNotes, root, arpChordIntervals), arpOctaveRange));
    for (std::size_t i = 0; i < inputOrder.size(); ++i)
        rt::store(c->arpStepNoteFreqsInputOrder, static_cast<int64_t>(i), inputOrder[i]);
}

void EngineState::arpNoteOn(uint8_t note, uint8_t velocity)
{
    forthEnsureInstrument(FI::arp);
    arpPhysicallyHeldKeys.insert(note);
    // A fresh chord replaces a latched one.
    if (arpIsLatched && arpPhysicallyHeldKeys.size() == 1 &&
        std::any_of(arpHeldNotes.begin(), arpHeldNotes.end(),
                    [&](uint8_t n) { return !arpPhysicallyHeldKeys.count(n); }))
        arpHeldNotes.clear();
    if (std::find(arpHeldNotes.begin(), arpHeldNotes.end(), note) == arpHeldNotes.end())
        arpHeldNotes.push_back(note);
    arpWriteNoteList();

    if (AudioCallbackState* c = cb(*this)) {
        const float keyVelocity = static_cast<float>(velocity) / 127.0f;
        c->arpStepVelocity = keyVelocity;
        if (!c->arpStepActive.load()) {
            const int64_t direction = c->arpStepDirection.load();
            const int64_t count = c->arpStepNoteCount.load();
            const bool down = direction == 1 || direction == 3;
            const int64_t i = down ? std::max<int64_t>(count - 1, 0) : 0;
            arp::startClock(*c, i, !down);
            c->arpStepActive = true;
            const float* list = direction == 5 ? c->arpStepNoteFreqsInputOrder : c->arpStepNoteFreqs;
            if (count > 0 && i < AudioCallbackState::kArpSteps && rt::load(c->arpStepEnabled, i) &&
                arp::startsOnPulse(*c)) {
                const float f = rt::load(list, i) *
                                std::exp2((c->arpStepDetune.load() + rt::load(c->arpStepTranspose, i)) / 12.0f);
                const float stepVelocity = rt::load(c->arpStepVelocities, i);
                const float v = stepVelocity > 0.001f ? stepVelocity : keyVelocity;
                const int64_t shape = rt::load(c->arpStepShapes, i);
                if (shape >= 0) {
                    const uint32_t o = arpShapeToOffsetHost(shape);
                    if (o != (dspHost().readFactoryUInt32(arpvoice::kOscWord) & 0x7FFFFFFFu)) {
                        c->arpCurrentOscOffset = o;
                        // The oscillator's own state is the audio thread's to rewrite.
                        c->arpPendingShape.store(std::clamp<int64_t>(shape, 0, 3), std::memory_order_release);
                    }
                }
                const float s = c->arpVelocitySensitivity.load();
                const float g = c->arpBaseGain.load() * (1.0f - s + v * s);
                c->arpCurrentVelGain = g;
                arp::soundStep(*this, *c, f, g);
                if (c->arpFilterEnvDepth.load() > 0.001f) {
                    const float e = c->arpVelToFilterEnv.load();
                    c->arpFilterEnvPhase = 1.0f - e + v * e;
                }
                const float t = c->arpAccentThreshold.load();
                if (v > t && c->arpAccentAmount.load() > 0.001f && t < 1.0f) c->arpAccentPhase = (v - t) / (1.0f - t);
                arp::startRatchets(*c, i);
            }
        }
    }
    std::vector<uint8_t> listed = arpHeldNotes;
    errLine("[ARP] noteOn=" + std::to_string(note) + " vel=" + std::to_string(velocity) +
            " notes=" + arp::noteListText(listed) + " octRange=" + std::to_string(arpOctaveRange) +
            " latched=" + (arpIsLatched ? "true" : "false"));
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::arpNoteOff(uint8_t note)
{
    forthEnsureInstrument(FI::arp);
    arpPhysicallyHeldKeys.erase(note);
    if (arpIsLatched) return;
    arp::removeNote(arpHeldNotes, note);
    if (!arpHeldNotes.empty()) {
        arpWriteNoteList();
        return;
    }
    arp::releaseLast(*this, false);
}

// ---------------------------------------------------------------------------------------------
// Pattern and timing.

void EngineState::arpUpdateStepTiming()
{
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const float p = arpBaseBPM * arpRateMultiplier;
    if (!(p > 0.0f)) return;
    const float samples = 60.0f / p * 0.25f * kRate;
    // A tempo so slow that the step is longer than any count stays at the longest step.
    const int64_t n = samples < 9.0e18f ? static_cast<int64_t>(samples) : INT64_MAX;
    c->arpStepSamplesPerStep = std::max<int64_t>(n, 1);
}

void EngineState::setArpTempo(float bpm) { arp::setTempo(*this, FI::arp, bpm); }

bool EngineState::setArpRate(uint32_t index)
{
    forthEnsureInstrument(FI::arp);
    static constexpr float kRates[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
    arpRateMultiplier = index < 6 ? kRates[index] : 1.0f;
    arpUpdateStepTiming();
    return true;
}

bool EngineState::setArpPattern(uint32_t direction)
{
    forthEnsureInstrument(FI::arp);
    AudioCallbackState* c = cb(*this);
    if (!c) return false;
    c->arpStepDirection = std::min<int64_t>(direction, 6);
    return true;
}

bool EngineState::setArpOctaves(uint32_t octaves)
{
    forthEnsureInstrument(FI::arp);
    arpOctaveRange = std::clamp<int64_t>(octaves, 1, 4);
    if (!arpHeldNotes.empty()) arpWriteNoteList();
    return true;
}

void EngineState::setArpLatch(bool on)
{
    forthEnsureInstrument(FI::arp);
    arpIsLatched = on;
}

bool EngineState::setArpEnabled(bool on)
{
    if (on) {
        forthEnsureInstrument(FI::arp);
        if (!audioEngineActive) startWithForthAudio();
        return forthInstrument == FI::arp && factoryActive;
    }
    if (forthInstrument == FI::arp) forthDeactivateArp();
    return true;
}

void EngineState::setArpChordMode(int64_t mode)
{
    forthEnsureInstrument(FI::arp);
    arpChordIntervals = chordModeIntervals(mode);
    if (!arpHeldNotes.empty()) arpWriteNoteList();
}

void EngineState::setArpSequence(std::span<const int64_t> offsets)
{
    forthEnsureInstrument(FI::arp);
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(offsets.size()), AudioCallbackState::kArpSteps);
    for (int64_t i = 0; i < n; ++i)
        rt::store(c->arpSequenceBuffer, i, static_cast<int8_t>(std::clamp<int64_t>(offsets[static_cast<std::size_t>(i)], -128, 127)));
    c->arpSequenceLength = n;
    c->arpSequenceMode = true;
    if (!arpHeldNotes.empty()) arpWriteNoteList();
}

void EngineState::clearArpSequence()
{
    if (AudioCallbackState* c = cb(*this)) {
        c->arpSequenceMode = false;
        c->arpSequenceLength = 0;
    }
    if (!arpHeldNotes.empty()) arpWriteNoteList();
}

std::vector<bool> EngineState::bjorklund(int64_t steps, int64_t pulses)
{
    if (steps <= 0) return {};
    if (pulses <= 0 || steps < pulses) return std::vector<bool>(static_cast<std::size_t>(steps), false);
    if (steps == pulses) return std::vector<bool>(static_cast<std::size_t>(steps), true);
    const float r = static_cast<float>(pulses) / static_cast<float>(steps);
    std::vector<bool> out(static_cast<std::size_t>(steps));
    int64_t previous = -1;
    for (int64_t i = 0; i < steps; ++i) {
        const auto now = static_cast<int64_t>(std::floor(r * static_cast<float>(i)));
        out[static_cast<std::size_t>(i)] = now != previous;
        previous = now;
    }
    return out;
}

void EngineState::setArpEuclidean(int64_t steps, int64_t pulses, int64_t rotation)
{
    forthEnsureInstrument(FI::arp);
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    if (pulses <= 0) {
        c->arpEuclideanEnabled = false;
        return;
    }
    const int64_t n = std::clamp<int64_t>(steps, 1, AudioCallbackState::kArpSteps);
    const std::vector<bool> pattern = bjorklund(n, std::min(n, pulses));
    const int64_t rot = ((rotation % n) + n) % n;
    for (int64_t j = 0; j < n; ++j) rt::store(c->arpEuclideanMask, j, static_cast<bool>(pattern[static_cast<std::size_t>((j + rot) % n)]));
    for (int64_t j = n; j < AudioCallbackState::kArpSteps; ++j) rt::store(c->arpEuclideanMask, j, true);
    c->arpEuclideanLength = n;
    c->arpEuclideanEnabled.store(true, std::memory_order_release);
}

// ---------------------------------------------------------------------------------------------
// Per-step settings.

void EngineState::setArpStepEnabled(int64_t k, bool enabled)
{
    if (AudioCallbackState* c = stepState(*this, k)) rt::store(c->arpStepEnabled, k, enabled);
}

void EngineState::setArpStepTie(int64_t k, bool tie)
{
    if (AudioCallbackState* c = stepState(*this, k)) rt::store(c->arpStepTies, k, tie);
}

void EngineState::setArpStepVelocity(int64_t k, float velocity)
{
    if (AudioCallbackState* c = stepState(*this, k)) rt::store(c->arpStepVelocities, k, arp::limit(velocity, 0.0f, 1.0f));
}

void EngineState::setArpStepGate(int64_t k, float gate)
{
    if (AudioCallbackState* c = stepState(*this, k)) rt::store(c->arpStepGates, k, arp::limit(gate, 0.0f, 1.0f));
}

void EngineState::setArpStepTranspose(int64_t k, int64_t semitones)
{
    if (AudioCallbackState* c = stepState(*this, k))
        rt::store(c->arpStepTranspose, k, static_cast<int8_t>(std::clamp<int64_t>(semitones, -24, 24)));
}

void EngineState::setArpStepShape(int64_t k, int64_t shape)
{
    forthEnsureInstrument(FI::arp);
    if (AudioCallbackState* c = stepState(*this, k))
        rt::store(c->arpStepShapes, k, static_cast<int8_t>(std::clamp<int64_t>(shape, -1, 3)));
}

void EngineState::setArpStepProbability(int64_t k, int64_t probability)
{
    forthEnsureInstrument(FI::arp);
    if (AudioCallbackState* c = stepState(*this, k))
        rt::store(c->arpStepProbabilities, k, static_cast<uint8_t>(std::clamp<int64_t>(probability, 0, 100)));
}

void EngineState::setArpStepRatchet(int64_t k, int64_t count)
{
    forthEnsureInstrument(FI::arp);
    if (AudioCallbackState* c = stepState(*this, k))
        rt::store(c->arpStepRatchets, k, static_cast<uint8_t>(std::clamp<int64_t>(count, 1, 4)));
}

// ---------------------------------------------------------------------------------------------
// Performance settings.

namespace {

// Ensures the arpeggiator when asked, then hands the callback state (or nothing) to the write.
template <class Write>
void performance(EngineState& s, bool ensure, Write write)
{
    if (ensure) s.forthEnsureInstrument(FI::arp);
    if (AudioCallbackState* c = cb(s)) write(*c);
}

} // namespace

void EngineState::setArpGate(float percent)
{
    performance(*this, true, [&](auto& c) { c.arpStepGateLength = percent / 100.0f; });
}

void EngineState::setArpSwing(float percent)
{
    performance(*this, true, [&](auto& c) { c.arpStepSwing = percent / 100.0f; });
}

void EngineState::setArpChaos(float x)
{
    performance(*this, true, [&](auto& c) { c.arpStepChaos = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpDrift(float x)
{
    performance(*this, true, [&](auto& c) { c.arpStepDrift = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpDetune(float semitones)
{
    performance(*this, true, [&](auto& c) { c.arpStepDetune = arp::limit(semitones, 0.0f, 0.5f); });
}

void EngineState::setArpVelocitySensitivity(float x)
{
    performance(*this, false, [&](auto& c) { c.arpVelocitySensitivity = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpAccentAmount(float x)
{
    performance(*this, false, [&](auto& c) { c.arpAccentAmount = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpAccentThreshold(float x)
{
    performance(*this, false, [&](auto& c) { c.arpAccentThreshold = arp::limit(x, 0.1f, 1.0f); });
}

void EngineState::setArpAccentDecay(float x)
{
    performance(*this, false, [&](auto& c) { c.arpAccentDecay = x < 1.0f ? 0.7f + 0.28f * std::max(x, 0.0f) : 0.98f; });
}

void EngineState::setArpGlideRate(float x)
{
    performance(*this, false, [&](auto& c) { c.arpGlideRate = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpVelToFilterEnv(float x)
{
    performance(*this, false, [&](auto& c) { c.arpVelToFilterEnv = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpFilterEnvDepth(float x)
{
    performance(*this, true, [&](auto& c) { c.arpFilterEnvDepth = arp::limit(x, 0.0f, 1.0f); });
}

void EngineState::setArpFilterEnvDecay(float ms)
{
    performance(*this, true, [&](auto& c) {
        c.arpFilterEnvDecay = arp::filterEnvDecay(ms);
    });
}

void EngineState::setArpModLFOShape(int64_t shape)
{
    performance(*this, true, [&](auto& c) { c.arpModLFOShape = std::clamp<int64_t>(shape, 0, 5); });
}

void EngineState::setArpMPEEnabled(bool on)
{
    performance(*this, true, [&](auto& c) { c.arpMPEEnabled = on; });
}

void EngineState::setArpEvolution(float) { forthEnsureInstrument(FI::arp); }

// ---------------------------------------------------------------------------------------------
// Sound.

uint32_t EngineState::arpShapeToOffsetHost(int64_t shape)
{
    struct Kernel {
        PFunction f;
        uint32_t fallback;
    };
    static constexpr Kernel kKernels[] = {{PFunction::oscillator, 260},
                                          {PFunction::recurrence, 864},
                                          {PFunction::triangle, 596},
                                          {PFunction::squarePulse, 532}};
    const Kernel& k = kKernels[shape >= 0 && shape <= 3 ? shape : 0];
    const auto r = PFunctionRegistry::shared().record(k.f);
    return r ? r->codeOffset : k.fallback;
}

void EngineState::writeArpBiquadCoeffs(float cutoff, float q) { arp::writeLowpass(dspHost(), cutoff, q); }

void EngineState::setArpShape(int64_t shape)
{
    arp::setShape(*this, FI::arp, arpCurrentShape, shape, 0.35f, [](int64_t s, float gain) {
        return FactoryProgram::arp(s, 0, 20000, 5, 200, 0.6f, 300, 0, 0, gain);
    });
}

void EngineState::setArpSaturation(float x)
{
    forthEnsureInstrument(FI::arp);
    if (!arp::factoryRuns(*this)) return;
    dspHost().writeExtParamFloat(128, 1.0f + 6.0f * arp::limit(x, 0.0f, 1.0f));
}

void EngineState::setArpFilterCutoff(float hz)
{
    arp::setFilterCutoff(*this, FI::arp, arpLastCutoff, arpLastResonance, hz);
}

void EngineState::setArpFilterResonance(float q)
{
    arp::setFilterResonance(*this, FI::arp, arpLastCutoff, arpLastResonance, q);
}

namespace {

void soundSlot(EngineState& s, int64_t byte, float value)
{
    s.forthEnsureInstrument(FI::arp);
    if (arp::factoryRuns(s)) s.dspHost().writeExtParamFloat(byte, value);
}

} // namespace

void EngineState::setArpAttack(float ms) { soundSlot(*this, 256, arp::envelopeRate(ms)); }
void EngineState::setArpDecay(float ms) { soundSlot(*this, 260, arp::envelopeRate(ms)); }
void EngineState::setArpRelease(float ms) { soundSlot(*this, 268, arp::envelopeRate(ms)); }
void EngineState::setArpSustain(float level) { soundSlot(*this, 264, arp::limit(level, 0.0f, 1.0f)); }

void EngineState::setArpBreathe(float amount)
{
    forthEnsureInstrument(FI::arp);
    if (!arp::factoryRuns(*this)) return;
    // The breath LFO keeps running at its own rate and amplitude; its depth is the multiply's.
    const float b = arp::limit(amount, 0.0f, 1.0f);
    dspHost().writeExtParamFloat(384, b);
    dspHost().writeExtParamFloat(388, 1.0f - 0.5f * b);
}

void EngineState::setArpGain(float gain)
{
    forthEnsureInstrument(FI::arp);
    AudioCallbackState* c = cb(*this);
    if (!c) return;
    const float g = arp::limit(gain, 0.0f, 1.0f);
    c->arpBaseGain = g;
    c->arpCurrentVelGain = g;
    dspHost().writeExtParamFloat(arpvoice::kGain, g);
}

void EngineState::setArpModLFORate(float hz)
{
    performance(*this, true, [&](auto& c) {
        c.arpModLFOInc = hz < 20.0f ? std::max(hz, 0.0f) / kRate : 20.0f / kRate;
        arp::modulationSwitch(c);
    });
}

void EngineState::setArpModFilterDepth(float depth)
{
    performance(*this, true, [&](auto& c) {
        c.arpModFilterAmount = arp::limit(depth, 0.0f, 1.0f);
        arp::modulationSwitch(c);
    });
}

void EngineState::setArpModTremoloDepth(float depth)
{
    performance(*this, true, [&](auto& c) {
        c.arpModAmpAmount = arp::limit(depth, 0.0f, 1.0f);
        arp::modulationSwitch(c);
    });
}

// ---------------------------------------------------------------------------------------------
// Activation, shared by the master arpeggiator and the Euclidean, chord, drone, random and bass
// arpeggiators: each keeps its own instrument mode, so notes reach its own entry points.

void EngineState::forthActivateArp()
{
    log::line("[Arp] BEGIN factory activation (Phase 1 — mono voice)");
    const FI which = forthInstrument == FI::euclideanArp || forthInstrument == FI::chordArp ||
                             forthInstrument == FI::droneArp || forthInstrument == FI::randomArp ||
                             forthInstrument == FI::bassArp
                         ? forthInstrument
                         : FI::arp;
    const bool euclidean = which == FI::euclideanArp;
    if (euclidean) euclideanPattern = bjorklund(euclideanSteps, euclideanPulses);
    const FactoryProgram program =
        euclidean ? FactoryProgram::euclideanArp(euclideanModFreq, euclideanModDepth, euclideanFilterCenter,
                                                 euclideanFilterQ, euclideanSaturation, 0.12f)
                  : FactoryProgram::arp(arpCurrentShape, 0.3f, 2000, 10, 150, 0.1f, 100, 0, 0, 0.12f);
    if (!arp::startProgram(*this, which, program)) {
        log::line("[Arp] factory activation FAILED");
        return;
    }
    AudioCallbackState* c = cb(*this);
    if (c) {
        c->arpBaseGain = 0.12f;
        c->arpCurrentVelGain = 0.12f;
        c->arpStepActive = false;
        c->arpStepGateOpen = false;
        c->arpStepNoteCount.store(0, std::memory_order_release);
        if (euclidean) {
            // The Euclidean program's filter and level are its own: no modulation writes them.
            c->arpModActive = false;
            c->arpFilterEnvDepth = 0.0f;
            c->arpAccentAmount = 0.0f;
            c->arpMPEEnabled = false;
            c->arpGlideRate = 0.0f;
        }
    }
    dspHost().writeExtParamFloat(arpvoice::kGain, 0.12f);
    if (euclidean) applyEuclideanRotation();
    // The clock runs at the project's tempo (the drone at its own rate).
    arpBaseBPM = which == FI::droneArp ? droneArpRate * 60.0f : static_cast<float>(projectBPM.get());
    arpUpdateStepTiming();
    log::line("[Arp] factory activation complete (" + std::to_string(program.stages.size()) +
              " stages, sps=" + std::to_string(c ? c->arpStepSamplesPerStep.load() : 0) + ")");
}

// ---------------------------------------------------------------------------------------------
// Features: each arpeggiator's note entries, and the master arpeggiator's controller setters.

namespace {

class ArpeggiatorInstrument final : public InstrumentFeature {
public:
    using Activate = void (EngineState::*)();
    using NoteOn = void (EngineState::*)(uint8_t, uint8_t);
    using NoteOff = void (EngineState::*)(uint8_t);
    ArpeggiatorInstrument(EngineState& s, ForthInstrument instrument, Activate activate, NoteOn on, NoteOff off)
        : s_(s), instrument_(instrument), activate_(activate), on_(on), off_(off) {}
    void activate() override
    {
        s_.forthInstrument = instrument_;
        (s_.*activate_)();
    }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { (s_.*on_)(note, velocity); }
    void noteOff(uint8_t note) override { (s_.*off_)(note); }
    void allNotesOff() override { arp::releaseAll(s_); }
    bool setParam(int64_t, float) override { return false; }

private:
    EngineState& s_;
    ForthInstrument instrument_;
    Activate activate_;
    NoteOn on_;
    NoteOff off_;
};

// Controller parameter ids of the master arpeggiator, each to its setter with the value
// (0...1) scaled to the setter's units.
class ArpeggiatorControls final : public ArpeggiatorFeature {
public:
    explicit ArpeggiatorControls(EngineState& s) : s_(s) {}
    void applyControl(int64_t id, float v) override
    {
        switch (id) {
        case 3: s_.setArpOctaves(static_cast<uint32_t>(std::clamp(std::floor(v * 3.0f + 1.0f), 1.0f, 4.0f))); break;
        case 5: s_.setArpTempo(v * 240.0f + 40.0f); break;
        case 8: s_.setArpShape(static_cast<int64_t>(std::floor(v * 3.0f + 0.5f))); break;
        case 9: s_.setArpSaturation(v); break;
        case 10: s_.setArpFilterCutoff(20.0f * std::pow(1000.0f, v)); break;
        case 11: s_.setArpFilterResonance(v * 29.5f + 0.5f); break;
        case 12: s_.setArpAttack(v * 499.9f + 0.1f); break;
        case 13: s_.setArpDecay(v * 1999.0f + 1.0f); break;
        case 14: s_.setArpSustain(v); break;
        case 15: s_.setArpRelease(v * 1999.0f + 1.0f); break;
        case 17: s_.setArpModLFORate(v * 20.0f); break;
        case 18: s_.setArpModFilterDepth(v); break;
        case 19: s_.setArpModTremoloDepth(v); break;
        case 43: s_.setArpBreathe(v); break;
        default: break;
        }
    }

private:
    EngineState& s_;
};

} // namespace

void EngineState::installArpeggiators()
{
    using E = EngineState;
    struct Entry {
        Case mode;
        FI instrument;
        ArpeggiatorInstrument::Activate activate;
        ArpeggiatorInstrument::NoteOn on;
        ArpeggiatorInstrument::NoteOff off;
    };
    const Entry entries[] = {
        {Case::arp, FI::arp, &E::forthActivateArp, &E::arpNoteOn, &E::arpNoteOff},
        {Case::analogArp, FI::analogArp, &E::activateAnalogArp, &E::analogArpNoteOn, &E::analogArpNoteOff},
        {Case::quickArp, FI::quickArp, &E::activateQuickArp, &E::quickArpNoteOn, &E::quickArpNoteOff},
        {Case::euclideanArp, FI::euclideanArp, &E::forthActivateArp, &E::euclideanArpNoteOn, &E::euclideanArpNoteOff},
        {Case::chordArp, FI::chordArp, &E::forthActivateArp, &E::chordArpNoteOn, &E::chordArpNoteOff},
        {Case::droneArp, FI::droneArp, &E::forthActivateArp, &E::droneArpNoteOn, &E::droneArpNoteOff},
        {Case::randomArp, FI::randomArp, &E::forthActivateArp, &E::randomArpNoteOn, &E::randomArpNoteOff},
        {Case::bassArp, FI::bassArp, &E::forthActivateArp, &E::bassArpNoteOn, &E::bassArpNoteOff},
    };
    for (const Entry& e : entries)
        features_.installInstrument(e.mode, std::make_shared<ArpeggiatorInstrument>(*this, e.instrument, e.activate, e.on, e.off));
    features_.arpeggiator.install(std::make_shared<ArpeggiatorControls>(*this));
    // The system's random source, drawn only by the random arpeggiator.
    arpRandomSource = [device = std::make_shared<std::random_device>()] { return static_cast<uint32_t>((*device)()); };
}

} // namespace zv
