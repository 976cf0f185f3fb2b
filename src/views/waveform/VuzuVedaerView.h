#pragma once
// What the three-dimensional wave bender shows: the visible window's column peaks reshaped by
// the bend points, as a flat ribbon seen head-on (inline) or as a tube swept along a smoothed
// centre line that the user spins and bends (immersive). The value is rebuilt by its owner on
// every change; building its surface is a pure construction that changes nothing else.
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "state/EngineTypes.h"
#include "views/scene/SceneMesh.h"

namespace zv {

enum class VuzuVedaerMode : uint8_t { inlineView = 0, immersive = 1 };

struct VuzuVedaerView {
    std::vector<std::pair<float, float>> peaks; // (min, max) per column, full scale ±1
    std::vector<VuzuVedaPoint> bendPoints;
    float zoom = 1;
    float scroll = 0;
    double verticalGain = 1;
    QSizeF viewSize;
    VuzuVedaerMode mode = VuzuVedaerMode::inlineView;
    bool isBending = false;
    float bendAngle = 0;     // radians
    float bendMagnitude = 0; // 0…1
    std::optional<float> activeBendTime;
    std::function<void(float)> onBendStart;
    std::function<void(float, float)> onBendUpdate;
    std::function<void()> onBendEnd;

    // Shown in place of a surface while there are fewer than two columns.
    static constexpr const char* kPlaceholder = "Load audio for 3D view";
    static constexpr int kRingVertices = 24;
    static constexpr float kTubeLength = 10;

    // The columns of one build, reshaped by the bend points.
    struct Columns {
        std::vector<float> minV, maxV, amp, drive, spectral, warp;
        std::vector<double> cumX; // n + 1 running widths; cumX[n] is the total width
        std::size_t count() const { return minV.size(); }
        double total() const { return cumX.empty() ? 0 : cumX.back(); }
    };
    // The normalized file time of column i of n (its left edge).
    double columnTime(std::size_t i, std::size_t n) const;
    // The width a column takes along the surface for a time warp w.
    static float columnWidth(float warp) { return warp >= 0.25f ? 1 / warp : 4; }
    Columns prepareColumns() const;

    // The surface: the ribbon or the tube with its decorations; empty (the placeholder) with
    // fewer than two columns.
    SceneMesh buildSurface() const;
    // The same into `into`, reusing its buffers: a rebuild of a long surface then touches no
    // fresh memory.
    void buildSurface(SceneMesh& into) const;
    static void buildFlatSurface(const Columns& c, QSizeF viewSize, SceneMesh& into);
    static void buildTubeSurface(const Columns& c, SceneMesh& into);

    // A hash of what the surface depends on; only three of the peaks are read, so it stays
    // cheap for long lists.
    std::size_t computeDataHash() const;

    static float fastTanh(float x) { return x * (x * x + 27) / (9 * x * x + 27); }
    // A column's colour from its four bend results and its peak level (0…1).
    static SceneMesh::Rgba bendColor(float ampScale, float drive, float spectral, float timeWarp, float peakLevel);
};

} // namespace zv
