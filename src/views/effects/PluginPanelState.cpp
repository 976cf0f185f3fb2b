#include "views/effects/PluginPanelState.h"

#include <QString>

#include <algorithm>

namespace zv {

namespace {

std::string lowered(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

} // namespace

float PluginPanelState::convertToEngineValue(const std::string& effectName, int64_t paramIndex, float uiValue)
{
    return EffectParamAdapter::convertToEngineValue(effectName, paramIndex, uiValue);
}

std::map<int64_t, EffectParamAdapter::ParamRange> PluginPanelState::paramRanges(const std::string& effectName)
{
    return EffectParamAdapter::paramRanges(effectName);
}

std::vector<PanelParam> PluginPanelState::paramsFromInsertDef(const EngineState::InsertEffectDef& def)
{
    const auto ranges = paramRanges(def.uiName);
    std::vector<PanelParam> out;
    for (int64_t i = 0; i < def.paramCount; ++i) {
        const size_t k = static_cast<size_t>(i);
        const std::string name = k < def.paramLabels.size() ? def.paramLabels[k] : "P" + std::to_string(i);
        std::string id = lowered(name);
        std::replace(id.begin(), id.end(), ' ', '_');
        const float fallback = k < def.paramDefaults.size() ? def.paramDefaults[k] : 0.5f;
        const auto r = ranges.find(i);
        if (r != ranges.end())
            out.push_back({id, name, r->second.uiDefault.value_or(fallback), r->second.min, r->second.max, r->second.unit});
        else
            out.push_back({id, name, fallback, 0, 1, ""});
    }
    return out;
}

std::vector<PanelParam> PluginPanelState::defaultParams(const std::string& effectName)
{
    const std::string n = lowered(effectName);
    if (has(n, "gain") || has(n, "utility"))
        return {{"gain", "Gain", 0, -24, 24, "dB"}, {"pan", "Pan", 0, -1, 1, ""}, {"mute", "Mute", 0, 0, 1, ""}};
    if (has(n, "delay"))
        return {{"time", "Time", 250, 1, 2000, "ms"},
                {"feedback", "Feedback", 0.35f, 0, 0.95f, ""},
                {"mix", "Mix", 0.3f, 0, 1, ""},
                {"hpf", "HPF", 80, 20, 2000, "Hz"},
                {"lpf", "LPF", 8000, 200, 20000, "Hz"}};
    if (has(n, "reverb"))
        return {{"size", "Size", 0.5f, 0, 1, ""},      {"decay", "Decay", 2, 0.1f, 20, "s"},
                {"damping", "Damping", 0.5f, 0, 1, ""}, {"predly", "Pre-dly", 20, 0, 200, "ms"},
                {"mix", "Mix", 0.25f, 0, 1, ""},        {"hpf", "HPF", 100, 20, 2000, "Hz"}};
    if (has(n, "eq") || has(n, "equalizer"))
        return {{"low_gain", "Low", 0, -12, 12, "dB"},         {"low_freq", "Low F", 100, 20, 500, "Hz"},
                {"mid_gain", "Mid", 0, -12, 12, "dB"},         {"mid_freq", "Mid F", 1000, 200, 8000, "Hz"},
                {"mid_q", "Mid Q", 1, 0.1f, 10, ""},           {"high_gain", "High", 0, -12, 12, "dB"},
                {"high_freq", "High F", 8000, 2000, 20000, "Hz"}};
    if (has(n, "comp"))
        return {{"thresh", "Thresh", -18, -60, 0, "dB"},   {"ratio", "Ratio", 4, 1, 20, ":1"},
                {"attack", "Attack", 10, 0.1f, 100, "ms"}, {"release", "Release", 100, 10, 1000, "ms"},
                {"knee", "Knee", 6, 0, 30, "dB"},          {"makeup", "Makeup", 0, 0, 24, "dB"},
                {"mix", "Mix", 1, 0, 1, ""}};
    return {{"mix", "Mix", 0.5f, 0, 1, ""}};
}

void PluginPanelState::selectEffect(const std::string& name, uint32_t nodeId)
{
    activeEffectName = name;
    activeEffectId = nodeId;
    isBypassed = false;
    isLoading = false;
    const auto def = EngineState::insertDef(name);
    params = def ? paramsFromInsertDef(*def) : defaultParams(name);
    emit changed();
    if (onEffectSelected) onEffectSelected(insertSlot, name);
}

void PluginPanelState::clearEffect()
{
    const int64_t slot = insertSlot;
    closeEffect();
    if (onEffectCleared) onEffectCleared(slot);
}

void PluginPanelState::closeEffect()
{
    activeEffectName.reset();
    activeEffectId.reset();
    params.clear();
    isLoading = false;
    isBypassed = false;
    emit changed();
}

void PluginPanelState::applyParam(const std::string& id, float value)
{
    const auto it = std::find_if(params.begin(), params.end(), [&](const PanelParam& p) { return p.id == id; });
    if (it == params.end()) return;
    it->value = value;
    const int64_t index = it - params.begin();
    const float engineValue = convertToEngineValue(activeEffectName.value_or(""), index, value);
    emit changed();
    if (onParamChange) onParamChange(insertSlot, index, engineValue);
}

void PluginPanelState::setBypassed(bool on)
{
    if (isBypassed == on) return;
    isBypassed = on;
    emit changed();
}

std::optional<EffectInstance> PluginPanelState::activeEffect() const
{
    if (!activeEffectName || !activeEffectId) return std::nullopt;
    EffectInstance e;
    e.id = std::to_string(*activeEffectId);
    e.pluginId = lowered(*activeEffectName);
    e.name = *activeEffectName;
    e.bypass = isBypassed;
    for (size_t i = 0; i < params.size(); ++i) {
        const PanelParam& p = params[i];
        EffectParam q;
        q.id = static_cast<int64_t>(i);
        q.name = p.name;
        q.min = p.min;
        q.max = p.max;
        q.defaultValue = (p.min + p.max) * 0.5f;
        q.unit = p.unit;
        q.value = p.value;
        e.params.push_back(q);
    }
    return e;
}

} // namespace zv
