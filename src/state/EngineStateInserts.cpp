// Insert effects: the catalogue of what the four insert slots can hold and the slot state the
// mixer and the insert parameter panel change.
#include "state/EngineState.h"

#include "state/EffectParamAdapter.h"

namespace zv {

namespace {

std::string slotKey(int64_t slot) { return "insert-" + std::to_string(slot); }

bool validSlot(int64_t slot) { return slot >= 0 && slot <= 3; }

} // namespace

const std::map<std::string, EngineState::InsertEffectDef>& EngineState::insertEffectDefs()
{
    static const std::map<std::string, InsertEffectDef> defs = [] {
        const std::vector<InsertEffectDef> list{
            {"Gain Utility", "EFX-GAIN", 1, {"Gain"}, {1.0f}},
            {"EQ Parametric", "EFX-BIQUAD", 5, {"b0", "b1", "b2", "a1", "a2"}, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
            {"Compressor", "EFX-COMPRESSOR", 5, {"Threshold", "Ratio", "Attack", "Release", "Makeup"},
             {0.5f, 0.25f, 0.01f, 0.1f, 1.0f}},
            {"Delay", "EFX-DELAY", 3, {"Time", "Feedback", "Mix"}, {4800.0f, 0.3f, 0.5f}},
            {"Reverb", "EFX-REVERB", 3, {"Decay", "Damping", "Mix"}, {0.7f, 0.5f, 0.3f}},
            {"Tremolo", "EFX-TREMOLO", 2, {"Rate", "Depth"}, {5.0f, 0.5f}},
            {"Distortion", "EFX-MORPHER", 4, {"Drive", "Tone", "Mix", "Output"}, {0.5f, 0.5f, 0.5f, 0.8f}},
            {"Saturation", "EFX-MORPHER", 4, {"Drive", "Tone", "Mix", "Output"}, {0.3f, 0.6f, 0.4f, 0.9f}},
        };
        std::map<std::string, InsertEffectDef> m;
        for (const auto& d : list) m.emplace(d.uiName, d);
        return m;
    }();
    return defs;
}

const std::vector<std::string>& EngineState::availableInsertEffectNames()
{
    static const std::vector<std::string> names{"Gain Utility", "EQ Parametric", "Compressor", "Delay",
                                                "Reverb",       "Tremolo",       "Distortion", "Saturation"};
    return names;
}

const std::set<std::string>& EngineState::comingSoonInsertEffects()
{
    static const std::set<std::string> names{"Chorus", "Flanger", "Phaser",  "Gate",
                                             "De-Esser", "Limiter", "Auto Pan"};
    return names;
}

std::optional<EngineState::InsertEffectDef> EngineState::insertDef(const std::string& uiName)
{
    const auto& defs = insertEffectDefs();
    const auto it = defs.find(uiName);
    if (it == defs.end()) return std::nullopt;
    return it->second;
}

void EngineState::setInsertEffect(int64_t insertSlot, const std::optional<std::string>& effectName)
{
    if (!validSlot(insertSlot)) return;
    const std::string key = slotKey(insertSlot);
    const std::optional<InsertEffectDef> def = effectName ? insertDef(*effectName) : std::nullopt;
    if (def) {
        fxChainEnabled[key] = true;
        fxChainParams[key] = def->paramDefaults;
        insertSlotEfxNames[insertSlot] = def->efxName;
    } else {
        fxChainEnabled[key] = false;
        fxChainParams.erase(key);
        insertSlotEfxNames.erase(insertSlot);
    }
    rebuildFullGraph();
}

void EngineState::setInsertParam(int64_t insertSlot, int64_t paramIndex, float value)
{
    if (!validSlot(insertSlot)) return;
    const auto it = fxChainParams.find(slotKey(insertSlot));
    if (it == fxChainParams.end()) return;
    if (paramIndex < 0 || paramIndex >= static_cast<int64_t>(it->second.size())) return;
    it->second[static_cast<size_t>(paramIndex)] = value;
    deliverInsertParams(insertSlot);
    announceChange(); // an open insert panel shows it
}

void EngineState::setInsertParamPosition(int64_t insertSlot, int64_t paramIndex, float position)
{
    if (!validSlot(insertSlot)) return;
    const auto name = insertSlotEfxNames.find(insertSlot);
    if (name == insertSlotEfxNames.end()) return;
    setInsertParam(insertSlot, paramIndex, EffectParamAdapter::fromSliderPosition(name->second, paramIndex, position));
}

float EngineState::insertParamPosition(int64_t insertSlot, int64_t paramIndex) const
{
    const auto name = insertSlotEfxNames.find(insertSlot);
    const auto values = fxChainParams.find(slotKey(insertSlot));
    if (name == insertSlotEfxNames.end() || values == fxChainParams.end() || paramIndex < 0 ||
        paramIndex >= static_cast<int64_t>(values->second.size()))
        return 0.5f;
    return EffectParamAdapter::toSliderPosition(name->second, paramIndex, values->second[size_t(paramIndex)]);
}

bool EngineState::setInsertFilter(int64_t insertSlot, FilterShape shape, float freqHz, float gainDb, float q)
{
    if (!validSlot(insertSlot)) return false;
    const auto name = insertSlotEfxNames.find(insertSlot);
    const auto values = fxChainParams.find(slotKey(insertSlot));
    if (name == insertSlotEfxNames.end() || name->second != "EFX-BIQUAD" || values == fxChainParams.end())
        return false;
    const auto c = EffectParamAdapter::biquad(shape, freqHz, gainDb, q);
    values->second.assign(c.begin(), c.end());
    deliverInsertParams(insertSlot);
    announceChange();
    return true;
}

} // namespace zv
