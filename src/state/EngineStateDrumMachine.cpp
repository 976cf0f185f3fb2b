// EngineState: the drum machine's notes, kit and steps. The drums program holds three voice
// groups (kick, snare, hat), each a source with its own envelope; a trigger sets the source's
// level from the velocity and restarts that group's envelope.
#include <bit>

#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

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

// Group 0...2 of the running kit: its envelope is the kit's group-th envelope stage, its source
// the last generator before that envelope.
void triggerGroup(EngineState& s, int group, float velocity)
{
    const auto& stages = s.instrumentMode.program().stages;
    int envelope = -1, seen = 0;
    for (std::size_t k = 0; k < stages.size() && envelope < 0; ++k)
        if (stages[k].pFunc == PFunction::envelope && seen++ == group) envelope = static_cast<int>(k);
    if (envelope < 0) return;
    DSPHost& h = s.dspHost();
    for (int k = envelope - 1; k >= 0; --k) {
        const FactoryStage& src = stages[static_cast<std::size_t>(k)];
        if (!pfunction::isGenerator(src.pFunc)) continue;
        if (const int a = amplitudeContext(src.pFunc); a >= 0) {
            const float v = std::isfinite(velocity) ? std::clamp(velocity, 0.0f, 1.0f) : 0.0f;
            h.writeExtParamFloat(64 + 64 * k + 4 * a, src.context[static_cast<std::size_t>(a)] * v);
        }
        break;
    }
    // The gate stays open (the kit's envelopes sustain at 0); a hit puts the envelope back into
    // its attack, as a note-on does for a program's own envelope.
    const int64_t ctx = 64 + 64 * envelope;
    h.writeExtParamFloat(ctx + 16, 1.0f);
    h.writeExtParamUInt32(ctx + 24, 1u);
}

class DrumMachineFeature final : public InstrumentFeature {
public:
    explicit DrumMachineFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.forthActivateDrums(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.drumNoteOn(note, velocity); }
    void noteOff(uint8_t) override {}
    void allNotesOff() override {}
    // Parameters 1, 2 and 3 trigger the groups; the others (tempo, steps) are taken and belong to
    // the drum machine's own clock.
    bool setParam(int64_t index, float value) override
    {
        if (index >= 1 && index <= 3) triggerGroup(s_, static_cast<int>(index - 1), value);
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

void EngineState::drumNoteOn(uint8_t note, uint8_t velocity)
{
    const int64_t group = note < 38 ? 1 : note <= 40 ? 2 : 3;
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

} // namespace zv
