#pragma once
// The insert parameter panel's model: the effect shown, its parameters in the units the knobs
// show, and the three callbacks through which selection, clearing and knob moves leave for the
// engine (installed by the panel view; the state never reaches the engine itself). One lives
// for the main window's lifetime, so the shown effect survives the panel being hidden.
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "state/EffectParamAdapter.h"
#include "state/EngineState.h"
#include "views/effects/EffectInstance.h"

namespace zv {

class PluginPanelState : public QObject {
    Q_OBJECT
public:
    PluginPanelState() = default;

    std::optional<std::string> activeEffectName;
    std::optional<uint32_t> activeEffectId;
    std::vector<PanelParam> params;
    bool isLoading = false;
    bool isBypassed = false;
    int64_t insertSlot = 0;

    std::function<void(int64_t slot, int64_t paramIndex, float engineValue)> onParamChange;
    std::function<void(int64_t slot, const std::string& effectName)> onEffectSelected;
    std::function<void(int64_t slot)> onEffectCleared;

    void selectEffect(const std::string& name, uint32_t nodeId);
    void clearEffect();
    // Stops showing the effect and leaves it in its slot.
    void closeEffect();
    void applyParam(const std::string& id, float value);
    void setBypassed(bool on);

    // The shown effect as the panel draws it, or none while empty.
    std::optional<EffectInstance> activeEffect() const;

    static float convertToEngineValue(const std::string& effectName, int64_t paramIndex, float uiValue);
    static std::map<int64_t, EffectParamAdapter::ParamRange> paramRanges(const std::string& effectName);
    static std::vector<PanelParam> paramsFromInsertDef(const EngineState::InsertEffectDef& def);
    static std::vector<PanelParam> defaultParams(const std::string& effectName);

signals:
    void changed();
};

} // namespace zv
