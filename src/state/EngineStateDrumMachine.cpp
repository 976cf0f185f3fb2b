// EngineState: the drum machine's notes, kit and steps. The drums program holds three voice
// groups (kick, snare, hat), each a source with its own envelope; a trigger sets the source's
// level from the velocity and restarts that group's envelope.
#include <bit>
#include <cmath>

#include "bridge/DrumStepClock.h"
#include "state/DrumMachineEngine.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"
#include "state/TrackInstrumentRecipes.h"

namespace zv {

using namespace instr;

namespace {

// The amplitude context of a drum source, or -1 for a source without one.
int amplitudeContext(PFunction f)
{
    switch (f) {
    case PFunction::recurrence: return 1;
    case PFunction::noise: return 0;
    default: return -1;
    }
}

// What a hit of group 0...2 of the running kit writes: the amplitude of its source (scaled by the
// velocity) and its envelope back into the attack. Its envelope is the kit's group-th envelope
// stage, its source the last generator before that envelope; nothing without such a group.
NoteAction groupHit(const EngineState& s, int group)
{
    NoteAction a;
    const auto& stages = s.instrumentMode.program().stages;
    int envelope = -1, seen = 0;
    for (std::size_t k = 0; k < stages.size() && envelope < 0; ++k)
        if (stages[k].pFunc == PFunction::envelope && seen++ == group) envelope = static_cast<int>(k);
    if (envelope < 0) return a;
    for (int k = envelope - 1; k >= 0; --k) {
        const FactoryStage& src = stages[static_cast<std::size_t>(k)];
        if (!pfunction::isGenerator(src.pFunc)) continue;
        if (const int c = amplitudeContext(src.pFunc); c >= 0)
            a.add(uint16_t(16 + 16 * k + c), src.context[static_cast<std::size_t>(c)], NoteWrite::velocity);
        break;
    }
    // The gate stays open (the kit's envelopes sustain at 0); a hit puts the envelope back into
    // its attack, as a note-on does for a program's own envelope.
    a.add(uint16_t(16 + 16 * envelope + 4), 1.0f);
    a.add(uint16_t(16 + 16 * envelope + 6), std::bit_cast<float>(1u), NoteWrite::bits);
    return a;
}

void triggerGroup(EngineState& s, int group, float velocity)
{
    const float v = std::isfinite(velocity) ? std::clamp(velocity, 0.0f, 1.0f) : 0.0f;
    TrackInstruments::apply(s.dspHost().factoryParamsBuffer, groupHit(s, group), v);
}

// The drum clock, told where the running drum program keeps its voices and which callback
// state runs it; none without a callback state.
DrumStepClock* armedClock(EngineState& s)
{
    AudioCallbackState* c = cb(s);
    if (c == nullptr) return nullptr;
    DrumStepClock& clock = DrumStepClock::shared();
    if (s.forthInstrument == ForthInstrument::drums && s.factoryActive.get() && s.instrumentMode.kind == Case::drums)
        clock.arm(c, DrumKitLayout::of(s.instrumentMode.program().stages, s.dspHost()));
    return &clock;
}

DrumStepClock* clock(EngineState& s) { return cb(s) ? &DrumStepClock::shared() : nullptr; }

class DrumMachineFeature final : public InstrumentFeature {
public:
    explicit DrumMachineFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateDrums(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.drumNoteOn(note, velocity); }
    void noteOff(uint8_t) override {}
    void allNotesOff() override {}
    // Parameters 1, 2 and 3 trigger the groups; 0, 4, 5 and 9 set the step clock's tempo, swing,
    // pattern and length; the step masks (6...8) are taken and kept by the editor's patterns.
    bool setParam(int64_t index, float value) override
    {
        if (index >= 1 && index <= 3) triggerGroup(s_, static_cast<int>(index - 1), value);
        DrumStepClock* c = clock(s_);
        if (c == nullptr || !std::isfinite(value)) return true;
        switch (index) {
        case 0: c->setTempo(value); break;
        case 4: c->setSwing(value); break;
        case 5: c->setPattern(static_cast<int>(value)); break;
        case 9: c->setLength(static_cast<int>(value)); break;
        default: break;
        }
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeDrumMachineFeature(EngineState& s)
{
    return std::make_shared<DrumMachineFeature>(s);
}

namespace {
// The voice group a note sounds: kick below 38, snare 38 to 40, hats above.
int64_t groupOfNote(uint8_t note) { return note < 38 ? 1 : note <= 40 ? 2 : 3; }
} // namespace

void drumNoteRecipe(const EngineState& s, NoteRecipe& out)
{
    out = {};
    out.style = NoteRecipe::Style::trigger;
    for (int g = 0; g < 3; ++g) {
        const NoteAction a = groupHit(s, g);
        for (int p = 0; p < 128; ++p)
            if (groupOfNote(uint8_t(p)) == g + 1) out.on[0][std::size_t(p)] = a;
    }
}

void EngineState::drumNoteOn(uint8_t note, uint8_t velocity)
{
    const int64_t group = groupOfNote(note);
    forthEnsureInstrument(ForthInstrument::drums);
    setInstrumentParam(group, static_cast<float>(velocity) / 127.0f);
}

void EngineState::drumLoadKit(const std::string& name)
{
    forthEnsureInstrument(ForthInstrument::drums);
    if (const auto& sink = forthConsoleLog.get()) sink("Drum kit '" + name + "' — using default synthesized kit");
}

void EngineState::drumSetStep(uint32_t voice, uint32_t step, bool active, uint8_t)
{
    if (voice > 2 || step >= 32) return;
    forthEnsureInstrument(ForthInstrument::drums);
    if (drumPatternMasks.size() <= voice) drumPatternMasks.resize(3, 0);
    uint32_t& mask = drumPatternMasks[voice];
    if (active) mask |= 1u << step;
    else mask &= ~(1u << step);
    setInstrumentParam(6 + static_cast<int64_t>(voice), std::bit_cast<float>(mask));
}

void drumPlay(EngineState& s)
{
    s.forthEnsureInstrument(ForthInstrument::drums);
    if (DrumStepClock* c = armedClock(s)) c->start();
}

void drumStop(EngineState& s)
{
    if (DrumStepClock* c = clock(s)) c->stop();
    if (s.forthInstrument == ForthInstrument::drums) s.removeInstrument(ForthInstrument::drums);
}

void drumTrigger(EngineState& s, uint32_t pad, uint8_t velocity)
{
    if (pad >= static_cast<uint32_t>(DrumStepClock::kVoices)) return;
    s.forthEnsureInstrument(ForthInstrument::drums);
    if (DrumStepClock* c = armedClock(s))
        c->trigger(static_cast<int>(pad), static_cast<float>(std::max<uint8_t>(velocity, 1)) / 127.0f);
}

void drumSetTempo(EngineState& s, float bpm)
{
    s.forthEnsureInstrument(ForthInstrument::drums);
    s.setInstrumentParam(0, bpm);
}

void drumSetSwing(EngineState& s, float amount)
{
    s.forthEnsureInstrument(ForthInstrument::drums);
    s.setInstrumentParam(4, amount);
}

void drumSetPatternLength(EngineState& s, uint32_t length)
{
    s.forthEnsureInstrument(ForthInstrument::drums);
    s.drumPatternLength = length;
    s.setInstrumentParam(9, static_cast<float>(length));
}

void drumSetPattern(EngineState& s, uint32_t pattern)
{
    s.forthEnsureInstrument(ForthInstrument::drums);
    s.setInstrumentParam(5, static_cast<float>(pattern));
}

void drumSetVoiceParam(EngineState& s, uint32_t voice, const std::string& paramName, float value)
{
    if (voice >= static_cast<uint32_t>(DrumStepClock::kVoices)) return;
    s.forthEnsureInstrument(ForthInstrument::drums);
    if (!std::isfinite(value)) return;
    // The clock takes the settings as factors against the kit's own sound, so the defaults
    // (pitch 0, decay 607 ms, tone 10010 Hz, level 80) leave it unchanged.
    using Setting = DrumStepClock::Setting;
    Setting setting;
    float amount;
    if (paramName == "pitch") setting = Setting::semitones, amount = std::clamp(value, -24.0f, 24.0f);
    else if (paramName == "decay") setting = Setting::decayFactor, amount = std::clamp(value, 10.0f, 2000.0f) / 607.0f;
    // the knob's travel either side of its middle spans three octaves
    else if (paramName == "tone") setting = Setting::toneOctaves, amount = ((std::clamp(value, 20.0f, 20000.0f) - 20.0f) / 19980.0f - 0.5f) * 6.0f;
    else if (paramName == "level" || paramName == "volume") setting = Setting::level, amount = std::clamp(value, 0.0f, 100.0f) / 80.0f;
    else return;
    if (DrumStepClock* c = armedClock(s)) c->setVoiceSetting(static_cast<int>(voice), setting, amount);
}

void drumSetSequence(EngineState& s, std::span<const uint8_t> velocities, std::span<const uint8_t> chain, bool chainOn)
{
    if (velocities.size() != static_cast<std::size_t>(DrumStepClock::kTableSize)) return;
    if (DrumStepClock* c = armedClock(s)) c->publishSequence(velocities, chain, chainOn);
}

DrumClockPosition drumClockPosition(const EngineState& s)
{
    return cb(s) ? DrumStepClock::shared().position() : DrumClockPosition{};
}

} // namespace zv
