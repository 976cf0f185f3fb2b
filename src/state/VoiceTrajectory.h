#pragma once
// A recorded path through the vocal parameters: breakpoints in recording order, each the values
// of some numbered parameters at one instant (seconds from the start of the recording). Replayed
// by linear interpolation between breakpoints; kept as JSON.
#include <QDateTime>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace zv {

struct VoiceTrajectoryBreakpoint {
    float time = 0; // seconds since the start of the recording
    std::map<int64_t, float> values; // parameter number -> value
    bool operator==(const VoiceTrajectoryBreakpoint&) const = default;
};

struct VoiceTrajectory {
    std::vector<VoiceTrajectoryBreakpoint> breakpoints; // times non-decreasing
    std::string name = "Drift";
    QDateTime created;

    VoiceTrajectory();
    // The time of the last breakpoint; 0 without one.
    float duration() const;
    // The values at a time. Outside the recorded span the nearest pair is extended linearly; a
    // parameter held by only one breakpoint of a pair keeps its value across the pair.
    std::map<int64_t, float> interpolate(float time) const;
    bool operator==(const VoiceTrajectory&) const = default;
};

// JSON: {"breakpoints": [{"time": t, "values": {"<number>": v, ...}}, ...], "name": ...,
// "created": ISO 8601}. Reading requires every key (std::invalid_argument or a JSON error
// otherwise); a "values" key that is not a decimal integer (optionally signed) is dropped, and of
// two keys naming one number ("3" and "+3") the plainly written one wins, else the first in key
// order.
void to_json(nlohmann::json& j, const VoiceTrajectory& v);
void from_json(const nlohmann::json& j, VoiceTrajectory& v);

} // namespace zv
