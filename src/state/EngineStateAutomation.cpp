// Automation evaluation: the engine's lanes become per-buffer parameter ramps for the render
// callback, plus the automation panel's forwarders.
#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "bridge/AudioCallbackState.h"
#include "bridge/AutomationCurve.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace zv {

namespace {

// Lane names the running program reads, to their float in the factory parameter block.
const std::map<std::string, int64_t>& automationParamNameToFloatIndex()
{
    static const std::map<std::string, int64_t> table{{"gain", 112}, {"dynMasterLevel", 112}};
    return table;
}

// The engine's lane text; false for anything that is not an array of well-formed points.
bool decodeLane(const std::string& text, std::vector<EngineState::_AutoPoint>& out)
{
    out.clear();
    const auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_array()) return false;
    for (const auto& p : j) {
        if (!p.is_object()) return false;
        const auto pos = p.find("position");
        const auto val = p.find("value");
        if (pos == p.end() || !pos->is_number_unsigned() || val == p.end() || !val->is_number())
            return false;
        EngineState::_AutoPoint point;
        point.position = pos->get<uint64_t>();
        point.value = val->get<float>();
        if (const auto c = p.find("curve"); c != p.end() && !c->is_null()) {
            if (!c->is_string()) return false;
            point.curve = c->get<std::string>();
        }
        out.push_back(std::move(point));
    }
    // The engine keeps lanes sorted; a lane that is not is read in position order all the same.
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.position < b.position; });
    return true;
}

} // namespace

namespace {

// The segment's shape as the lane draws it: a cubic from (0, 0) to (1, 1) with the control
// points (cx, cy) and (1 - cx, 1 - cy); the level at time fraction t. With both control x in
// 0…1 the curve's x rises steadily, so halving finds the curve parameter for t.
float bezierLevel(float t, float cx, float cy)
{
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    cx = std::clamp(cx, 0.0f, 1.0f);
    const auto cubic = [](float u, float p1, float p2) {
        const float v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    float lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        const float mid = 0.5f * (lo + hi);
        (cubic(mid, cx, 1 - cx) < t ? lo : hi) = mid;
    }
    return cubic(0.5f * (lo + hi), cy, 1 - cy);
}

} // namespace

float EngineState::_autoInterpolate(std::span<const _AutoPoint> points, uint64_t s)
{
    if (points.empty()) return 0.0f;
    if (s < points.front().position) return points.front().value;
    if (s >= points.back().position) return points.back().value;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const _AutoPoint& a = points[i];
        const _AutoPoint& b = points[i + 1];
        if (a.position <= s && s <= b.position) {
            if (a.curve && *a.curve == "step") return a.value;
            // On a point, the latest point placed there wins, wherever it sits in the lane.
            if (s == b.position) {
                size_t j = i + 1;
                while (j + 1 < points.size() && points[j + 1].position == s) ++j;
                return points[j].value;
            }
            const float t = static_cast<float>(s - a.position) /
                            static_cast<float>(b.position - a.position);
            if (a.curve && isBezierCurve(*a.curve)) {
                const auto [cx, cy] = parseBezierParams(*a.curve);
                return a.value + (b.value - a.value) * bezierLevel(t, cx, cy);
            }
            return a.value + (b.value - a.value) * t;
        }
    }
    return points.back().value;
}

void EngineState::evaluateAutomationForBuffer()
{
    const std::shared_ptr<ZelvarEngine> e = engine.get();
    if (!e || !e->callbackState) return;
    AudioCallbackState& cs = *e->callbackState;
    if (e->projectTrackCount() == 0) {
        if (cs.getAutomationRampCount() != 0) cs.setAutomationRamps({});
        return;
    }
    const uint64_t p = e->position();
    const uint64_t b = e->bufferSize;
    const auto& table = automationParamNameToFloatIndex();
    std::vector<_AutoPoint> points;
    automationRampScratch.modify([&](std::vector<AutomationRamp>& scratch) {
        scratch.clear();
        for (uint32_t t = 0; t < e->projectTrackCount(); ++t) {
            for (const std::string& name : e->getAutomationLanes(t)) {
                const auto index = table.find(name);
                if (index == table.end()) continue;
                const std::optional<std::string> text = e->getAutomationJSON(t, name);
                if (!text || !decodeLane(*text, points) || points.empty()) continue;
                scratch.push_back({index->second, _autoInterpolate(points, p),
                                   _autoInterpolate(points, p + b)});
                if (scratch.size() == AudioCallbackState::kMaxRamps) return;
            }
        }
    });
    const auto& scratch = automationRampScratch.get();
    if (scratch.empty() && cs.getAutomationRampCount() == 0) return;
    std::array<AudioCallbackState::AutomationRamp, AudioCallbackState::kMaxRamps> ramps{};
    const size_t n = std::min<size_t>(scratch.size(), ramps.size());
    for (size_t i = 0; i < n; ++i) ramps[i] = {scratch[i].paramIndex, scratch[i].startVal, scratch[i].endVal};
    cs.setAutomationRamps(std::span<const AudioCallbackState::AutomationRamp>(ramps.data(), n));
}

bool EngineState::isAutoRecording() const
{
    return engine.get() && engine.get()->isAutoRecording();
}

void EngineState::autoRecordStart()
{
    if (const auto& e = engine.get()) e->autoRecordStart();
}

void EngineState::autoRecordStop()
{
    if (const auto& e = engine.get()) e->autoRecordStop();
}

void EngineState::autoRecordSetTrack(uint32_t trackIndex)
{
    if (const auto& e = engine.get()) e->autoRecordSetTrack(trackIndex);
}

std::vector<std::string> EngineState::getAutomationLanes(uint32_t trackIndex) const
{
    return engine.get() ? engine.get()->getAutomationLanes(trackIndex) : std::vector<std::string>{};
}

std::optional<std::string> EngineState::getAutomatableParams(uint32_t trackIndex) const
{
    (void)trackIndex;
    return std::nullopt;
}

} // namespace zv
