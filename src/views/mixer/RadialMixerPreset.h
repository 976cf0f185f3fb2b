#pragma once
// One preset slot of the radial mixer: per spoke, in spoke order, its volume, pan, mute and
// solo. An empty slot has empty lists. Presets live in the panel only.
#include <QString>

#include <vector>

namespace zv {

struct RadialMixerPreset {
    QString label;
    std::vector<float> volumes;
    std::vector<float> pans;
    std::vector<bool> muted;
    std::vector<bool> soloed;
    bool operator==(const RadialMixerPreset&) const = default;
};

} // namespace zv
