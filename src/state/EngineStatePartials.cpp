// EngineState: the partials synth behind the string mode, a monophonic sixteen-harmonic additive
// instrument whose five-stage program (additive, low-pass, shaper, envelope, gain) is built here.
// The harmonic amplitudes live in the block at FactoryProgram::kHarmonicTableByte, where the
// additive stage reads them.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/TrackInstrumentRecipes.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;

namespace {

void writeCtx(EngineState& s, int stage, int k, float v)
{
    s.dspHost().writeExtParamFloat(64 + 64 * stage + 4 * k, v);
}

bool partialsRunning(const EngineState& s)
{
    return s.forthInstrument == ForthInstrument::string && s.factoryActive.get();
}

float at(const std::vector<float>& p, std::size_t i, float dflt)
{
    return i < p.size() && std::isfinite(p[i]) ? p[i] : dflt;
}

// Envelope rate of a time in seconds; a time of (nearly) zero jumps at once or never.
float rateOf(float seconds, float fallback)
{
    return seconds <= 0.0001f ? fallback : 1.0f / (seconds * kRate);
}

void writeFilter(EngineState& s)
{
    const auto& p = s.partialsParams.get();
    const float cutoff = at(p, 16, 8000.0f), r = at(p, 17, 0.0f);
    const float w = cutoff > 23520.0f ? 3.0787606f : std::max(cutoff, 20.0f) * kTwoPi / kRate;
    const float twoQ = r > 0.95f ? 19.05f : 2.0f * (0.5f + 9.5f * std::max(r, 0.0f));
    const float alpha = std::sin(w) / twoQ, a0 = 1.0f + alpha, c = std::cos(w);
    writeCtx(s, 1, 0, (1 - c) / 2 / a0);
    writeCtx(s, 1, 1, (1 - c) / a0);
    writeCtx(s, 1, 2, (1 - c) / 2 / a0);
    writeCtx(s, 1, 3, -2 * c / a0);
    writeCtx(s, 1, 4, (1 - alpha) / a0);
}

void writeHarmonicTable(EngineState& s)
{
    const auto& p = s.partialsParams.get();
    for (std::size_t i = 0; i < 16; ++i)
        s.dspHost().writeExtParamFloat(FactoryProgram::kHarmonicTableByte + 4 * static_cast<int64_t>(i), at(p, i, 0.0f));
}

class PartialsFeature final : public InstrumentFeature {
public:
    explicit PartialsFeature(EngineState& s) : s_(s) {}
    void activate() override { s_.activatePartials(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.partialsNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.partialsNoteOff(note); }
    void allNotesOff() override { s_.partialsNoteOff(s_.partialsLastNote.get()); }
    bool setParam(int64_t index, float value) override
    {
        s_.setPartialsParam(index, value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makePartialsFeature(EngineState& s)
{
    return std::make_shared<PartialsFeature>(s);
}

namespace {
// A note's pitch on the partials' generator and its level (by the velocity).
NoteAction partialsNoteAction(const EngineState& s, uint8_t note)
{
    NoteAction a;
    const float f = noteHz(static_cast<double>(note) - 69.0);
    a.add(16, f / kRate);
    a.add(18, 0.0f);
    a.add(16 + 16 * 4, at(s.partialsParams.get(), 23, 0.5f), NoteWrite::velocity);
    a.freq = f;
    return a;
}
} // namespace

void partialsNoteRecipe(const EngineState& s, NoteRecipe& out)
{
    monophonicRecipe(out, [&](uint8_t p) { return partialsNoteAction(s, p); });
}

void EngineState::partialsNoteOn(uint8_t note, uint8_t velocity)
{
    forthEnsureInstrument(ForthInstrument::string);
    partialsLastNote = note;
    const float g = static_cast<float>(velocity) / 127.0f;
    const NoteAction a = partialsNoteAction(*this, note);
    TrackInstruments::apply(dspHost().factoryParamsBuffer, a, g);
    // a full ring drops the event
    (void)dspHost().pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, note, g, a.freq);
    factoryNoteIsPlaying = true;
}

void EngineState::partialsNoteOff(uint8_t note)
{
    // Monophonic: only the last key played releases.
    if (note != partialsLastNote.get()) return;
    (void)dspHost().pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOff, note, 0.0f, 0.0f);
    factoryNoteIsPlaying = false;
}

void EngineState::partialsRetune(float hz)
{
    if (partialsRunning(*this)) writeCtx(*this, 0, 0, hz / kRate);
}

void EngineState::setPartialsParam(int64_t index, float value)
{
    if (index < 0 || index > 23) return;
    partialsParams.modify([&](auto& p) {
        if (static_cast<std::size_t>(index) < p.size()) p[static_cast<std::size_t>(index)] = value;
    });
    if (!partialsRunning(*this)) return;
    if (index <= 15) {
        dspHost().writeExtParamFloat(FactoryProgram::kHarmonicTableByte + 4 * index, value);
        return;
    }
    switch (index) {
    case 16: case 17: writeFilter(*this); break;
    case 18: writeCtx(*this, 2, 0, std::max(value, 0.01f)); break;
    case 19: writeCtx(*this, 3, 0, rateOf(value, 1.0f)); break;
    case 20: writeCtx(*this, 3, 1, rateOf(value, 1.0f)); break;
    case 21: writeCtx(*this, 3, 2, value); break;
    case 22: writeCtx(*this, 3, 3, rateOf(value, 0.0f)); break;
    case 23: writeCtx(*this, 4, 0, value); break;
    default: break;
    }
}

void EngineState::syncPartialsParams()
{
    if (!partialsRunning(*this)) return;
    const auto& p = partialsParams.get();
    writeFilter(*this);
    writeCtx(*this, 2, 0, std::max(at(p, 18, 1.0f), 0.01f));
    writeCtx(*this, 2, 1, 15.0f);
    writeCtx(*this, 2, 2, 6.0f);
    writeCtx(*this, 3, 0, rateOf(at(p, 19, 0.005f), 1.0f));
    writeCtx(*this, 3, 1, rateOf(at(p, 20, 0.3f), 1.0f));
    writeCtx(*this, 3, 2, at(p, 21, 0.8f));
    writeCtx(*this, 3, 3, rateOf(at(p, 22, 0.3f), 0.0f));
    writeCtx(*this, 4, 0, at(p, 23, 0.5f));
}

void EngineState::syncPartialsHarmonics()
{
    if (partialsRunning(*this)) writeHarmonicTable(*this);
}

void EngineState::activatePartials()
{
    removeInstrument(ForthInstrument::string);
    const std::vector<float> p = partialsParams.get();
    const float sustain = at(p, 21, 0.8f);
    auto rate = [&](std::size_t i, float dflt, float whenZero) {
        const float t = at(p, i, dflt);
        return t <= 0 ? whenZero : 1.0f / (t * kRate);
    };
    const FactoryProgram program({
        FactoryStage::additive(440.0f, 1.0f, FactoryProgram::kHarmonicTableByte, kRate),
        FactoryStage::lowpass(at(p, 16, 8000.0f), kRate),
        FactoryStage(PFunction::waveshaper, {std::max(at(p, 18, 1.0f), 0.01f), 15.0f, 6.0f}),
        FactoryStage(PFunction::envelope,
                     {rate(19, 0.005f, 1.0f), rate(20, 0.3f, 0.0f), sustain, rate(22, 0.3f, 0.0f), 0.0f, 0.0f, 0.0f}),
        FactoryStage::gain(0.0f),
    });
    setInstrumentMode(InstrumentMode(Case::string, program));
    // The additive stage reads its harmonics from the first sample on: they are in place before
    // the program is.
    writeHarmonicTable(*this);
    if (factoryActive) switchFactoryProgram(program);
    else activateFactory(program);
    forthInstrument = ForthInstrument::string;
    dspHost().initFactoryMIDI(-1, 3);
    syncPartialsParams();
    syncPartialsHarmonics();
    log::line("[Partials] factory activation complete (5-stage, 16-harmonic additive)");
}

} // namespace zv
