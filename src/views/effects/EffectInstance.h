#pragma once
// The records through which the insert parameter panel and its knobs see the shown effect.
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// One parameter row of the panel, in display units; its position is the engine's index.
struct PanelParam {
    std::string id;
    std::string name;
    float value = 0;
    float min = 0, max = 1;
    std::string unit;
    bool operator==(const PanelParam&) const = default;
};

// A knob's view of one parameter.
struct EffectParam {
    int64_t id = 0;
    std::string name;
    float min = 0, max = 1;
    float defaultValue = 0.5f;
    float step = 0;
    std::string curve = "linear";
    std::string unit;
    float value = 0;
    bool operator==(const EffectParam&) const = default;
};

struct EffectInstance {
    std::string id;
    std::string pluginId;
    std::string name;
    bool bypass = false;
    std::vector<EffectParam> params;
    bool operator==(const EffectInstance&) const = default;
};

} // namespace zv
