// The editor's arithmetic: position mapping, samples per pixel, the follow rule, the ruler and
// grid, statistics texts, the bend weights and their effect on a point, the bend texts, the
// toolbar texts and the keys.
#include <gtest/gtest.h>

#include <cmath>

#include "state/EngineState.h"
#include "support/TempHome.h"
#include "views/waveform/BendMath.h"
#include "views/waveform/BendSlider.h"
#include "views/waveform/EditorKeys.h"
#include "views/waveform/ScrollZoom.h"
#include "views/waveform/ToolbarTexts.h"
#include "views/waveform/WaveGeometry.h"

using namespace zv;

TEST(WaveGeometry, MapsPositionsToPointsAndBackAtAnyZoomScrollAndWidth)
{
    struct Case {
        double width, zoom, scroll, p, x;
    } cases[] = {
        {1000, 1, 0, 0.5, 500},  {1000, 4, 2, 0.5, 0},    {1000, 4, 2, 0.75, 1000}, {640, 10, 3, 0.35, 320},
        {800, 0.5, 0, 1.0, 400}, {1200, 2, 0.5, 0.5, 600}, {1, 10000, 9999, 1.0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(WaveGeometry::xOf(c.p, c.width, c.zoom, c.scroll), c.x, 1e-6) << c.width << " " << c.zoom;
        EXPECT_NEAR(WaveGeometry::positionAt(c.x, c.width, c.zoom, c.scroll), c.p, 1e-9) << c.width << " " << c.zoom;
    }
    EXPECT_EQ(WaveGeometry::positionAt(-50, 1000, 1, 0), 0) << "limited to the file";
    EXPECT_EQ(WaveGeometry::positionAt(5000, 1000, 1, 0), 1);
    EXPECT_EQ(WaveGeometry::positionAt(100, 0, 1, 0), 0) << "no width";
}

TEST(WaveGeometry, SamplesPerPixelGuardsMissingRateDurationAndWidth)
{
    struct Case {
        double duration;
        uint32_t rate;
        double width, zoom;
        int64_t spp;
    } cases[] = {
        {10, 48000, 1000, 1, 480}, {10, 48000, 1000, 4, 120}, {10, 0, 1000, 1, 0},     {0, 48000, 1000, 1, 0},
        {-1, 48000, 1000, 1, 0},   {10, 48000, 0, 1, 600},    {10, 48000, -5, 1, 600}, {10, 48000, 0.5, 1, 480000},
        {0.001, 48000, 1000, 1, 1}, {10, 48000, 1000, 10000, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveGeometry::samplesPerPixel(c.duration, c.rate, c.width, c.zoom), c.spp)
            << c.duration << " s at " << c.rate << ", width " << c.width << ", zoom " << c.zoom;
}

TEST(WaveGeometry, ThePlayheadIsFollowedOnlyWhenItLeavesNinetyPercentOfTheView)
{
    // 10 s at 48 kHz; positions as fractions of the file.
    const auto at = [](double f) { return uint64_t(f * 480000); };
    EXPECT_FALSE(WaveGeometry::followScroll(true, 2, 0, at(0.44), 48000, 10)) << "inside the first 90 %";
    const auto s = WaveGeometry::followScroll(true, 2, 0, at(0.46), 48000, 10);
    ASSERT_TRUE(s);
    EXPECT_NEAR(*s, 0.42, 1e-4) << "2 × 0.46 − 0.5 puts the playhead in the middle";
    EXPECT_FALSE(WaveGeometry::followScroll(true, 1, 0, at(0.95), 48000, 10)) << "zoom 1 never scrolls";
    EXPECT_FALSE(WaveGeometry::followScroll(false, 2, 0, at(0.95), 48000, 10)) << "stopped";
    EXPECT_FALSE(WaveGeometry::followScroll(true, 2, 0, at(0.95), 0, 10)) << "no rate";
    const auto before = WaveGeometry::followScroll(true, 4, 2, at(0.1), 48000, 10);
    ASSERT_TRUE(before) << "behind the window";
    EXPECT_EQ(*before, 0.0f);
}

TEST(WaveGeometry, RulerTicksLabelsAndTheLevelGrid)
{
    const auto ticks = WaveGeometry::rulerTicks(10, 1, 0, 1000);
    ASSERT_EQ(ticks.size(), 11u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_NEAR(ticks[i].x, 100.0 * i, 1e-9);
        EXPECT_EQ(ticks[i].major, i == 0 || i == 5 || i == 10) << i;
    }
    EXPECT_LT(ticks.size(), WaveGeometry::kLabelAllBelow) << "eleven ticks all carry labels";
    EXPECT_TRUE(WaveGeometry::rulerTicks(0, 1, 0, 1000).empty());
    EXPECT_TRUE(WaveGeometry::rulerTicks(10, 1, 0, 0).empty());
    EXPECT_LT(WaveGeometry::rulerTicks(600, 10000, 5000, 1600).size(), 40u) << "sample-level zoom stays bounded";

    const std::pair<double, const char*> labels[] = {{0, "0"}, {0.25, "250ms"}, {2.5, "2.5s"}, {12, "12s"}, {75, "1:15"}, {600, "10:00"}};
    for (const auto& [t, text] : labels) EXPECT_EQ(WaveGeometry::formatRulerTime(t), text);

    const auto grid = WaveGeometry::dbGridLines(220);
    ASSERT_EQ(grid.size(), 9u);
    EXPECT_DOUBLE_EQ(grid[0].y, 20);
    EXPECT_EQ(grid[0].label, "0");
    EXPECT_DOUBLE_EQ(grid[0].opacity, 0.12);
    EXPECT_NEAR(grid[1].y + grid[2].y, 20 + 220, 1e-9) << "a level and its mirror";
    EXPECT_TRUE(grid[2].label.isEmpty());
    EXPECT_DOUBLE_EQ(grid.back().opacity, 0.03);
    EXPECT_TRUE(WaveGeometry::dbGridLines(0).empty());
}

TEST(WaveGeometry, StatisticsAndTheirTexts)
{
    EXPECT_FALSE(WaveGeometry::waveStats({}));
    const std::vector<float> silence(64, 0.0f);
    EXPECT_FALSE(WaveGeometry::waveStats(silence));
    const std::vector<float> square{0.5f, -0.5f, 0.5f, -0.5f};
    const auto s = WaveGeometry::waveStats(square);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->peakDb, -6.02, 0.01);
    EXPECT_NEAR(s->crest, 0, 1e-6);
    const std::pair<double, const char*> levels[] = {{-3.04, "-3.0 dB"}, {-99.96, "-100.0 dB"}, {-100, "-inf dB"}, {-140, "-inf dB"}};
    for (const auto& [db, text] : levels) EXPECT_EQ(WaveGeometry::levelText(db), text);
    const std::pair<double, const char*> durations[] = {{75.5, "1:15.500"}, {5, "0:05.000"}, {0, "0:00.000"}};
    for (const auto& [d, text] : durations) EXPECT_EQ(WaveGeometry::formatDuration(d), text);
}

TEST(WaveGeometry, TheVisibleWindowNeverRunsBackwards)
{
    const auto w = WaveGeometry::visibleFrames(1000, 4, 1);
    EXPECT_EQ(w.start, 250u);
    EXPECT_EQ(w.end, 500u);
    const auto past = WaveGeometry::visibleFrames(1000, 2, 7);
    EXPECT_LE(past.start, past.end);
    EXPECT_LE(past.end, 1000u);
}

TEST(BendMath, DragAnglesGiveTheWeightsOfTheirTwoNeighbouringAxes)
{
    const float pi = 3.14159265f;
    struct Case {
        float angle, amp, spd, drv, spect;
    } cases[] = {
        {pi / 2, 1, 0, 0, 0},          {0, 0, 1, 0, 0},          {-pi / 2, 0, 0, 1, 0},
        {pi, 0, 0, 0, 1},              {-pi, 0, 0, 0, 1},        {pi / 4, 0.5f, 0.5f, 0, 0},
        {3 * pi / 4, 0.5f, 0, 0, 0.5f}, {-pi / 4, 0, 0.5f, 0.5f, 0}, {-3 * pi / 4, 0, 0, 0.5f, 0.5f},
        {pi / 6, 0.25f, 0.75f, 0, 0},  {5 * pi / 2, 1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto w = BendMath::bendWeights(c.angle);
        EXPECT_NEAR(w.amp, c.amp, 1e-5) << c.angle;
        EXPECT_NEAR(w.spd, c.spd, 1e-5) << c.angle;
        EXPECT_NEAR(w.drv, c.drv, 1e-5) << c.angle;
        EXPECT_NEAR(w.spect, c.spect, 1e-5) << c.angle;
        EXPECT_NEAR(w.amp + w.spd + w.drv + w.spect, 1, 1e-5) << c.angle;
    }
    const auto nan = BendMath::bendWeights(std::nanf(""));
    EXPECT_EQ(nan.amp + nan.spd + nan.drv + nan.spect, 0) << "a bad angle bends nothing";
}

TEST(BendMath, AFullDragSetsEachDimensionWithinItsLimits)
{
    const float pi = 3.14159265f;
    struct Case {
        float angle, magnitude, amp, warp, drive, spectral;
    } cases[] = {
        {pi / 2, 1, 4, 1, 1, 1},  {0, 1, 1, 4, 1, 1},         {-pi / 2, 1, 1, 1, 5, 1},
        {pi, 1, 1, 1, 1, 0},      {pi / 4, 1, 2.5f, 2.5f, 1, 1}, {3 * pi / 4, 1, 2.5f, 1, 1, 0},
        {pi / 2, 0.5f, 2.5f, 1, 1, 1}, {pi / 2, 7, 4, 1, 1, 1},
    };
    for (const auto& c : cases) {
        VuzuVedaPoint p;
        BendMath::apply(p, {1, 1, 1, 1}, c.angle, c.magnitude);
        EXPECT_NEAR(p.amplitudeScale, c.amp, 1e-5) << c.angle;
        EXPECT_NEAR(p.timeWarpRate, c.warp, 1e-5) << c.angle;
        EXPECT_NEAR(p.driveAmount, c.drive, 1e-5) << c.angle;
        EXPECT_NEAR(p.spectralAlpha, c.spectral, 1e-5) << c.angle;
    }
}

TEST(BendMath, TextsAndColours)
{
    auto point = [](float a, float d, float s, float w) {
        VuzuVedaPoint p;
        p.amplitudeScale = a;
        p.driveAmount = d;
        p.spectralAlpha = s;
        p.timeWarpRate = w;
        return p;
    };
    const std::pair<VuzuVedaPoint, const char*> texts[] = {
        {point(1, 1, 1, 1), "Neutral"},         {point(1.005f, 1, 1, 0.995f), "Neutral"},
        {point(1.5f, 1, 1, 0.5f), "Amp: 1.50x"}, {point(1, 1, 0.5f, 1.5f), "Filter: 50%"},
        {point(1, 3, 1, 1), "Drive: 3.0x"},     {point(1, 1, 1, 2), "Speed: 2.00x"},
    };
    for (const auto& [p, text] : texts) EXPECT_EQ(BendMath::formatBendValue(p), text);

    auto near = [](QColor c, double r, double g, double b) {
        return std::fabs(c.redF() - r) < 0.003 && std::fabs(c.greenF() - g) < 0.003 && std::fabs(c.blueF() - b) < 0.003;
    };
    EXPECT_TRUE(near(BendMath::copperColor(0), 0.784, 0.533, 0.471));
    EXPECT_TRUE(near(BendMath::copperColor(0.7), 0.855, 0.659, 0.596));
    EXPECT_TRUE(near(BendMath::copperColor(1), 1.0, 0.922, 0.749));
    EXPECT_TRUE(near(BendMath::bendTintedColor(point(1, 1, 1, 1)), 0.855, 0.659, 0.596)) << "a neutral point is copper";
    EXPECT_TRUE(near(BendMath::blendColor(3 * 3.14159265f / 4), 0.625, 0.625, 0.575)) << "up-left blends gold and blue";
    EXPECT_EQ(BendMath::blendColor(std::nanf("")), QColor(Qt::white));
}

TEST(BendSlider, SnapsToItsStepAndGuardsANarrowTrackOrAZeroStep)
{
    struct Case {
        double x, width, lower, upper, step, value;
    } cases[] = {
        {0, 108, 0, 2, 0.25, 0},   {108, 108, 0, 2, 0.25, 2}, {4 + 100 * 0.1875, 108, 0, 2, 0.25, 0.5},
        {108, 108, 0, 1, 0.4, 1},  {54, 108, 1, 1, 0.1, 1},   {30, 60, -24, 24, 0.1, 0},
        {5, 7, -24, 24, 0.1, -24}, {5, 8, -24, 24, 0.1, -24}, {30, 60, 0.25, 4, 0, 0.25},
        {30, 60, 0.25, 4, -1, 0.25},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(BendSlider::valueAt(c.x, c.width, c.lower, c.upper, c.step), c.value, 1e-9)
            << "x " << c.x << " width " << c.width << " step " << c.step;
}

TEST(ToolbarTexts, FormatZoomGainPitchAndInstrumentTexts)
{
    EXPECT_EQ(ToolbarTexts::fileMetadata(48000, 2, 75.5), QString::fromUtf8("48 kHz · Stereo · 1:15.500"));
    EXPECT_EQ(ToolbarTexts::fileMetadata(44100, 6, 5), QString::fromUtf8("44.1 kHz · 6ch · 0:05.000"));
    EXPECT_EQ(ToolbarTexts::fileMetadata(0, 0, 5), "0:05.000");
    EXPECT_EQ(ToolbarTexts::zoomReadout(true, 96, 12), "12x 96 smp/px");
    EXPECT_EQ(ToolbarTexts::zoomReadout(true, 2048, 9.5f), "9.5x 2.0k smp/px");
    EXPECT_EQ(ToolbarTexts::zoomReadout(false, 0, 1), "1.0x");
    EXPECT_EQ(ToolbarTexts::gainText(10), "20dB");
    EXPECT_EQ(ToolbarTexts::gainText(1), "1x");
    EXPECT_EQ(ToolbarTexts::gainText(0.5f), "0.5x");
    EXPECT_EQ(ToolbarTexts::pitchText(2), "+2.0st");
    EXPECT_EQ(ToolbarTexts::pitchText(0), "0.0st");
    EXPECT_EQ(ToolbarTexts::pitchText(-3.5), "-3.5st");
    EXPECT_EQ(ToolbarTexts::rateText(1), "1.00x");
    EXPECT_EQ(ToolbarTexts::instrumentLabel(ForthInstrument::metronome), "Metro");
    EXPECT_EQ(ToolbarTexts::instrumentTabId(ForthInstrument::metronome), "audio-library");
    using C = InstrumentMode::Case;
    for (const auto& item : ToolbarTexts::switcherItems) {
        EXPECT_EQ(ToolbarTexts::instrumentIsActive(item.tabId, ForthInstrument::choir, C::arp), std::string(item.tabId) == "choir");
        EXPECT_EQ(ToolbarTexts::instrumentIsActive(item.tabId, ForthInstrument::voice, C::arp), std::string(item.tabId) == "voice");
    }
    EXPECT_FALSE(ToolbarTexts::instrumentIsActive("synth", ForthInstrument::synth, C::synth)) << "MAKER is never active";
    EXPECT_TRUE(ToolbarTexts::instrumentIsActive("fiber", ForthInstrument::none, C::fiber));
}

namespace {
struct KeyCase {
    const char* name;
    QString characters;
    int key;
    bool command, option, textEntry;
    float zoomBefore, scrollBefore;
    bool used;
    float zoom, scroll, gain;
    int guideToggles;
};
} // namespace

TEST(EditorKeys, BindingsTable)
{
    const KeyCase cases[] = {
        {"= zooms in", "=", '=', false, false, false, 2, 0, true, 2.5f, 0, 3, 0},
        {"+ zooms in", "+", '+', false, false, false, 2, 0, true, 2.5f, 0, 3, 0},
        {"Ctrl = zooms in", "=", '=', true, false, false, 2, 0, true, 2.5f, 0, 3, 0},
        {"+ stops at 10000", "+", '+', false, false, false, 10000, 0, true, 10000, 0, 3, 0},
        {"- zooms out", "-", '-', false, false, false, 2.5f, 0, true, 2, 0, 3, 0},
        {"- stops at 0.1", "-", '-', false, false, false, 0.1f, 0, true, 0.1f, 0, 3, 0},
        {"zooming out keeps the window in the file", "-", '-', false, false, false, 4, 3, true, 3.2f, 2.2f, 3, 0},
        {"0 fits", "0", '0', false, false, false, 4, 2, true, 1, 0, 1, 0},
        {"Alt 0 resets the gain only", "0", '0', false, true, false, 4, 2, true, 4, 2, 1, 0},
        {"Ctrl 0 is the window's", "0", '0', true, false, false, 4, 2, false, 4, 2, 3, 0},
        {"? toggles the guide", "?", '?', false, false, false, 4, 2, true, 4, 2, 3, 1},
        {"Right scrolls", "", Qt::Key_Right, false, false, false, 4, 2, true, 4, 2.05f, 3, 0},
        {"Right stops at zoom - 1", "", Qt::Key_Right, false, false, false, 4, 2.98f, true, 4, 3, 3, 0},
        {"Left stops at 0", "", Qt::Key_Left, false, false, false, 4, 0.02f, true, 4, 0, 3, 0},
        {"arrows at zoom 1 are the window's", "", Qt::Key_Right, false, false, false, 1, 0, false, 1, 0, 3, 0},
        {"Ctrl arrows are the window's", "", Qt::Key_Left, true, false, false, 4, 2, false, 4, 2, 3, 0},
        {"Home", "", Qt::Key_Home, false, false, false, 4, 2, true, 4, 0, 3, 0},
        {"other keys pass", "a", 'A', false, false, false, 4, 2, false, 4, 2, 3, 0},
        {"no characters pass", "", Qt::Key_F5, false, false, false, 4, 2, false, 4, 2, 3, 0},
        {"a text field keeps its keys", "=", '=', false, false, true, 2, 0, false, 2, 0, 3, 0},
    };
    test::TempHome home;
    for (const auto& c : cases) {
        EngineState e;
        e.loadedFileName = std::optional<std::string>("take.wav");
        e.loadedDuration = 10.0;
        e.setZoom(c.zoomBefore);
        e.setScrollOffset(c.scrollBefore);
        e.verticalGain = 3.0f;
        int toggles = 0;
        KeyInput k;
        k.characters = c.characters;
        k.key = c.key;
        k.command = c.command;
        k.option = c.option;
        k.textEntry = c.textEntry;
        EXPECT_EQ(EditorKeys::handle(k, e, [&] { ++toggles; }), c.used) << c.name;
        EXPECT_NEAR(e.zoom, c.zoom, 1e-4) << c.name;
        EXPECT_NEAR(e.scrollOffset, c.scroll, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(e.verticalGain, c.gain) << c.name;
        EXPECT_EQ(toggles, c.guideToggles) << c.name;
    }
}

TEST(ScrollZoom, GesturesActOnTheViewRangeAndTheBends)
{
    test::TempHome home;
    EngineState e;
    e.setZoom(1);
    ScrollZoom::scroll(e, -300);
    EXPECT_EQ(e.scrollOffset, 0.0f) << "nothing to scroll at zoom 1";
    e.setZoom(4);
    ScrollZoom::scroll(e, -0.1);
    EXPECT_EQ(e.scrollOffset, 0.0f) << "a tiny delta does nothing";
    ScrollZoom::scroll(e, -500);
    EXPECT_NEAR(e.scrollOffset, 0.5, 1e-6);
    ScrollZoom::scroll(e, -1e6);
    EXPECT_NEAR(e.scrollOffset, 3, 1e-6) << "limited to zoom - 1";

    e.verticalGain = 1.0f;
    for (int i = 0; i < 40; ++i) ScrollZoom::verticalGainStep(e, true);
    EXPECT_FLOAT_EQ(e.verticalGain, 20);
    for (int i = 0; i < 40; ++i) ScrollZoom::verticalGainStep(e, false);
    EXPECT_FLOAT_EQ(e.verticalGain, 0.5);

    e.setZoom(2);
    e.setScrollOffset(0.5);
    ScrollZoom::magnify(e, 1, 0.5); // the file position under the middle stays there
    EXPECT_FLOAT_EQ(e.zoom, 4);
    EXPECT_NEAR(e.scrollOffset, 1.5, 1e-6);
    ScrollZoom::magnify(e, 1e9, 0.5);
    EXPECT_FLOAT_EQ(e.zoom, 10000);

    ScrollZoom::smartMagnify(e);
    EXPECT_FLOAT_EQ(e.zoom, 1) << "no bends: the whole file";
    VuzuVedaPoint p;
    p.normalizedTime = 0.5f;
    e.vuzuVedaPoints = {p};
    ScrollZoom::smartMagnify(e);
    EXPECT_NEAR(e.zoom, 10, 1e-4);
    EXPECT_NEAR(e.scrollOffset, 4.5, 1e-4);

    ScrollZoom::rotate(e, 100);
    EXPECT_NEAR(e.vuzuVedaPoints.get()[0].spectralAlpha, 0.7, 1e-5);
    ScrollZoom::rotate(e, -1000);
    EXPECT_FLOAT_EQ(e.vuzuVedaPoints.get()[0].spectralAlpha, 1);
    EXPECT_TRUE(e.bendUndoStack.empty()) << "rotation records no undo step";

    e.setZoom(1);
    e.setScrollOffset(0);
    EXPECT_EQ(ScrollZoom::menuPoint(e, 505, 1000), std::optional<int>(0));
    EXPECT_FALSE(ScrollZoom::menuPoint(e, 508, 1000)) << "8 points away is too far";
}

TEST(EngineStateView, TheScrollOffsetIsClampedInItsSetter)
{
    test::TempHome home;
    EngineState e;
    e.setZoom(4);
    e.setScrollOffset(10);
    EXPECT_FLOAT_EQ(e.scrollOffset, 3);
    e.setScrollOffset(-1);
    EXPECT_FLOAT_EQ(e.scrollOffset, 0);
    e.setScrollOffset(3);
    e.setZoom(2);
    EXPECT_FLOAT_EQ(e.scrollOffset, 1) << "zooming out brings the offset back";
    e.setZoom(std::nanf(""));
    EXPECT_FLOAT_EQ(e.zoom, 2);
    e.setZoom(0);
    EXPECT_FLOAT_EQ(e.zoom, 0.1f);
}
