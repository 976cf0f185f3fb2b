// EngineState: performance macros. Turning a macro sends each target's mapped value as an
// instrument parameter: the running instrument takes it where it routes that index, else it
// lands in the selected instrument slot's parameter block.
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

namespace {
constexpr int64_t kSlotParams = 512;
constexpr int64_t kSlots = 16;
} // namespace

void EngineState::forthSetParam(int64_t index, float value)
{
    const auto& e = engine.get();
    if (!e || !e->callbackState) return;
    if (index < 0 || index >= kSlotParams) return;
    if (selectedSlotIndex < 0 || selectedSlotIndex >= kSlots) return;
    auto& slotList = e->callbackState->vcpuInstrumentStates;
    if (selectedSlotIndex >= static_cast<int64_t>(slotList.size())) return;
    VCPUInstrumentState* slot = slotList[static_cast<std::size_t>(selectedSlotIndex)].get();
    if (!slot || !slot->params) return;
    rt::store(slot->params, index, value);
}

void EngineState::ensureDefaultMacros()
{
    if (!macros.get().empty()) return;
    std::vector<PerformanceMacro> defaults;
    for (int i = 1; i <= 4; ++i) {
        PerformanceMacro m;
        m.name = "Macro " + std::to_string(i);
        m.value = 0.5f;
        defaults.push_back(std::move(m));
    }
    macros = std::move(defaults);
}

void EngineState::setMacroValue(int64_t macroIndex, float value)
{
    if (macroIndex < 0 || macroIndex >= static_cast<int64_t>(macros.get().size())) return;
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const auto i = static_cast<std::size_t>(macroIndex);
    macros.modify([&](auto& list) { list[i].value = v; });
    for (const MacroTarget& t : macros.get()[i].targets)
        setInstrumentParam(t.paramIndex, t.minVal + v * (t.maxVal - t.minVal));
}

bool EngineState::addMacroTarget(int64_t macroIndex, const MacroTarget& target)
{
    if (macroIndex < 0 || macroIndex >= static_cast<int64_t>(macros.get().size())) return false;
    // A target outside the slot's parameter block could never be applied.
    if (target.paramIndex < 0 || target.paramIndex >= kSlotParams) {
        log::line("EngineState: macro target refused — parameter " +
                  std::to_string(target.paramIndex) + " is outside 0...511");
        return false;
    }
    if (!std::isfinite(target.minVal) || !std::isfinite(target.maxVal)) {
        log::line("EngineState: macro target refused — range must be finite numbers");
        return false;
    }
    const auto i = static_cast<std::size_t>(macroIndex);
    macros.modify([&](auto& list) { list[i].targets.push_back(target); });
    return true;
}

void EngineState::removeMacroTarget(int64_t macroIndex, const QUuid& targetId)
{
    if (macroIndex < 0 || macroIndex >= static_cast<int64_t>(macros.get().size())) return;
    const auto i = static_cast<std::size_t>(macroIndex);
    macros.modify([&](auto& list) {
        std::erase_if(list[i].targets, [&](const MacroTarget& t) { return t.id == targetId; });
    });
}

void EngineState::renameMacro(int64_t macroIndex, const std::string& name)
{
    if (macroIndex < 0 || macroIndex >= static_cast<int64_t>(macros.get().size())) return;
    const auto i = static_cast<std::size_t>(macroIndex);
    macros.modify([&](auto& list) { list[i].name = name; });
}

} // namespace zv
