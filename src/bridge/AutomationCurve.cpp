#include "bridge/AutomationCurve.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zv {

namespace {

// An optional sign, digits with an optional point, an optional exponent; nothing else.
bool readStrictFloat(std::string_view s, float& out)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // from_chars takes no leading '+'.
    const std::string_view body = s.front() == '+' ? s.substr(1) : s;
    float v = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), v);
    if (res.ec != std::errc() || res.ptr != body.data() + body.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string shortest(float v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

} // namespace

std::pair<float, float> parseBezierParams(std::string_view curve)
{
    constexpr std::pair<float, float> fallback{0.5f, 0.0f};
    const size_t open = curve.find('(');
    const size_t close = curve.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return fallback;
    const std::string_view inner = curve.substr(open + 1, close - open - 1);
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= inner.size()) {
        const size_t comma = inner.find(',', start);
        const size_t end = comma == std::string_view::npos ? inner.size() : comma;
        if (end > start) parts.push_back(inner.substr(start, end - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() != 2) return fallback;
    float cx = 0, cy = 0;
    if (!readStrictFloat(parts[0], cx) || !readStrictFloat(parts[1], cy)) return fallback;
    return {cx, cy};
}

bool isStepCurve(std::string_view curve) { return curve == "step"; }

bool isBezierCurve(std::string_view curve) { return curve.starts_with("bezier"); }

std::string automationCurveText(const std::string& curve, float cx, float cy)
{
    if (!isBezierCurve(curve)) return curve;
    return "bezier(" + shortest(cx) + "," + shortest(cy) + ")";
}

} // namespace zv
