#pragma once
// One automation lane as the lane views hold it, read from the engine's lane text, and the
// geometry of the segment between two points.
#include <QPointF>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct AutomationPointData {
    uint64_t time = 0; // timeline sample
    float value = 0;   // 0 bottom ... 1 top
    std::string curve; // shapes the segment from this point to the next
    uint64_t id() const { return time; }
    bool operator==(const AutomationPointData&) const = default;
};

struct AutomationLaneViewData {
    std::string param;
    std::vector<AutomationPointData> points;
    bool operator==(const AutomationLaneViewData&) const = default;

    // The lane text (a JSON array of {"position", "value", "curve"}), in the engine's order; no
    // text or anything that is not such an array gives a lane without points.
    static AutomationLaneViewData read(const std::string& param, const std::optional<std::string>& text);
};

// The two control points of a bezier segment from s to e with the pair (cx, cy); the first is
// also where the lane view draws the point's handle.
std::pair<QPointF, QPointF> bezierControlPoints(QPointF s, QPointF e, float cx, float cy);

} // namespace zv
