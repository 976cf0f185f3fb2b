// The preset browser's operations: the filtered factory list, choosing and stepping (with wrap
// around), applying a preset to the poly synth slot by slot and copying it back into the fields.
#include <algorithm>
#include <cmath>

#include "state/EngineState.h"
#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

std::vector<RiroDurevPreset> InstrumentPanelState::filteredPresets() const
{
    if (presetCategory == "All") return presets();
    std::vector<RiroDurevPreset> out;
    for (const auto& p : presets())
        if (p.category == presetCategory) out.push_back(p);
    return out;
}

void InstrumentPanelState::applyPreset(const RiroDurevPreset& preset)
{
    instrumentName = preset.name;
    if (EngineState* e = engineState.data()) e->applyRiroDurevPresetBySlot(preset.params);
    syncUIFromPreset(preset);
    announce();
}

void InstrumentPanelState::selectPreset(const RiroDurevPreset& preset)
{
    const auto list = filteredPresets();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.name == preset.name; });
    if (it != list.end()) presetIndex = it - list.begin();
    applyPreset(preset);
}

void InstrumentPanelState::nextPreset()
{
    const auto list = filteredPresets();
    if (list.empty()) return;
    const auto n = static_cast<int64_t>(list.size());
    presetIndex = ((presetIndex + 1) % n + n) % n;
    applyPreset(list[static_cast<std::size_t>(presetIndex)]);
}

void InstrumentPanelState::prevPreset()
{
    const auto list = filteredPresets();
    if (list.empty()) return;
    const auto n = static_cast<int64_t>(list.size());
    presetIndex = ((presetIndex + n - 1) % n + n) % n;
    applyPreset(list[static_cast<std::size_t>(presetIndex)]);
}

void InstrumentPanelState::syncUIFromPreset(const RiroDurevPreset& preset)
{
    const auto& p = preset.params;
    // A block too short or holding no number where the panel reads keeps the fields as they are.
    if (p.size() < 24 || !std::all_of(p.begin(), p.begin() + 24, [](float v) { return std::isfinite(v); }))
        return;
    oscAMorph = p[0];
    const float nearest = std::round(p[0]);
    oscShape = nearest == 0.0f   ? WaveformShape::saw
               : nearest == 1.0f ? WaveformShape::square
               : nearest == 2.0f ? WaveformShape::triangle
                                 : WaveformShape::sine;
    const double c = std::clamp(static_cast<double>(p[2]), 0.001, 0.999);
    filterCutoff = static_cast<float>(std::clamp(-48000.0 * std::log(1.0 - c) / (2.0 * M_PI * 20000.0), 0.0, 1.0));
    filterResonance = p[4];
    const auto seconds = [](float rate) { return rate > 0.0f ? 1.0f / (rate * 48000.0f) : 5.0f; };
    ampAttack = seconds(p[5]);
    ampDecay = seconds(p[6]);
    ampSustain = p[7];
    ampRelease = seconds(p[8]);
    oscALevel = p[9];
    oscBLevel = p[14];
    oscBEnabled = p[14] > 0.01f;
    subLevel = p[15];
    subEnabled = p[15] > 0.01f;
    lfoRate = p[17] > 0.0f ? p[17] * 48000.0f : 0.0f;
    lfoDepth = p[22];
    filterEnvAmount = p[23];
}

} // namespace zv
