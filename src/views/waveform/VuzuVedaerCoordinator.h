#pragma once
// The companion of one wave bender: the rebuild bookkeeping (a surface is rebuilt when the
// data hash changes, at most once per 1/30 s), the mapping from a point on the tube back to
// file time, and the turning of a drag that starts on the tube into the three bend callbacks.
#include <QPointF>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "views/scene/Vec3.h"
#include "views/waveform/VuzuVedaerView.h"

namespace zv {

class VuzuVedaerCoordinator {
public:
    explicit VuzuVedaerCoordinator(VuzuVedaerMode mode) : mode(mode) {}

    std::size_t lastDataHash = 0;
    double lastRebuildTime = 0; // seconds on the owner's clock
    bool pendingRebuild = false;
    const VuzuVedaerMode mode;
    std::optional<std::vector<float>> columnXPositions; // left edge of each column along the tube
    float sceneWidth = VuzuVedaerView::kTubeLength;
    float visStartNorm = 0;
    float visDur = 1;
    Vec3 defaultCameraPosition{5, 3, 8};
    Vec3 defaultCameraTarget{5, 0, 0};
    std::function<void(float)> onBendStart;
    std::function<void(float, float)> onBendUpdate;
    std::function<void()> onBendEnd;
    bool panDidStart = false;

    static constexpr double kRebuildInterval = 1.0 / 30;

    // Copies the callbacks and refreshes the mapping from the view's zoom, scroll and columns.
    void update(const VuzuVedaerView& view);
    // The normalized file time (0…1) of a hit at x along the tube, in the surface's coordinates.
    float hitXToNormalizedTime(float x) const;

    enum class Rebuild { none, now, queue };
    // What a change with data hash `hash` at time `now` asks for: nothing (same hash, or a
    // queued rebuild is already pending), a rebuild now, or one queued for
    // lastRebuildTime + kRebuildInterval.
    Rebuild throttle(std::size_t hash, double now);
    // The queued rebuild runs at `now`.
    void queuedRebuildRuns(double now);

    // A drag: it began on the tube at x (surface coordinates) or beside it (none); it moved by
    // `translation` (view points, y down) in a view `viewHeight` points high; it ended or was
    // cancelled.
    void dragBegan(std::optional<float> surfaceX);
    void dragChanged(QPointF translation, double viewHeight);
    void dragEnded();
};

} // namespace zv
