// EngineState: the chorus synth. It plays through the poly synth's lanes and parameter block
// with its own eight-stage program and default sound: four unison lanes spread by 15 cents.
#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "state/EngineStateInstrumentSupport.h"
#include "state/EngineStateSynthFeatures.h"

namespace zv {

using namespace instr;

namespace {

float entry(const std::vector<float>& p, std::size_t i) { return i < p.size() ? p[i] : 0.0f; }

// Seconds of a per-sample rate entry, or the fallback when the entry is not above 0.
float secondsOf(float rate, float fallback) { return rate > 0.0f ? 1.0f / (rate * kRate) : fallback; }

float rateOfSeconds(float t) { return t > 0.001f ? 1.0f / (t * kRate) : 1.0f; }

} // namespace

void EngineState::applyChorusDefaults()
{
    static constexpr std::pair<std::size_t, float> kDefaults[] = {
        {0, 3.0f},  {1, 3.0f},  {4, 0.3f},  {5, 1.0f / 2400.0f}, {6, 1.0f / 14400.0f}, {7, 0.8f},
        {8, 1.0f / 24000.0f}, {9, 0.7f}, {28, 0.4f}, {29, 0.2f}, {30, 0.5f}, {31, 5.0f / 48000.0f},
        {32, 0.15f}, {33, 0.6f},
    };
    riroDurevParams.modify([](auto& p) {
        if (p.size() < 34) p.resize(34, 0.0f);
        for (const auto& [i, v] : kDefaults) p[i] = v;
    });
    riroDurevDetuneCents = 15.0f;
}

void EngineState::activateChorus()
{
    if (chorusActive()) return;
    removeInstrument(ForthInstrument::chorus);
    riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
    riroDurevVoiceAge = std::vector<int64_t>(6, 0);
    riroDurevAgeCounter = 0;
    riroDurevUnisonFill = std::vector<bool>(4, false);
    applyChorusDefaults();

    const auto& p = riroDurevParams.get();
    const float cutoff = riroDurevFilterCutoffFromParams();
    const float sustain = entry(p, 7) > 0.0f ? entry(p, 7) : 0.8f;
    const FactoryProgram program =
        FactoryProgram::chorusNEON(cutoff, secondsOf(entry(p, 5), 0.05f), secondsOf(entry(p, 6), 0.3f), sustain,
                                   secondsOf(entry(p, 8), 0.5f), entry(p, 9));

    riroDurevUsingBentPipeline = true;
    bakeVuzuVedaTable();
    setInstrumentMode(InstrumentMode(InstrumentMode::Case::chorus, program));
    if (factoryActive) {
        switchFactoryProgram(program);
    } else {
        activateFactory(program);
        if (!factoryActive) {
            log::line("[Chorus] factory activation FAILED");
            return;
        }
    }
    forthInstrument = ForthInstrument::chorus;
    syncRiroDurevParamsToFactory();

    if (AudioCallbackState* c = cb(*this)) startPolyModulation(*this, *c);
    log::line("[Chorus] NEON factory activated — 4-voice unison chorus via P30→P29→P28→P23→P28→P20→P21→P22");
}

void EngineState::setChorusParam(int64_t index, float value)
{
    switch (index) {
    case 0: setRiroDurevShapeFloat(value); return;
    case 1: riroDurevParams.modify([&](auto& p) { p[1] = value; }); return;
    case 2: setRiroDurevFilterFromCutoff(value); return;
    case 4: setRiroDurevResonance(value); return;
    case 5: case 6: case 8: setRiroDurevParam(index, rateOfSeconds(value)); return;
    case 28: setRiroDurevOscBLevel(value); return;
    case 29: setRiroDurevSubLevel(value); return;
    case 31: setRiroDurevLFORate(value); return;
    case 32: setRiroDurevLFODepth(value); return;
    case 38: setRiroDurevGlideRate(value); return;
    case 100: riroDurevDetuneCents = std::isnan(value) ? 1.0f : std::clamp(value, 1.0f, 50.0f); return;
    default: setRiroDurevParam(index, value); return;
    }
}

namespace {

// The chorus's notes take the poly synth's path; the state's own all-notes-off covers its lanes.
class ChorusInstrument final : public InstrumentFeature {
public:
    explicit ChorusInstrument(EngineState& s) : s_(s) {}
    void activate() override { s_.activateChorus(); }
    void noteOn(uint8_t note, uint8_t velocity, uint8_t) override { s_.riroDurevNoteOn(note, velocity); }
    void noteOff(uint8_t note) override { s_.riroDurevNoteOff(note); }
    void allNotesOff() override {}
    bool setParam(int64_t index, float value) override
    {
        s_.setChorusParam(index, value);
        return true;
    }

private:
    EngineState& s_;
};

} // namespace

std::shared_ptr<InstrumentFeature> makeChorusFeature(EngineState& s) { return std::make_shared<ChorusInstrument>(s); }

} // namespace zv
