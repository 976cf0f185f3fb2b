#include "views/waveform/ScrollZoom.h"

#include <algorithm>
#include <cmath>

#include "state/EngineState.h"

namespace zv {

void ScrollZoom::scroll(EngineState& e, double delta)
{
    const double d = -0.001 * delta;
    if (!(std::fabs(d) > 0.0001)) return;
    e.setScrollOffset(static_cast<float>(e.scrollOffset + d));
}

void ScrollZoom::verticalGainStep(EngineState& e, bool up)
{
    const float factor = up ? 1.15f : 1 / 1.15f;
    e.verticalGain = std::clamp(e.verticalGain * factor, 0.5f, 20.0f);
}

void ScrollZoom::magnify(EngineState& e, double m, std::optional<double> anchor)
{
    if (!std::isfinite(m)) return;
    const double z0 = e.zoom, s0 = e.scrollOffset;
    const double z1 = std::clamp((1 + m) * z0, double(EngineState::kMinZoom), double(EngineState::kMaxZoom));
    e.setZoom(static_cast<float>(z1));
    if (anchor && std::isfinite(*anchor))
        e.setScrollOffset(static_cast<float>(std::max(z1 * (*anchor + s0) / z0 - *anchor, 0.0)));
}

void ScrollZoom::smartMagnify(EngineState& e)
{
    const auto& points = e.vuzuVedaPoints.get();
    if (points.empty()) {
        e.setZoom(1);
        e.setScrollOffset(0);
        return;
    }
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
        return a.normalizedTime < b.normalizedTime;
    });
    const float start = std::max(lo->normalizedTime - 0.05f, 0.0f);
    const float span = std::max(std::min(hi->normalizedTime + 0.05f, 1.0f) - start, 0.01f);
    e.setZoom(1 / span);
    e.setScrollOffset(e.zoom * start);
}

void ScrollZoom::rotate(EngineState& e, double degrees)
{
    auto points = e.vuzuVedaPoints.get();
    if (points.empty() || !std::isfinite(degrees)) return;
    points[0].spectralAlpha = std::clamp(points[0].spectralAlpha - 0.003f * static_cast<float>(degrees), 0.0f, 1.0f);
    e.vuzuVedaPoints = std::move(points);
    e.syncAllBendCurves();
}

std::optional<int> ScrollZoom::menuPoint(const EngineState& e, double x, double width)
{
    std::optional<int> best;
    double bestD = 8;
    const auto& points = e.vuzuVedaPoints.get();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = std::fabs(width * (e.zoom * points[i].normalizedTime - e.scrollOffset) - x);
        if (d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace zv
