#include "views/arrangement/AutomationLaneData.h"

#include <nlohmann/json.hpp>

namespace zv {

AutomationLaneViewData AutomationLaneViewData::read(const std::string& param,
                                                    const std::optional<std::string>& text)
{
    AutomationLaneViewData lane{param, {}};
    if (!text) return lane;
    const auto j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_array()) return lane;
    std::vector<AutomationPointData> points;
    points.reserve(j.size());
    for (const auto& p : j) {
        if (!p.is_object()) return lane;
        const auto pos = p.find("position");
        const auto val = p.find("value");
        const auto curve = p.find("curve");
        if (pos == p.end() || !pos->is_number_unsigned() || val == p.end() || !val->is_number() ||
            curve == p.end() || !curve->is_string())
            return lane;
        points.push_back({pos->get<uint64_t>(), val->get<float>(), curve->get<std::string>()});
    }
    lane.points = std::move(points);
    return lane;
}

std::pair<QPointF, QPointF> bezierControlPoints(QPointF s, QPointF e, float cx, float cy)
{
    const QPointF d = e - s;
    return {QPointF(s.x() + d.x() * cx, s.y() + d.y() * cy),
            QPointF(s.x() + d.x() * (1 - cx), s.y() + d.y() * (1 - cy))};
}

} // namespace zv
