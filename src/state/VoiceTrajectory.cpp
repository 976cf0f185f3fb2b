#include "state/VoiceTrajectory.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "state/EngineTypes.h"

namespace zv {

using json = nlohmann::json;

VoiceTrajectory::VoiceTrajectory() : created(currentDate()) {}

float VoiceTrajectory::duration() const { return breakpoints.empty() ? 0.0f : breakpoints.back().time; }

std::map<int64_t, float> VoiceTrajectory::interpolate(float time) const
{
    if (breakpoints.empty()) return {};
    if (breakpoints.size() == 1) return breakpoints.front().values;
    std::size_t a = 0, b = breakpoints.size() - 1;
    for (std::size_t i = 1; i < breakpoints.size(); ++i)
        if (time <= breakpoints[i].time) {
            a = i - 1;
            b = i;
            break;
        }
    const VoiceTrajectoryBreakpoint& lo = breakpoints[a];
    const VoiceTrajectoryBreakpoint& hi = breakpoints[b];
    if (hi.time - lo.time <= 0.0001f) return lo.values;
    const float f = (time - lo.time) / (hi.time - lo.time);
    auto valueIn = [](const std::map<int64_t, float>& m, int64_t key, const std::map<int64_t, float>& other) {
        if (auto it = m.find(key); it != m.end()) return it->second;
        if (auto it = other.find(key); it != other.end()) return it->second;
        return 0.0f;
    };
    std::map<int64_t, float> out;
    auto blend = [&](int64_t key) {
        const float va = valueIn(lo.values, key, hi.values), vb = valueIn(hi.values, key, lo.values);
        out[key] = va + f * (vb - va);
    };
    for (const auto& [key, value] : lo.values) blend(key);
    for (const auto& [key, value] : hi.values)
        if (!out.count(key)) blend(key);
    return out;
}

namespace {

// A decimal integer with an optional sign, nothing else; none for any other text or one out of
// range.
std::optional<int64_t> parameterNumber(const std::string& key)
{
    const char* first = key.data();
    const char* last = key.data() + key.size();
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first == '-') return std::nullopt;
    }
    int64_t n = 0;
    const auto [end, error] = std::from_chars(first, last, n);
    if (error != std::errc() || end != last) return std::nullopt;
    return n;
}

float finiteFloat(const json& j, const char* what)
{
    if (!j.is_number()) throw std::invalid_argument(std::string(what) + " is not a number");
    const float v = j.get<float>();
    if (!std::isfinite(v)) throw std::invalid_argument(std::string(what) + " does not fit a float");
    return v;
}

} // namespace

void to_json(json& j, const VoiceTrajectory& v)
{
    json points = json::array();
    for (const auto& bp : v.breakpoints) {
        json values = json::object();
        for (const auto& [key, value] : bp.values) values[std::to_string(key)] = value;
        points.push_back(json{{"time", bp.time}, {"values", std::move(values)}});
    }
    j = json{{"breakpoints", std::move(points)}, {"name", v.name}, {"created", dateString(v.created)}};
}

void from_json(const json& j, VoiceTrajectory& v)
{
    VoiceTrajectory out;
    const json& points = j.at("breakpoints");
    if (!points.is_array()) throw std::invalid_argument("\"breakpoints\" is not an array");
    for (const json& point : points) {
        VoiceTrajectoryBreakpoint bp;
        bp.time = finiteFloat(point.at("time"), "a breakpoint's time");
        const json& values = point.at("values");
        if (!values.is_object()) throw std::invalid_argument("a breakpoint's values are not an object");
        std::map<int64_t, bool> plain; // numbers taken from their plain spelling
        for (const auto& [key, value] : values.items()) {
            const float x = finiteFloat(value, "a parameter value");
            const auto n = parameterNumber(key);
            if (!n) continue;
            const bool isPlain = key == std::to_string(*n);
            auto [it, inserted] = bp.values.emplace(*n, x);
            if (inserted) plain[*n] = isPlain;
            else if (isPlain && !plain[*n]) {
                it->second = x;
                plain[*n] = true;
            }
        }
        out.breakpoints.push_back(std::move(bp));
    }
    out.name = j.at("name").get<std::string>();
    out.created = dateFromString(j.at("created").get<std::string>());
    v = std::move(out);
}

} // namespace zv
