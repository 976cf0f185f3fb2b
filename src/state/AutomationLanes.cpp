#include "state/AutomationLanes.h"

#include <algorithm>
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace zv::automation {

namespace {

// The point an edit names, or nothing (then the edit changes nothing and records no step).
ZelvarEngine::AutomationPt* findPoint(ZelvarEngine& e, uint32_t trackIndex, const std::string& paramName,
                                      uint32_t pointIndex)
{
    if (trackIndex >= e.projectTracks.size()) return nullptr;
    auto& lanes = e.projectTracks[trackIndex].automation;
    const auto it = lanes.find(paramName);
    if (it == lanes.end() || pointIndex >= it->second.size()) return nullptr;
    return &it->second[pointIndex];
}

} // namespace

std::optional<std::string> getAutomationJSON(const EngineState& s, uint32_t trackIndex,
                                             const std::string& paramName)
{
    const auto& e = s.engine.get();
    return e ? e->getAutomationJSON(trackIndex, paramName) : std::nullopt;
}

std::optional<int64_t> addAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                                          uint64_t position, float value)
{
    const auto& e = s.engine.get();
    if (!e) return std::nullopt;
    const auto index = e->addAutomationPoint(trackIndex, paramName, position, value); // one step
    if (index) s.announceChange();
    return index;
}

bool removeAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                           uint32_t pointIndex)
{
    const auto& e = s.engine.get();
    if (!e || !e->removeAutomationPoint(trackIndex, paramName, pointIndex)) return false; // one step
    s.announceChange();
    return true;
}

bool moveAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                         uint32_t pointIndex, uint64_t newTime, float newValue)
{
    const auto& e = s.engine.get();
    if (!e || !findPoint(*e, trackIndex, paramName, pointIndex) || !std::isfinite(newValue)) return false;
    e->pushUndo("Move Automation Point");
    e->moveAutomationPoint(trackIndex, paramName, pointIndex, newTime, newValue);
    s.announceChange();
    return true;
}

bool setAutomationCurve(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                        uint32_t pointIndex, uint32_t curveType, float cx, float cy)
{
    const auto& e = s.engine.get();
    if (!e || !findPoint(*e, trackIndex, paramName, pointIndex)) return false;
    const char* curve = curveType == kStep ? "step" : curveType == kBezier ? "bezier" : "linear";
    const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f; };
    e->pushUndo("Set Automation Curve");
    e->setAutomationCurve(trackIndex, paramName, pointIndex, curve, unit(cx), unit(cy));
    s.announceChange();
    return true;
}

void autoRecordArm(EngineState& s, uint32_t paramId)
{
    if (const auto& e = s.engine.get()) e->autoRecordArm(paramId);
}

void autoRecordDisarm(EngineState& s, uint32_t paramId)
{
    if (const auto& e = s.engine.get()) e->autoRecordDisarm(paramId);
}

} // namespace zv::automation
