#include "views/waveform/VuzuVedaerCoordinator.h"

#include <algorithm>
#include <cmath>

namespace zv {

void VuzuVedaerCoordinator::update(const VuzuVedaerView& view)
{
    onBendStart = view.onBendStart;
    onBendUpdate = view.onBendUpdate;
    onBendEnd = view.onBendEnd;
    const float zoom = view.zoom > 0 && std::isfinite(view.zoom) ? view.zoom : 1;
    visStartNorm = std::isfinite(view.scroll) ? view.scroll / zoom : 0;
    visDur = 1 / zoom;
    const std::size_t n = view.peaks.size();
    if (mode != VuzuVedaerMode::immersive || n < 2) return;
    std::vector<double> cum(n, 0.0);
    double total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        cum[i] = total;
        total += VuzuVedaerView::columnWidth(VuzuVedaPoint::evaluateBend(view.bendPoints, float(view.columnTime(i, n))).timeWarp);
    }
    const double scale = total > 0.001 ? VuzuVedaerView::kTubeLength / total : 1;
    std::vector<float> edges(n);
    for (std::size_t i = 0; i < n; ++i) edges[i] = float(scale * cum[i]);
    columnXPositions = std::move(edges);
    sceneWidth = VuzuVedaerView::kTubeLength;
}

float VuzuVedaerCoordinator::hitXToNormalizedTime(float x) const
{
    float fraction = 0;
    if (columnXPositions && !columnXPositions->empty()) {
        const auto& edge = *columnXPositions;
        const std::size_t c = edge.size();
        if (c > 1) {
            // The first column whose left edge is at or beyond x.
            std::size_t lo = 0, hi = c - 1;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                if (x > edge[mid]) lo = mid + 1;
                else hi = mid;
            }
            fraction = float(lo) / float(c);
        }
    } else {
        fraction = sceneWidth != 0 ? x / sceneWidth : 0;
    }
    const float t = visStartNorm + fraction * visDur;
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

VuzuVedaerCoordinator::Rebuild VuzuVedaerCoordinator::throttle(std::size_t hash, double now)
{
    if (hash == lastDataHash) return Rebuild::none;
    lastDataHash = hash;
    if (now - lastRebuildTime >= kRebuildInterval) {
        lastRebuildTime = now;
        return Rebuild::now;
    }
    if (pendingRebuild) return Rebuild::none;
    pendingRebuild = true;
    return Rebuild::queue;
}

void VuzuVedaerCoordinator::queuedRebuildRuns(double now)
{
    pendingRebuild = false;
    lastRebuildTime = now;
}

void VuzuVedaerCoordinator::dragBegan(std::optional<float> surfaceX)
{
    if (!surfaceX) return;
    const float t = hitXToNormalizedTime(*surfaceX);
    if (onBendStart) onBendStart(t);
    panDidStart = true;
}

void VuzuVedaerCoordinator::dragChanged(QPointF translation, double viewHeight)
{
    if (!panDidStart) return;
    // Measured with y down: a drag downwards sends π/2 (amplitude), upwards −π/2 (drive).
    const double dx = translation.x(), dy = translation.y();
    const double length = std::hypot(dx, dy);
    if (!(length >= 3)) return;
    const double magnitude = std::min(length / std::max(0.5 * viewHeight, 1.0), 1.0);
    const double angle = std::atan2(dy, dx);
    if (onBendUpdate) onBendUpdate(float(angle), float(magnitude));
}

void VuzuVedaerCoordinator::dragEnded()
{
    if (panDidStart && onBendEnd) onBendEnd();
    panDidStart = false;
}

} // namespace zv
