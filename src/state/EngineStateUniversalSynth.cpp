// EngineState: the universal core synth's default parameter set and preset loading, and the
// wavetable synth's teardown.
#include "state/EngineStateInstrumentSupport.h"

namespace zv {

std::vector<float> EngineState::defaultUniversalParams()
{
    std::vector<float> p(512, 0.0f);
    // Slot meanings are the universal layout's: 30 the cutoff in Hz, 50-53 the amplitude envelope.
    const std::pair<int, float> defaults[] = {{1, 1.0f},     {5, 0.5f},  {7, 1.0f},  {30, 8000.0f},
                                              {50, 0.005f},  {51, 0.3f}, {52, 0.7f}, {53, 0.3f},
                                              {54, 0.5f},    {100, 0.5f}, {106, 8.0f}};
    for (const auto& [slot, value] : defaults) p[static_cast<std::size_t>(slot)] = value;
    return p;
}

void EngineState::forthActivateUniversal(const UniversalPreset& preset)
{
    forthActivateUniversal();
    // setUniversalParam ignores slots outside 0...511.
    for (const auto& [slot, value] : preset.params) setUniversalParam(slot, value);
}

void EngineState::deactivateWavetableSynth()
{
    removeInstrument(ForthInstrument::wavetable);
    wavetableVoiceNotes.modify([](auto& v) {
        for (std::size_t i = 0; i < std::min<std::size_t>(4, v.size()); ++i) v[i] = 0;
    });
    wavetableVoiceAge.modify([](auto& v) {
        for (std::size_t i = 0; i < std::min<std::size_t>(4, v.size()); ++i) v[i] = 0;
    });
    wavetableAgeCounter = 0;
    setInstrumentMode(InstrumentMode());
}

} // namespace zv
