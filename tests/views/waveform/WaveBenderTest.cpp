// The three-dimensional wave bender: the surface geometry (ribbon and tube, bend shaping per
// column), the hash and rebuild throttle, the mapping of a hit on the tube to file time and
// the drag that bends, the software-rendered picture, and the editor's 3-D mode driven with
// the pointer and the "h" key.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <numbers>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/waveform/LoadedTone.h"
#include "views/main/KeyMonitor.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/scene/SceneLineRaster.h"
#include "views/scene/SceneRenderer.h"
#include "views/waveform/VuzuVedaerCoordinator.h"
#include "views/waveform/VuzuVedaerScene.h"
#include "views/waveform/VuzuVedaerView.h"
#include "views/waveform/WaveGeometry.h"
#include "views/waveform/WaveformArea.h"
#include "views/waveform/WaveformEditorView.h"
#include "views/waveform/WaveformToolbar.h"
#include "views/waveform/EditorButton.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

std::vector<std::pair<float, float>> sinePeaks(std::size_t n, float level = 0.5f)
{
    std::vector<std::pair<float, float>> p(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float v = level * (0.6f + 0.4f * std::sin(float(i) * 0.3f));
        p[i] = {-v, v};
    }
    return p;
}

VuzuVedaPoint bendAt(float t, float amp = 1, float drive = 1, float spectral = 1, float warp = 1)
{
    VuzuVedaPoint p;
    p.normalizedTime = t;
    p.amplitudeScale = amp;
    p.driveAmount = drive;
    p.spectralAlpha = spectral;
    p.timeWarpRate = warp;
    return p;
}

VuzuVedaerView viewOf(VuzuVedaerMode mode, std::size_t n, QSizeF size = {400, 200})
{
    VuzuVedaerView v;
    v.mode = mode;
    v.peaks = sinePeaks(n);
    v.viewSize = size;
    return v;
}

int colourDistance(QColor a, QColor b) { return test::distance(a, b); }

} // namespace

// ---- geometry ------------------------------------------------------------------------------

TEST(WaveBenderGeometry, VertexIndexAndLineCountsOfRibbonAndTube)
{
    struct Case {
        const char* name;
        VuzuVedaerMode mode;
        std::size_t n;
        std::size_t vertices, indices, lines;
    };
    using M = VuzuVedaerMode;
    const Case cases[] = {
        {"no columns: placeholder", M::inlineView, 0, 0, 0, 0},
        {"one column: placeholder", M::immersive, 1, 0, 0, 0},
        {"ribbon of two columns is one quad", M::inlineView, 2, 4, 6, 2},
        {"ribbon of 50", M::inlineView, 50, 100, 6 * 49, 2},
        {"tube of two columns is one segment", M::immersive, 2, 48, 144, 2 + 2},
        {"tube of 19: every ring outlined", M::immersive, 19, 24 * 19, 144 * 18, 2 + 19},
        {"tube of 40: every second ring", M::immersive, 40, 24 * 40, 144 * 39, 2 + 20},
        {"tube of 800", M::immersive, 800, 24 * 800, 144 * 799, 2 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SceneMesh m = viewOf(c.mode, c.n).buildSurface();
        EXPECT_EQ(m.positions.size(), c.vertices);
        EXPECT_EQ(m.normals.size(), c.vertices);
        EXPECT_EQ(m.colours.size(), c.vertices);
        EXPECT_EQ(m.triangles.size(), c.indices);
        EXPECT_EQ(m.lines.size(), c.lines);
        for (uint32_t i : m.triangles) ASSERT_LT(i, c.vertices);
        for (const auto& l : m.lines)
            for (uint32_t i : l.indices) ASSERT_LT(i, c.vertices);
    }
}

TEST(WaveBenderGeometry, BendPointsShapeTheirColumns)
{
    // Four columns at times 0, 0.25, 0.5 and 0.75 of a zoom-1 window, peaks ±0.2; one point
    // at 0.5 bends column 2 by exactly its values.
    struct Case {
        const char* name;
        VuzuVedaPoint point;
        float max2;  // column 2's shaped maximum
        double width2; // its width along the surface
    };
    const float tanhRatio = VuzuVedaerView::fastTanh(0.2f * 3) / VuzuVedaerView::fastTanh(3);
    const Case cases[] = {
        {"unbent", bendAt(0.5f), 0.2f, 1},
        {"amplitude doubles", bendAt(0.5f, 2), 0.4f, 1},
        {"amplitude clamps at full scale", bendAt(0.5f, 8), 1.0f, 1},
        {"drive lifts quiet values", bendAt(0.5f, 1, 3), tanhRatio, 1},
        {"drive at 1.01 does nothing", bendAt(0.5f, 1, 1.01f), 0.2f, 1},
        {"faster time warp narrows", bendAt(0.5f, 1, 1, 1, 2), 0.2f, 0.5},
        {"slow warp below 0.25 is four wide", bendAt(0.5f, 1, 1, 1, 0.2f), 0.2f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VuzuVedaerView v;
        v.peaks.assign(4, {-0.2f, 0.2f});
        v.bendPoints = {c.point};
        const auto cols = v.prepareColumns();
        EXPECT_NEAR(cols.maxV[2], c.max2, 1e-4);
        EXPECT_NEAR(cols.minV[2], -c.max2, 1e-4);
        EXPECT_NEAR(cols.cumX[3] - cols.cumX[2], c.width2, 1e-4);
        EXPECT_NEAR(cols.cumX[4], cols.cumX[2] + (cols.cumX[3] - cols.cumX[2]) + (cols.cumX[4] - cols.cumX[3]), 1e-9);
    }
    // A full-scale value stays full scale under any drive.
    VuzuVedaerView loud;
    loud.peaks.assign(4, {-1.0f, 1.0f});
    loud.bendPoints = {bendAt(0.5f, 1, 4)};
    EXPECT_NEAR(loud.prepareColumns().maxV[2], 1.0f, 1e-5);
    // A low spectral value blurs a spike towards its neighbours.
    VuzuVedaerView spike;
    spike.peaks = {{0, 0}, {0, 0}, {-0.8f, 0.8f}, {0, 0}, {0, 0}};
    const float sharp = spike.prepareColumns().maxV[2];
    spike.bendPoints = {bendAt(0.4f, 1, 1, 0)};
    EXPECT_FLOAT_EQ(sharp, 0.8f);
    EXPECT_LT(spike.prepareColumns().maxV[2], 0.5f);
}

TEST(WaveBenderGeometry, ColumnColours)
{
    const auto near = [](SceneMesh::Rgba a, SceneMesh::Rgba b) {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(a[std::size_t(i)] - b[std::size_t(i)]) > 1e-4f) return false;
        return true;
    };
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(1, 1, 1, 1, 0), {0.784f, 0.533f, 0.471f, 1}));
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(1, 1, 1, 1, 1), {0.855f, 0.659f, 0.596f, 1}));
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(3, 1, 1, 1, 0.5f), {1, 0.85f, 0.15f, 1})) << "amplitude is gold";
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(1, 1, 1, 2, 0.5f), {0.2f, 0.9f, 0.4f, 1})) << "time warp is green";
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(1, 1, 0, 1, 0.5f), {0.25f, 0.4f, 1, 1})) << "spectral is blue";
    EXPECT_TRUE(near(VuzuVedaerView::bendColor(1, 3, 1, 1, 0.5f), {1, 0.35f, 0.1f, 1})) << "drive is orange";
}

TEST(WaveBenderGeometry, TubeIsTenUnitsLongAndRibbonSpansTheView)
{
    const SceneMesh tube = viewOf(VuzuVedaerMode::immersive, 64).buildSurface();
    float lo = 1e9f, hi = -1e9f;
    for (const Vec3& p : tube.positions) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    // Ring 0 sits at x 0 and the last ring at the left edge of the last column.
    EXPECT_NEAR(lo, 0, 1.0);
    EXPECT_NEAR(hi, 10 * 63.0 / 64, 1.0);
    // The ribbon runs from the view's left edge to the last column's left edge.
    VuzuVedaerView full = viewOf(VuzuVedaerMode::inlineView, 2, {400, 200});
    full.peaks = {{-1, 1}, {-1, 1}};
    const SceneMesh ribbon = full.buildSurface();
    EXPECT_FLOAT_EQ(ribbon.positions[0].x, 0);
    EXPECT_FLOAT_EQ(ribbon.positions[2].x, 200);
    EXPECT_FLOAT_EQ(ribbon.positions[0].y, 100);
    EXPECT_FLOAT_EQ(ribbon.positions[1].y, -100);
}

TEST(WaveBenderGeometry, HashReadsThreePeaksAndEveryBendValue)
{
    const VuzuVedaerView base = viewOf(VuzuVedaerMode::immersive, 200);
    struct Case {
        const char* name;
        std::function<void(VuzuVedaerView&)> change;
        bool differs;
    };
    const Case cases[] = {
        {"an unsampled peak", [](VuzuVedaerView& v) { v.peaks[5].second = 0.9f; }, false},
        {"peak 0", [](VuzuVedaerView& v) { v.peaks[0].second = 0.9f; }, true},
        {"peak 10's minimum", [](VuzuVedaerView& v) { v.peaks[10].first = -0.9f; }, true},
        {"peak 100's minimum", [](VuzuVedaerView& v) { v.peaks[100].first = -0.9f; }, true},
        {"peak count", [](VuzuVedaerView& v) { v.peaks.pop_back(); }, true},
        {"zoom", [](VuzuVedaerView& v) { v.zoom = 2; }, true},
        {"bending", [](VuzuVedaerView& v) { v.isBending = true; }, true},
        {"a bend point's drive", [](VuzuVedaerView& v) { v.bendPoints = {bendAt(0.3f, 1, 2)}; }, true},
        {"the callbacks", [](VuzuVedaerView& v) { v.onBendEnd = [] {}; }, false},
    };
    for (const Case& c : cases) {
        VuzuVedaerView v = base;
        c.change(v);
        EXPECT_EQ(v.computeDataHash() != base.computeDataHash(), c.differs) << c.name;
    }
}

// ---- coordinator ---------------------------------------------------------------------------

TEST(WaveBenderCoordinator, HitXToTime)
{
    VuzuVedaerCoordinator c(VuzuVedaerMode::immersive);
    EXPECT_FLOAT_EQ(c.hitXToNormalizedTime(5), 0.5f) << "without columns the fraction is x / 10";
    VuzuVedaerView v = viewOf(VuzuVedaerMode::immersive, 10);
    v.zoom = 4;
    v.scroll = 1; // the window is 0.25 … 0.5
    c.update(v);
    ASSERT_TRUE(c.columnXPositions);
    ASSERT_EQ(c.columnXPositions->size(), 10u);
    EXPECT_FLOAT_EQ(c.visStartNorm, 0.25f);
    EXPECT_FLOAT_EQ(c.visDur, 0.25f);
    struct Case {
        float x, time;
    };
    const Case cases[] = {
        {0, 0.25f},                  // the left end
        {3, 0.25f + 0.3f * 0.25f},   // exactly on a left edge: that column
        {3.5f, 0.25f + 0.4f * 0.25f}, // inside a column: the next one's start
        {50, 0.25f + 0.9f * 0.25f},  // beyond the last edge: the last column
        {-3, 0.25f},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.hitXToNormalizedTime(k.x), k.time, 1e-5) << "x " << k.x;
    v.scroll = 3.9f; // the window runs past the file's end
    c.update(v);
    EXPECT_FLOAT_EQ(c.hitXToNormalizedTime(9.5f), 1.0f);
    // The inline coordinator keeps no columns.
    VuzuVedaerCoordinator flat(VuzuVedaerMode::inlineView);
    flat.update(viewOf(VuzuVedaerMode::inlineView, 10));
    EXPECT_FALSE(flat.columnXPositions);
}

TEST(WaveBenderCoordinator, RebuildThrottle)
{
    VuzuVedaerCoordinator c(VuzuVedaerMode::immersive);
    using R = VuzuVedaerCoordinator::Rebuild;
    struct Step {
        std::size_t hash;
        double now;
        R want;
        bool pending;
    };
    const Step steps[] = {
        {1, 1.0, R::now, false},     // first change after a long quiet
        {1, 1.001, R::none, false},  // same hash
        {2, 1.01, R::queue, true},   // too soon: queued
        {3, 1.02, R::none, true},    // one is pending: nothing more queued
        {4, 1.1, R::now, true},      // a full interval later: at once
    };
    for (const Step& s : steps) {
        EXPECT_EQ(c.throttle(s.hash, s.now), s.want) << "at " << s.now;
        EXPECT_EQ(c.pendingRebuild, s.pending) << "at " << s.now;
        EXPECT_EQ(c.lastDataHash, s.hash);
    }
    c.queuedRebuildRuns(1.2);
    EXPECT_FALSE(c.pendingRebuild);
    EXPECT_DOUBLE_EQ(c.lastRebuildTime, 1.2);
}

TEST(WaveBenderCoordinator, DragSendsStartUpdatesAndEnd)
{
    struct Case {
        const char* name;
        std::optional<float> startX;
        QPointF translation;
        double height;
        bool started, updated;
        float angle, magnitude;
    };
    const Case cases[] = {
        {"beside the tube: nothing", std::nullopt, {50, 0}, 200, false, false, 0, 0},
        {"shorter than three points: no update", 5.0f, {2, 2}, 200, true, false, 0, 0},
        {"right is angle 0", 5.0f, {50, 0}, 200, true, true, 0, 0.5f},
        {"down is π/2", 5.0f, {0, 40}, 200, true, true, kPi / 2, 0.4f},
        {"up is −π/2", 5.0f, {0, -40}, 200, true, true, -kPi / 2, 0.4f},
        {"half the height is full strength", 5.0f, {-300, 0}, 200, true, true, kPi, 1},
        {"a view under two points uses one", 5.0f, {0, 3}, 1, true, true, kPi / 2, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VuzuVedaerCoordinator c(VuzuVedaerMode::immersive);
        std::vector<std::string> calls;
        float angle = -9, magnitude = -9, start = -9;
        VuzuVedaerView v;
        v.onBendStart = [&](float t) { calls.push_back("start"), start = t; };
        v.onBendUpdate = [&](float a, float m) { calls.push_back("update"), angle = a, magnitude = m; };
        v.onBendEnd = [&] { calls.push_back("end"); };
        c.update(v);
        c.dragBegan(k.startX);
        c.dragChanged(k.translation, k.height);
        c.dragEnded();
        std::vector<std::string> want;
        if (k.started) want.push_back("start");
        if (k.updated) want.push_back("update");
        if (k.started) want.push_back("end");
        EXPECT_EQ(calls, want);
        if (k.started) {
            EXPECT_FLOAT_EQ(start, 0.5f);
        }
        if (k.updated) {
            EXPECT_NEAR(angle, k.angle, 1e-5);
            EXPECT_NEAR(magnitude, k.magnitude, 1e-5);
        }
        EXPECT_FALSE(c.panDidStart);
    }
}

// ---- scene ---------------------------------------------------------------------------------

namespace {

struct SceneFixture {
    double clock = 10;
    VuzuVedaerScene scene;
    explicit SceneFixture(VuzuVedaerMode mode) : scene(mode, [this] { return clock; }) {}
};

// The world position of a surface point.
Vec3 world(const VuzuVedaerScene& s, Vec3 local) { return s.surfaceTransform().point(local); }

} // namespace

TEST(WaveBenderScene, HitTimeHitRoundTripFromSeveralAngles)
{
    const QSizeF size(800, 500);
    SceneFixture f(VuzuVedaerMode::immersive);
    VuzuVedaerView v = viewOf(VuzuVedaerMode::immersive, 64, size);
    v.zoom = 2;
    v.scroll = 0.5f; // window 0.25 … 0.75
    v.bendPoints = {bendAt(0.4f, 1, 1, 1, 2)}; // uneven columns
    f.scene.setView(v);
    const SceneMesh& m = f.scene.surface();
    const auto& edges = *f.scene.coordinator().columnXPositions;
    struct Angle {
        const char* name;
        double spinSeconds;
        QPointF orbitDrag; // a drag beside the tube
    };
    int samples = 0, exact = 0;
    const Angle angles[] = {{"default", 0, {}}, {"spun", 20, {}}, {"orbited left", 0, {-80, 0}}, {"orbited up", 35, {0, 60}}};
    for (const Angle& a : angles) {
        SCOPED_TRACE(a.name);
        f.scene.advanceSpin(a.spinSeconds);
        if (!a.orbitDrag.isNull()) {
            f.scene.press({2, 2});
            f.scene.move(QPointF(2, 2) + a.orbitDrag, size);
            f.scene.release();
        }
        for (std::size_t k : {std::size_t(8), std::size_t(30), std::size_t(50)}) {
            // The middle of the segment between rings k and k + 1, on the side facing the eye.
            const Vec3 eye = f.scene.camera().position;
            int best = 0;
            float bestDot = -2;
            for (int j = 0; j < 24; ++j) {
                const uint32_t i = uint32_t(k * 24 + std::size_t(j));
                const Vec3 n = f.scene.surfaceTransform().direction(m.normals[i]).normalized();
                const float d = n.dot((eye - world(f.scene, m.positions[i])).normalized());
                if (d > bestDot) bestDot = d, best = j;
            }
            // A point inside triangle (K, L, K + 24), clear of its edges.
            const Vec3 a0 = m.positions[k * 24 + std::size_t(best)], a1 = m.positions[(k + 1) * 24 + std::size_t(best)];
            const Vec3 b0 = m.positions[k * 24 + std::size_t((best + 1) % 24)];
            const Vec3 local = a0 * 0.4f + b0 * 0.2f + a1 * 0.4f;
            QPointF screen;
            double depth = 0;
            ASSERT_TRUE(f.scene.camera().project(world(f.scene, local), size, screen, depth));
            const auto hit = f.scene.hitSurface(screen, size);
            ASSERT_TRUE(hit) << "column " << k;
            ++samples;
            if ((*hit - local).length() > 1e-3f) {
                // Another part of the tube lies in front: it must be nearer the eye.
                EXPECT_LT((world(f.scene, *hit) - eye).length(), (world(f.scene, local) - eye).length()) << "column " << k;
                continue;
            }
            ++exact;
            EXPECT_GT(hit->x, edges[k] - 1e-3f);
            EXPECT_LT(hit->x, edges[k + 1] + 1e-3f);
            // Inside column k the time is column k + 1's start.
            const float t = f.scene.coordinator().hitXToNormalizedTime(hit->x);
            EXPECT_NEAR(t, 0.25f + 0.5f * float(k + 1) / 64, 1e-4) << "column " << k;
        }
    }
    EXPECT_GE(exact, samples - 2) << "nearly every chosen point is in plain view";
    EXPECT_FALSE(f.scene.hitSurface({2, 2}, size)) << "the corner is beside the tube";
}

TEST(WaveBenderScene, RebuildsAreThrottledAndTheQueuedOneDrawsTheNewestData)
{
    SceneFixture f(VuzuVedaerMode::immersive);
    VuzuVedaerView v = viewOf(VuzuVedaerMode::immersive, 32);
    f.scene.setView(v);
    EXPECT_EQ(f.scene.rebuildCount(), 1) << "made on creation";
    f.clock = 20;
    v.verticalGain = 1.5;
    f.scene.setView(v);
    EXPECT_EQ(f.scene.rebuildCount(), 2) << "long after the last: at once";
    f.scene.setView(v);
    EXPECT_EQ(f.scene.rebuildCount(), 2) << "same data: nothing";
    f.clock = 20.01;
    v.verticalGain = 0.5;
    f.scene.setView(v);
    v.verticalGain = 0.25; // arrives while the rebuild waits
    f.scene.setView(v);
    EXPECT_EQ(f.scene.rebuildCount(), 2) << "within 1/30 s: queued";
    ASSERT_TRUE(waitFor([&] { return f.scene.rebuildCount() == 3; }));
    drainEvents();
    EXPECT_EQ(f.scene.rebuildCount(), 3) << "one queued rebuild for both changes";
    const SceneMesh newest = v.buildSurface();
    ASSERT_EQ(f.scene.surface().positions.size(), newest.positions.size());
    EXPECT_EQ(f.scene.surface().positions[100], newest.positions[100]) << "the queued rebuild drew the newest value";
    EXPECT_FALSE(f.scene.coordinator().pendingRebuild);
}

TEST(WaveBenderScene, InlineCameraFramesTheWholeRibbon)
{
    for (qreal dpr : {1.0, 2.0}) {
        SCOPED_TRACE(dpr);
        SceneFixture f(VuzuVedaerMode::inlineView);
        VuzuVedaerView v = viewOf(VuzuVedaerMode::inlineView, 100, {400, 200});
        v.peaks.assign(100, {-1.0f, 1.0f});
        f.scene.setView(v);
        EXPECT_DOUBLE_EQ(f.scene.camera().orthographicScale, 100);
        // The ribbon's corners land on the view's corners (its right end is the last column's left edge).
        const SceneMesh& m = f.scene.surface();
        const std::pair<Vec3, QPointF> corners[] = {{m.positions[0], {0, 0}}, {m.positions[1], {0, 200}},
                                                    {m.positions[198], {396, 0}}, {m.positions[199], {396, 200}}};
        for (const auto& [p, want] : corners) {
            QPointF at;
            double depth = 0;
            ASSERT_TRUE(f.scene.camera().project(p, {400, 200}, at, depth));
            EXPECT_NEAR(at.x(), want.x(), 0.01);
            EXPECT_NEAR(at.y(), want.y(), 0.01);
        }
        const QImage img = f.scene.render({400, 200}, dpr);
        EXPECT_EQ(img.size(), QSize(int(400 * dpr), int(200 * dpr)));
        int lit = 0;
        for (int x = 1; x < 399; x += 7)
            for (int y : {3, 100, 196}) lit += colourDistance(test::at(img, x, y), VuzuVedaerScene::background()) > 40;
        EXPECT_EQ(lit, 57 * 3) << "a full-scale ribbon fills the view";
    }
    SceneFixture tiny(VuzuVedaerMode::inlineView);
    tiny.scene.setView(viewOf(VuzuVedaerMode::inlineView, 10, {300, 0.5}));
    EXPECT_DOUBLE_EQ(tiny.scene.camera().orthographicScale, 0.5);
}

TEST(WaveBenderScene, TheNearerTriangleWinsWhateverTheOrderAndBrokenVerticesAreSkipped)
{
    // Seen head-on over 100 × 100 points: pixel (x, y) shows the world point (x, 50 − y).
    SceneCamera camera;
    camera.orthographic = true;
    camera.orthographicScale = 50;
    camera.zNear = 1;
    camera.zFar = 500;
    camera.position = {50, 0, 200};
    camera.target = {50, 0, 0};
    const SceneLight white{SceneLight::Kind::ambient, {1, 1, 1}, 1000, {}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SceneMesh m;
    m.positions = {{10, -40, 0}, {90, -40, 0}, {10, 40, 0},     // far, red
                   {30, -20, 10}, {90, -20, 10}, {90, 40, 10},  // near, green
                   {nan, 0, 0}, {1e30f, 0, 5}, {50, nan, 5}};   // broken
    m.normals.assign(m.positions.size(), {0, 0, 1});
    m.colours = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1},
                 {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}};
    const std::vector<uint32_t> far{0, 1, 2}, near{3, 4, 5}, broken{6, 7, 8};
    struct Case {
        const char* name;
        std::vector<std::vector<uint32_t>> order;
    } cases[] = {{"far first", {far, near, broken}}, {"near first", {broken, near, far}}};
    SceneRenderer renderer;
    for (const Case& c : cases) {
        m.triangles.clear();
        for (const auto& t : c.order) m.triangles.insert(m.triangles.end(), t.begin(), t.end());
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpr));
            QImage img(QSize(int(100 * dpr), int(100 * dpr)), QImage::Format_RGB32);
            img.setDevicePixelRatio(dpr);
            renderer.render(img, {100, 100}, m, {}, camera, std::span(&white, 1), Qt::black);
            const std::pair<QPointF, QColor> expected[] = {
                {{15, 80}, Qt::red},   // the far triangle alone
                {{45, 65}, Qt::green}, // both: the near one shows
                {{85, 20}, Qt::green}, // the near triangle alone
                {{5, 5}, Qt::black},   // neither
                {{20, 50}, Qt::red},   // the far triangle, left of the near one
            };
            for (const auto& [at, colour] : expected)
                EXPECT_LE(colourDistance(test::at(img, at.x(), at.y()), colour), 3) << at.x() << ", " << at.y();
        }
    }
}

TEST(WaveBenderScene, DecorationLinesComeOutAsThePaintersOwnLines)
{
    // One device pixel wide, the decoration raster draws the painter's antialiased line pixel for
    // pixel, over a varied background and where the line leaves the image; two pixels wide it
    // lays down the painter's amount of ink in the same place. Broken points draw nothing.
    struct Case {
        const char* name;
        QLineF line;
    } cases[] = {
        {"shallow", {10.3, 10.2, 50.7, 23.9}},
        {"steep, drawn upwards", {40.6, 60.1, 31.2, 5.4}},
        {"diagonal through pixel centres", {10.5, 10.5, 40.5, 40.5}},
        {"horizontal on a pixel edge", {5, 30, 60, 30}},
        {"shorter than a pixel", {20.2, 20.7, 20.6, 20.9}},
        {"of no length", {33.5, 12.5, 33.5, 12.5}},
        {"leaving the image on the right", {50.3, 40.2, 90.8, 55.1}},
        {"crossing from far outside", {-300.4, -120.6, 400.2, 180.3}},
    };
    const QColor colour = QColor::fromRgbF(0.9f, 0.7f, 0.5f, 0.7f);
    QImage ground(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ground.setPixel(x, y, qRgb(x * 4, y * 2, (x + y) % 256));
    const auto ink = [&](const QImage& img) {
        double sum = 0, cx = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const QRgb a = img.pixel(x, y), b = ground.pixel(x, y);
                const int d = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
                sum += d;
                cx += d * (x + y);
            }
        return std::pair{sum, sum > 0 ? cx / sum : 0.0};
    };
    for (const Case& c : cases)
        for (int width : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            QImage painted = ground.copy(), drawn = ground.copy();
            {
                QPainter p(&painted);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(colour, width));
                p.drawLine(c.line);
            }
            SceneLineRaster raster(drawn);
            raster.setColour(colour);
            raster.setWidth(float(width));
            raster.draw(float(c.line.x1()), float(c.line.y1()), float(c.line.x2()), float(c.line.y2()));
            raster.draw(std::numeric_limits<float>::quiet_NaN(), 3, 60, 60);
            raster.draw(3, 3, std::numeric_limits<float>::infinity(), 60);
            if (width == 1) {
                int worst = 0;
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) worst = std::max(worst, colourDistance(painted.pixelColor(x, y), drawn.pixelColor(x, y)));
                EXPECT_EQ(worst, 0);
            } else {
                const auto [want, wantAt] = ink(painted);
                const auto [got, gotAt] = ink(drawn);
                EXPECT_NEAR(got / want, 1, 0.25);
                EXPECT_NEAR(gotAt, wantAt, 1);
            }
        }
}

TEST(WaveBenderScene, PictureShowsTheTubeWhereTheProjectionPutsIt)
{
    const QSizeF size(640, 400);
    SceneFixture f(VuzuVedaerMode::immersive);
    f.scene.setView(viewOf(VuzuVedaerMode::immersive, 128, size));
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = f.scene.render(size, dpr);
        const SceneMesh& m = f.scene.surface();
        int onTube = 0, checked = 0;
        for (std::size_t k = 10; k < 120; k += 11) {
            // The middle of ring k's front: the mean of its vertices facing the camera.
            Vec3 centre;
            for (int j = 0; j < 24; ++j) centre += m.positions[k * 24 + std::size_t(j)] * (1.0f / 24);
            QPointF at;
            double depth = 0;
            ASSERT_TRUE(f.scene.camera().project(world(f.scene, centre), size, at, depth));
            ++checked;
            onTube += colourDistance(test::at(img, at.x(), at.y()), VuzuVedaerScene::background()) > 30;
        }
        EXPECT_EQ(onTube, checked) << "at " << dpr;
        EXPECT_LT(colourDistance(test::at(img, 3, 3), VuzuVedaerScene::background()), 3) << "a corner is background";
    }
    // Without columns: the placeholder, and nothing to hit.
    SceneFixture empty(VuzuVedaerMode::immersive);
    empty.scene.setView(viewOf(VuzuVedaerMode::immersive, 1, size));
    EXPECT_TRUE(empty.scene.surface().empty());
    EXPECT_FALSE(empty.scene.hitSurface({320, 200}, size));
    const QImage text = test::paintImage(size, 1, [&](QPainter& p) { empty.scene.paint(p, QRectF(QPointF(), size)); });
    EXPECT_GT(colourDistance(text.pixelColor(320, 200), VuzuVedaerScene::background()) +
                  colourDistance(text.pixelColor(300, 200), VuzuVedaerScene::background()) +
                  colourDistance(text.pixelColor(340, 199), VuzuVedaerScene::background()),
              0);
}

TEST(WaveBenderScene, SpinAndBendHighlight)
{
    SceneFixture f(VuzuVedaerMode::immersive);
    VuzuVedaerView v = viewOf(VuzuVedaerMode::immersive, 32);
    f.scene.setView(v);
    f.scene.advanceSpin(30);
    EXPECT_NEAR(f.scene.spinAngle(), kPi / 2, 1e-6) << "a quarter turn in 30 s when idle";
    v.isBending = true;
    v.bendMagnitude = 0.005f;
    f.scene.setView(v);
    EXPECT_FALSE(f.scene.highlight().active) << "too weak to show";
    f.scene.advanceSpin(7.5);
    EXPECT_NEAR(f.scene.spinAngle(), kPi / 2 + kPi / 2, 1e-5) << "bending turns four times faster";
    v.bendMagnitude = 0.8f;
    v.bendAngle = kPi / 2;
    v.zoom = 2;
    v.scroll = 0.5f;
    v.activeBendTime = 0.5f;
    f.scene.setView(v);
    EXPECT_TRUE(f.scene.highlight().active);
    EXPECT_NEAR(f.scene.highlight().x, 0, 1e-5) << "the middle of the window is the tube's middle";
    EXPECT_EQ(f.scene.lights().size(), 5u) << "the bend light joins";
    v.activeBendTime = 0.75f;
    f.scene.setView(v);
    EXPECT_NEAR(f.scene.highlight().x, 5, 1e-5);
    v.isBending = false;
    f.scene.setView(v);
    EXPECT_FALSE(f.scene.highlight().active);
    EXPECT_EQ(f.scene.lights().size(), 4u);
}

// ---- the editor's 3-D mode -----------------------------------------------------------------

class WaveBenderEditorTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        view = std::make_unique<WaveformEditorView>(state, Binding<std::string>::constant("mixer"), Binding<bool>::constant(false));
        view->resize(1000, 480);
        view->show();
        drainEvents();
        // A 440 Hz tone under a slow swell: a tube that narrows and widens.
        test::loadTone(state, 2.0, [](uint64_t f) {
            return 0.6f * float(std::sin(2 * std::numbers::pi * 440.0 * double(f) / 48000.0) *
                                (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 1.5 * double(f) / 48000.0)));
        });
    }
    void TearDown() override
    {
        view.reset();
        if (state.engine.get()) state.engine.get()->stop();
        ThemeTest::TearDown();
    }
    WaveformArea& area() { return *view->area(); }
    // A point of the area over the tube's middle ring, facing the camera.
    QPointF overTube()
    {
        VuzuVedaerScene& s = *area().scene();
        const SceneMesh& m = s.surface();
        const std::size_t ring = m.positions.size() / 24 / 2;
        Vec3 centre;
        for (int j = 0; j < 24; ++j) centre += m.positions[ring * 24 + std::size_t(j)] * (1.0f / 24);
        QPointF at;
        double depth = 0;
        s.camera().project(s.surfaceTransform().point(centre), area().size(), at, depth);
        return at;
    }
    void drag(QPointF from, QPointF to)
    {
        QTest::mousePress(&area(), Qt::LeftButton, {}, from.toPoint());
        for (int i = 1; i <= 4; ++i) {
            const QPointF at = from + (to - from) * (i / 4.0);
            QMouseEvent e(QEvent::MouseMove, at, area().mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&area(), &e);
        }
        QTest::mouseRelease(&area(), Qt::LeftButton, {}, to.toPoint());
        drainEvents();
    }
    EngineState state;
    std::unique_ptr<WaveformEditorView> view;
};

TEST_F(WaveBenderEditorTest, ModeControlShowsTheTubeAndADragBendsIt)
{
    QTest::mouseClick(view->toolbar()->modeButton(4), Qt::LeftButton);
    drainEvents();
    ASSERT_EQ(state.viewMode.get(), WaveformViewMode::threeD);
    ASSERT_NE(area().scene(), nullptr);
    VuzuVedaerScene& s = *area().scene();
    EXPECT_EQ(s.view().peaks.size(), 800u) << "two seconds at 48 kHz ask for the most columns";
    EXPECT_TRUE(s.animating());
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = test::renderWidget(area(), dpr);
        const QPointF at = overTube();
        EXPECT_GT(colourDistance(test::at(img, at.x(), at.y()), VuzuVedaerScene::background()), 30) << dpr;
    }

    // A drag downwards on the tube raises the amplitude of a new point there.
    const QPointF start = overTube();
    const auto undoBefore = state.bendUndoStack.size();
    drag(start, start + QPointF(0, area().height() * 0.6));
    ASSERT_EQ(state.vuzuVedaPoints.get().size(), 1u);
    const VuzuVedaPoint& p = state.vuzuVedaPoints.get()[0];
    EXPECT_NEAR(p.normalizedTime, 0.5, 0.02);
    EXPECT_NEAR(p.amplitudeScale, 4, 1e-3);
    EXPECT_FLOAT_EQ(p.driveAmount, 1);
    EXPECT_EQ(state.bendUndoStack.size(), undoBefore + 1);
    EXPECT_FALSE(view->editorState().isBending);
    EXPECT_FALSE(view->editorState().activeBendPointId);

    // A second drag starting at the same place reshapes that point: to the right, faster.
    drag(overTube(), overTube() + QPointF(area().height() / 4.0 + 0.5, 0));
    ASSERT_EQ(state.vuzuVedaPoints.get().size(), 1u);
    EXPECT_NEAR(state.vuzuVedaPoints.get()[0].timeWarpRate, 2.5, 0.02);
    EXPECT_NEAR(state.vuzuVedaPoints.get()[0].amplitudeScale, 4, 1e-3);

    // Beside the tube the drag orbits the camera and bends nothing; "h" brings it back.
    const Vec3 home = s.camera().position;
    drag({4, area().height() - 4.0}, {120, area().height() - 60.0});
    EXPECT_EQ(state.vuzuVedaPoints.get().size(), 1u);
    EXPECT_GT((s.camera().position - home).length(), 0.5f);
    KeyInput shiftH;
    shiftH.characters = QStringLiteral("H");
    shiftH.shift = true;
    EXPECT_FALSE(view->handleKey(shiftH)) << "H passes on";
    KeyInput h;
    h.characters = QStringLiteral("h");
    EXPECT_TRUE(view->handleKey(h));
    EXPECT_TRUE(waitFor([&] { return (s.camera().position - home).length() < 1e-4f; }));

    // Leaving the mode stops the turning.
    QTest::mouseClick(view->toolbar()->modeButton(0), Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(s.animating());
    EXPECT_FALSE(view->handleKey(h)) << "outside the 3-D mode h is not taken";
}

TEST_F(WaveBenderEditorTest, TheWaveformModeShowsTheRibbonHeadOn)
{
    state.viewMode = WaveformViewMode::waveform;
    drainEvents();
    ASSERT_NE(area().ribbon(), nullptr);
    EXPECT_EQ(area().scene(), nullptr) << "the tube is made only for the 3-D mode";
    const VuzuVedaerView& v = area().ribbon()->view();
    EXPECT_EQ(v.mode, VuzuVedaerMode::inlineView);
    EXPECT_EQ(v.peaks.size(), 300u) << "two seconds at 48 kHz ask for the ribbon's most columns";
    EXPECT_EQ(v.viewSize, QSizeF(area().size()));
    EXPECT_FALSE(v.isBending);
    EXPECT_FALSE(v.onBendStart || v.onBendUpdate || v.onBendEnd) << "the ribbon takes no bends";
    EXPECT_FALSE(area().ribbon()->animating());

    // Zoomed in, the window's peaks follow; a bend point reaches the ribbon.
    state.setZoom(4);
    VuzuVedaPoint p;
    p.normalizedTime = 0.1f;
    p.amplitudeScale = 2;
    state.vuzuVedaPoints = std::vector<VuzuVedaPoint>{p};
    drainEvents();
    EXPECT_EQ(area().ribbon()->view().peaks.size(), 187u) << "24,000 samples in 128-sample columns";
    EXPECT_EQ(area().ribbon()->view().bendPoints.size(), 1u);
    EXPECT_FLOAT_EQ(area().ribbon()->view().zoom, 4);
    // A change right after another is rebuilt a moment later, from the newest value.
    EXPECT_TRUE(waitFor([&] { return area().ribbon()->surface().positions.size() == 2 * 187u; }));

    // The ribbon is drawn across the middle of the area, in both pixel ratios.
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = test::renderWidget(area(), dpr);
        int lit = 0;
        for (int x = 100; x < area().width() - 100; x += 50)
            lit += colourDistance(test::at(img, x, area().height() / 2.0), VuzuVedaerScene::background()) > 30;
        EXPECT_GE(lit, 10) << dpr;
    }
}

TEST_F(WaveBenderEditorTest, WithoutASourceTheTubeIsAPlaceholder)
{
    // No file in the editor: nothing to draw or bend.
    state.engine.get()->releaseLoadedAudio(nullptr);
    state.tracks = std::vector<TrackState>{};
    state.viewMode = WaveformViewMode::threeD;
    drainEvents();
    ASSERT_NE(area().scene(), nullptr);
    EXPECT_TRUE(area().scene()->view().peaks.empty());
    EXPECT_TRUE(area().scene()->surface().empty());
    drag({500, 200}, {500, 300});
    EXPECT_TRUE(state.vuzuVedaPoints.get().empty());
}
