#pragma once
// The automation lanes of the engine's tracks as the lane views edit them: each edit is one undo
// step and announces a change, so every view that shows the lane reads it again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class EngineState;

namespace automation {

// The curve kinds the lane view's buttons send.
enum CurveKind : uint32_t { kStep = 0, kLinear = 1, kBezier = 2 };

// The lane as a JSON array of {"position", "value", "curve"}; a bezier's curve is
// "bezier(cx,cy)". Nothing for a track or lane the engine does not have.
std::optional<std::string> getAutomationJSON(const EngineState& s, uint32_t trackIndex,
                                             const std::string& paramName);
// Creates the lane when absent; the new point's index.
std::optional<int64_t> addAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                                          uint64_t position, float value);
bool removeAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                           uint32_t pointIndex);
bool moveAutomationPoint(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                         uint32_t pointIndex, uint64_t newTime, float newValue);
// Kind 0 stores "step", 2 "bezier" with the pair (limited to 0...1), any other "linear".
bool setAutomationCurve(EngineState& s, uint32_t trackIndex, const std::string& paramName,
                        uint32_t pointIndex, uint32_t curveType, float cx, float cy);
void autoRecordArm(EngineState& s, uint32_t paramId);
void autoRecordDisarm(EngineState& s, uint32_t paramId);

} // namespace automation
} // namespace zv
