// EngineState: the mono synth, three oscillators (A, B an interval above, the sine C) through two
// multiplies, a low-pass, an envelope and a gain. Last-note priority without memory: a note-off
// counts only for the last note played. Notes reach the envelope through the factory MIDI ring.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"
#include "state/TrackInstrumentRecipes.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

void writeFloat(EngineState& s, int64_t index, float v) { s.dspHost().writeExtParamFloat(4 * index, v); }

bool monoRunning(const EngineState& s) { return s.forthInstrument == FI::fm && s.factoryActive.get(); }

float param(const EngineState& s, std::size_t i)
{
    const auto& p = s.monoParams.get();
    return i < p.size() ? p[i] : 0.0f;
}

// Q 0.5 at resonance 0 up to 9.525 at 0.95 and above.
float monoQ(float r) { return r > 0.95f ? 9.525f : (std::isnan(r) ? 0.0f : std::max(r, 0.0f)) * 9.5f + 0.5f; }

float rateOr(float t, float whenShort) { return t > 0.0001f ? 1.0f / (t * kRate) : whenShort; }

class MonoSynthInstrument final : public InstrumentFeature {
public:
    explicit MonoSynthInstrument(EngineState& s) : s_(s) {}
    void activate() override { s_.activateMono(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.monoNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.monoNoteOff(note); }
    void allNotesOff() override { s_.monoNoteOff(s_.monoLastNote.get()); }
    bool setParam(int64_t index, float value) override
    {
        s_.setMonoParam(index, value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeMonoSynthFeature(EngineState& s)
{
    return std::make_shared<MonoSynthInstrument>(s);
}

void EngineState::activateMono()
{
    removeInstrument(FI::fm);
    const FactoryProgram program = FactoryProgram::monoSynth(param(*this, 7), param(*this, 9), param(*this, 10),
                                                             param(*this, 11), param(*this, 12), param(*this, 13));
    setInstrumentMode(InstrumentMode(Case::fm, program));
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    // A program that did not start is reported, and the instrument is not marked as running.
    if (!factoryActive) {
        log::line("[Mono] factory activation FAILED");
        forthInstrument = FI::none;
        return;
    }
    forthInstrument = FI::fm;
    dspHost().initFactoryMIDI(0, 6);
    syncMonoParams();
    log::line("[Mono] factory activation complete (8-stage, 3-osc mono)");
}

void EngineState::setMonoParam(int64_t index, float value)
{
    if (index < 0 || index >= static_cast<int64_t>(monoParams.get().size())) return;
    monoParams.modify([&](auto& p) { p[static_cast<std::size_t>(index)] = value; });
    if (!monoRunning(*this)) return;
    switch (index) {
    case 0: writeFloat(*this, 17, 2 * value); writeFloat(*this, 19, -value); break;
    case 1: writeFloat(*this, 33, 2 * value); writeFloat(*this, 35, -value); break;
    case 3: writeFloat(*this, 65, value); break;
    case 5: writeFloat(*this, 48, value); break;
    case 6: writeFloat(*this, 80, value); break;
    case 7: writeLowpassCoeffsWithQ(4 * 96, value, monoQ(param(*this, 8)), kRate); break;
    case 8: setMonoParam(7, param(*this, 7)); break;
    case 9: writeFloat(*this, 112, rateOr(value, 1.0f)); break;
    case 10: writeFloat(*this, 113, rateOr(value, 1.0f)); break;
    case 11: writeFloat(*this, 114, value); break;
    case 12: writeFloat(*this, 115, rateOr(value, 0.0f)); break;
    case 13: writeFloat(*this, 128, value); break;
    default: break; // 2 and 4 apply at the next note; 14-16 are kept only
    }
}

void EngineState::syncMonoParams()
{
    if (!monoRunning(*this)) return;
    writeFloat(*this, 17, 2 * param(*this, 0));
    writeFloat(*this, 19, -param(*this, 0));
    writeFloat(*this, 33, 2 * param(*this, 1));
    writeFloat(*this, 35, -param(*this, 1));
    writeFloat(*this, 48, param(*this, 5));
    writeFloat(*this, 49, 1.0f);
    writeFloat(*this, 65, param(*this, 3));
    writeFloat(*this, 80, param(*this, 6));
    writeFloat(*this, 81, 1.0f);
    writeLowpassCoeffsWithQ(4 * 96, param(*this, 7), monoQ(param(*this, 8)), kRate);
    writeFloat(*this, 112, rateOr(param(*this, 9), 1.0f));
    writeFloat(*this, 113, rateOr(param(*this, 10), 1.0f));
    writeFloat(*this, 114, param(*this, 11));
    writeFloat(*this, 115, rateOr(param(*this, 12), 0.0f));
    writeFloat(*this, 128, param(*this, 13));
}

namespace {
// A note's pitch on both oscillators and the resonator, and its level (by the velocity).
NoteAction monoNoteAction(const EngineState& s, uint8_t note)
{
    NoteAction a;
    const double f = 440.0 * std::pow(2.0, (static_cast<double>(note) - 69.0) / 12.0);
    a.add(16, static_cast<float>(f));
    a.add(32, static_cast<float>(f * std::pow(2.0, static_cast<double>(param(s, 2)) / 12.0)));
    const float w = static_cast<float>(f * std::pow(2.0, static_cast<double>(param(s, 4)) / 12.0)) * kTwoPi / kRate;
    a.add(64, 2 * std::cos(w));
    a.add(66, 0.0f);
    a.add(67, -std::sin(w));
    a.add(128, param(s, 13), NoteWrite::velocity);
    a.freq = static_cast<float>(f);
    return a;
}
} // namespace

void monoSynthNoteRecipe(const EngineState& s, NoteRecipe& out)
{
    monophonicRecipe(out, [&](uint8_t p) { return monoNoteAction(s, p); });
}

void EngineState::monoNoteOn(uint8_t note, uint8_t velocity)
{
    forthEnsureInstrument(FI::fm);
    monoLastNote = note;
    const float vel = static_cast<float>(velocity) / 127.0f;
    const NoteAction a = monoNoteAction(*this, note);
    TrackInstruments::apply(dspHost().factoryParamsBuffer, a, vel);
    // A full ring drops the event; the pitch and gain above stand.
    (void)dspHost().pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, note, vel, a.freq);
    factoryNoteIsPlaying = true;
}

void EngineState::monoNoteOff(uint8_t note)
{
    if (note != monoLastNote.get()) return;
    (void)dspHost().pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOff, note, 0.0f, 0.0f);
    factoryNoteIsPlaying = false;
}

} // namespace zv
