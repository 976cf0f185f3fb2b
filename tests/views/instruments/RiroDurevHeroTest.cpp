// The poly-synth editor's hero panel and hero wave on a headless engine: the wave's drag model,
// kernels and drawing rules; a drag rebaking the engine's wave-bend table; the panel's controls
// -> engine table; the drag audition; controllers writing back into the open editor (the bend
// macro among them) and activation reading its filter amounts; a bent wave and the bend macro
// heard through the render callback; the controller legend; the rendering.
#include <gtest/gtest.h>

#include <QTest>
#include <array>
#include <cmath>
#include <functional>
#include <numeric>

#include "bridge/dsp/DSPHost.h"
#include "support/Tones.h"
#include "views/instruments/PolyEditorFixture.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/panel/RiroDurevEditorLink.h"
#include "views/instruments/polysynth/BendableHeroWave.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/midi/CCDeviceLegend.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;
using Layout = RiroDurevEditorModel::LayoutMode;
using Wave = BendableHeroWave;

float rateOf(float t) { return t > 0.001f ? 1.0f / (t * 48000.0f) : 1.0f; }
std::vector<float> zeros() { return std::vector<float>(128, 0.0f); }
// The phase at the centre of point k, and the x that points at it in the first cycle.
float centre(int k) { return (float(k) + 0.5f) / 128.0f; }

// ---- the wave's model, without widgets -----------------------------------------------------------

TEST(HeroWave, DragMovesThePointsNearThePointerByTheKernel)
{
    const QSizeF size(512, 90);
    const qreal x32 = centre(32) / 2 * 512; // point 32 under the pointer
    struct Row {
        BendAlgo algo;
        float atCursor;  // the rise of point 32 for a drag up by a third of the height
        float reach;     // points at this phase distance or more stay
    };
    for (const Row& r : std::vector<Row>{{BendAlgo::cosine, 0.5f, 0.15f},
                                         {BendAlgo::smooth, 0.5f, 0.15f},
                                         {BendAlgo::spline, 1.0f / 3.0f, 0.30f},
                                         {BendAlgo::soft, 0.5f, 0.15f},
                                         {BendAlgo::chisel, 0.5f, 0.12f}}) {
        const auto name = BendAlgos::info(r.algo).raw;
        const auto out = Wave::applyBend(zeros(), r.algo, x32, -30, size);
        ASSERT_TRUE(out) << name;
        EXPECT_NEAR((*out)[32], r.atCursor, 1e-5f) << name;
        for (int k = 0; k < 128; ++k) {
            const float d = std::fabs(centre(k) - centre(32));
            if (d >= r.reach + 1e-6f) {
                EXPECT_EQ((*out)[k], 0.0f) << name << " point " << k;
            } else if (d < r.reach - 0.01f) {
                EXPECT_GT((*out)[k], 0.0f) << name << " point " << k;
            }
        }
    }
    // The kernels' shapes between cursor and radius (m = 0.5).
    EXPECT_NEAR(BendAlgos::weight(BendAlgo::cosine, 0.075f, 0.15f), 0.5f, 1e-6f);
    EXPECT_NEAR(BendAlgos::weight(BendAlgo::smooth, 0.075f, 0.15f), 0.1875f, 1e-6f);
    EXPECT_NEAR(BendAlgos::weight(BendAlgo::spline, 0.15f, 0.30f), 1.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(BendAlgos::weight(BendAlgo::soft, 0.075f, 0.15f), 0.421875f, 1e-6f);
    EXPECT_NEAR(BendAlgos::weight(BendAlgo::chisel, 0.06f, 0.12f), 0.5f, 1e-6f);
    EXPECT_EQ(BendAlgos::fromRaw("spline"), BendAlgo::spline);
    EXPECT_FALSE(BendAlgos::fromRaw("Spline"));
}

TEST(HeroWave, EachChangeStartsFromTheSnapshot)
{
    const QSizeF size(400, 100);
    std::vector<float> start = zeros();
    start[10] = 0.4f;
    start[100] = -0.95f;
    // Back to no vertical movement: exactly the snapshot.
    EXPECT_EQ(*Wave::applyBend(start, BendAlgo::smooth, 20, 0, size), start);
    // Far up and far down: limited to -1...1.
    for (const qreal dy : {-1000.0, 1000.0}) {
        const auto out = *Wave::applyBend(start, BendAlgo::spline, centre(100) / 2 * 400, dy, size);
        for (float v : out) EXPECT_LE(std::fabs(v), 1.0f);
        EXPECT_EQ(out[100], dy < 0 ? 1.0f : -1.0f);
    }
    // Sliding sideways: the bump follows the pointer, points it left go back to their start.
    const auto near = *Wave::applyBend(start, BendAlgo::chisel, centre(40) / 2 * 400, -20, size);
    const auto far = *Wave::applyBend(start, BendAlgo::chisel, centre(90) / 2 * 400, -20, size);
    EXPECT_GT(near[40], 0.2f);
    EXPECT_EQ(far[40], 0.0f);
    EXPECT_GT(far[90], 0.2f);
    // The second cycle edits the same points; the middle, the right edge and beyond are phase 0,
    // left of the control too; no wrap-around to the last points.
    EXPECT_EQ(*Wave::applyBend(start, BendAlgo::chisel, 200 + centre(40) / 2 * 400, -20, size), near);
    const auto zero = *Wave::applyBend(zeros(), BendAlgo::chisel, 200, -20, size);
    for (const qreal x : {400.0, 900.0, -30.0}) EXPECT_EQ(*Wave::applyBend(zeros(), BendAlgo::chisel, x, -20, size), zero) << x;
    EXPECT_GT(zero[0], 0.0f);
    EXPECT_EQ(zero[127], 0.0f);
    // Nothing to do without a size.
    EXPECT_FALSE(Wave::applyBend(start, BendAlgo::cosine, 10, -10, QSizeF(0, 100)));
    EXPECT_FALSE(Wave::applyBend(start, BendAlgo::cosine, 10, -10, QSizeF(100, -1)));
}

TEST(HeroWave, MixBendScopeAndBentRules)
{
    Wave::Mix sine{3.7, 0, false, 1.0f, 0, false, 0};
    EXPECT_NEAR(Wave::baseSample(sine, 0.25), 1.0, 1e-12) << "3.7 draws as a pure sine";
    sine.oscAIdx = -1;
    EXPECT_NEAR(Wave::baseSample(sine, 0.25), 0.5, 1e-12) << "-1 draws as a saw";
    sine.oscAIdx = 1.0005;
    EXPECT_EQ(Wave::baseSample(sine, 0.75), -1.0) << "a fraction below 0.001 does not blend";
    const Wave::Mix all{3, 1, true, 0.5f, 0.4f, true, 0.5f};
    EXPECT_NEAR(Wave::baseSample(all, 0.25), 0.5 + 0.4 * 0.5 + std::sin(M_PI * 0.25) * 0.15, 1e-7);

    std::vector<float> bp = zeros();
    bp[0] = 0.2f;
    bp[1] = 0.6f;
    bp[127] = -0.8f;
    EXPECT_NEAR(Wave::lerpBend(0.5 / 128, bp), 0.4f, 1e-6f);
    EXPECT_NEAR(Wave::lerpBend(0.9999, bp), -0.8f, 1e-6f) << "the last value is held, never blended with the first";
    EXPECT_EQ(Wave::lerpBend(0.5, {0.3f}), 0.0f) << "a short table reads as unbent";

    std::vector<float> flat(128, 0.01f);
    flat[5] = -0.01f;
    EXPECT_FALSE(Wave::isBent(flat)) << "exactly 0.01 is unbent";
    flat[6] = 0.0101f;
    EXPECT_TRUE(Wave::isBent(flat));

    const QSizeF size(300, 100);
    EXPECT_FALSE(Wave::scopePath({0.5f}, size));
    EXPECT_FALSE(Wave::scopePath({0.0008f, 0.0011f, -0.001f, 0.0009f}, size)) << "every frame within 0.001";
    const auto odd = Wave::scopePath({0.5f, 0.5f, 0.5f}, size);
    ASSERT_TRUE(odd) << "the trailing sample is ignored";
    EXPECT_EQ(odd->elementCount(), 301);
    EXPECT_NEAR(odd->elementAt(300).y, 50 - 34 * 0.5, 1e-9);
}

TEST(HeroWave, UnbentDrawsNoGhostAndNoDots)
{
    const QColor accent = RiroDurevView::accent();
    auto draw = [&](const std::vector<float>& bp) {
        return paintImage(QSizeF(256, 100), 1, [&](QPainter& p) {
            p.fillRect(QRectF(0, 0, 256, 100), Qt::black);
            Wave::drawWave(p, QSizeF(256, 100), Wave::Mix{}, bp, {}, accent);
        });
    };
    std::vector<float> bp(128, 0.01f);
    const QImage plain = draw(bp);
    bp[32] = 0.9f; // a dot centred at x = 32.5 / 128 × 128, near the top
    const QImage bent = draw(bp);
    EXPECT_EQ(at(plain, 32.5, 3).rgb(), QColor(Qt::black).rgb());
    EXPECT_NE(at(bent, 32.5, 3).rgb(), QColor(Qt::black).rgb());
    EXPECT_NE(at(bent, 32.5 + 128, 3).rgb(), QColor(Qt::black).rgb()) << "one dot per cycle";
}

// ---- controllers and the open editor, without widgets ----------------------------------------------

class PolyLinkTest : public InstrumentTest {
public:
    using InstrumentTest::s;
    void SetUp() override
    {
        InstrumentTest::SetUp();
        RiroDurevEditorLink::install();
        s.activateRiroDurev();
        s.riroDurevPanelState = panel;
    }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
    std::shared_ptr<S> panel = std::make_shared<S>();
};

TEST_F(PolyLinkTest, ControllersWriteBackIntoTheEditor)
{
    struct Row {
        int64_t id;
        float v;
        float S::*field;
        float want;
        std::function<bool(PolyLinkTest&)> engine;
    };
    const std::vector<Row> rows{
        {0, 0.5f, &S::oscAMorph, 1.5f, [](auto& t) { return t.p(0) == 1.5f; }},
        {1, 1.0f, &S::oscBMorph, 3.0f, [](auto& t) { return t.p(1) == 3.0f; }},
        {2, 0.5f, &S::filterCutoff, 20.0f * std::sqrt(1000.0f) / 20000.0f,
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 632.456f) < 1.0f; }},
        {3, 0.4f, &S::unisonDetune, 10.0f, [](auto& t) { return t.s.riroDurevDetuneCents.get() == 10.0f; }},
        {4, 1.0f, &S::filterResonance, 1.0f, [](auto& t) { return std::abs(t.p(4) - 0.95f) < 1e-6f; }},
        {5, 0.0f, &S::ampAttack, 0.001f, [](auto& t) { return t.p(5) == 1.0f; }},
        {6, 1.0f, &S::ampDecay, 2.0f, [](auto& t) { return std::abs(t.p(6) - rateOf(2.0f)) < 1e-9f; }},
        {7, 0.25f, &S::ampSustain, 0.25f, [](auto& t) { return t.p(7) == 0.25f; }},
        {8, 1.0f, &S::ampRelease, 5.0f, [](auto& t) { return std::abs(t.p(8) - rateOf(5.0f)) < 1e-9f; }},
        {9, 0.7f, &S::oscALevel, 0.7f, [](auto& t) { return t.p(9) == 0.7f; }},
        {28, 0.6f, &S::oscBLevel, 0.6f, [](auto& t) { return t.p(28) == 0.6f; }},
        {29, 0.2f, &S::subLevel, 0.2f, [](auto& t) { return t.p(29) == 0.2f; }},
        {31, 0.0f, &S::lfoRate, 0.01f, [](auto& t) { return std::abs(t.p(31) - 0.01f / 48000.0f) < 1e-12f; }},
        {32, 0.3f, &S::lfoDepth, 0.3f, [](auto& t) { return t.p(32) == 0.3f; }},
        {33, 0.9f, &S::filterEnvAmount, 0.9f, [](auto& t) { return t.p(33) == 0.9f; }},
        {38, 0.5f, &S::glideTime, 0.25f, [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.25f * 48000.0f))) < 1e-6f; }},
        {39, 0.75f, &S::oscBSemitone, 12.0f, [](auto& t) { return std::abs(t.p(39) - 2.0f) < 1e-5f; }},
    };
    int announced = 0;
    panel->subscribe([&] { ++announced; });
    for (const Row& r : rows) {
        const int before = announced;
        s.routeCC(r.id, r.v);
        EXPECT_NEAR(panel.get()->*r.field, r.want, 1e-4f) << r.id;
        EXPECT_TRUE(r.engine(*this)) << r.id;
        EXPECT_EQ(announced, before + 1) << r.id;
    }
    // Ids that only reach the engine leave the editor alone.
    const S untouched = *panel;
    const float p11 = p(11);
    for (const int64_t id : {30, 34, 35, 14, 11}) s.routeCC(id, 0.8f);
    EXPECT_EQ(p(34), 0.8f);
    EXPECT_EQ(p(11), p11) << "11 does nothing";
    EXPECT_EQ(panel->keyTracking, untouched.keyTracking);
    EXPECT_EQ(panel->velSensitivity, untouched.velSensitivity);
    EXPECT_EQ(panel->subOctave, untouched.subOctave);
}

TEST_F(PolyLinkTest, TheBendMacroBendsTheEditorsPointsAndRebakes)
{
    const float* table = s.dspHost().delayBuffer + DSPHost::kWaveTableFloat;
    panel->vuzuVedaPoints[31] = 0.9f; // replaced, not added to
    panel->vuzuVedaPoints[60] = -0.3f; // outside the macro's reach: kept
    s.routeCC(42, 0.75f);              // centre 32, value 2 × 0.75 − 1
    const float want[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
    for (int d = 0; d < 9; ++d) {
        EXPECT_NEAR(panel->vuzuVedaPoints[std::size_t(28 + d)], want[d], 1e-6f) << 28 + d;
        EXPECT_EQ(p(40 + 28 + d), panel->vuzuVedaPoints[std::size_t(28 + d)]) << "the engine has the editor's points";
    }
    EXPECT_EQ(p(40 + 60), -0.3f);
    const auto baked = EngineState::bakeVuzuVedaSamples(3, panel->vuzuVedaPoints, VuzuVedaMaterial::string);
    for (int i : {0, 260, 700}) EXPECT_EQ(table[i], (*baked)[std::size_t(i)]) << i;

    // The first and last macros reach only inside the cycle.
    s.routeCC(40, 0.0f);
    EXPECT_EQ(panel->vuzuVedaPoints[0], -1.0f);
    EXPECT_NEAR(panel->vuzuVedaPoints[4], -0.2f, 1e-6f);
    s.routeCC(47, 1.0f);
    EXPECT_EQ(panel->vuzuVedaPoints[112], 1.0f);
    EXPECT_NEAR(panel->vuzuVedaPoints[116], 0.2f, 1e-6f);
    EXPECT_EQ(panel->vuzuVedaPoints.size(), 128u);

    // Without an editor there are no points to bend.
    panel.reset();
    const auto before = s.riroDurevParams.get();
    s.routeCC(44, 1.0f);
    for (int i = 40; i < 168; ++i) EXPECT_EQ(p(i), before[std::size_t(i)]) << i;
}

TEST_F(PolyLinkTest, ActivationTakesTheEditorsFilterAmounts)
{
    panel->keyTracking = 0.9f;
    panel->velSensitivity = 1.7f;
    s.deactivateRiroDurev();
    s.activateRiroDurev();
    EXPECT_EQ(cb()->psKeyTrackAmount, 0.9f);
    EXPECT_EQ(cb()->psVelToFilter, 1.0f) << "limited to 0...1";
    // With the editor closed: the values an editor last set.
    s.setRiroDurevKeyTracking(0.2f);
    s.setRiroDurevVelToFilter(0.1f);
    panel.reset();
    s.deactivateRiroDurev();
    s.activateRiroDurev();
    EXPECT_EQ(cb()->psKeyTrackAmount, 0.2f);
    EXPECT_EQ(cb()->psVelToFilter, 0.1f);
}

// ---- the hero panel in the editor ----------------------------------------------------------------

class HeroPanelTest : public PolyEditorTest {
public:
    const float* table() { return s.dspHost().delayBuffer + DSPHost::kWaveTableFloat; }

protected:
    // A wave 512 wide and 180 high, so that drags land on known points.
    Wave* wave()
    {
        auto* w = find<Wave>("heroWave");
        if (w && w->size() != QSize(512, 180)) {
            w->setFixedSize(512, 180);
            drainEvents();
        }
        return w;
    }
    bool voicePlays(uint8_t note)
    {
        const auto& n = s.riroDurevVoiceNotes.get();
        return std::find(n.begin(), n.begin() + 4, note) != n.begin() + 4;
    }
};

TEST_F(HeroPanelTest, TheWaveTabIsTheDefaultAndHoldsTheHero)
{
    EXPECT_EQ(model.panelTab, Tab::hero);
    ASSERT_TRUE(wave());
    EXPECT_TRUE(wave()->isVisible());
    EXPECT_GE(find("heroPanel")->findChild<Wave*>()->height(), 160);
    view->setLayoutMode(Layout::grid);
    drainEvents();
    EXPECT_TRUE(find<Wave>("heroWave")) << "the grid's first cell holds the hero panel";
    // The cell is lower than the panel: it scrolls, and the knob rows keep their height.
    QWidget* sound = find("hero:oscAMorph");
    QWidget* envelope = find("hero:ampAttack");
    ASSERT_TRUE(sound && envelope);
    EXPECT_GE(envelope->mapTo(view.get(), QPoint(0, 0)).y(), sound->mapTo(view.get(), QPoint(0, sound->height())).y());
    EXPECT_GE(find<Wave>("heroWave")->height(), 160);
}

TEST_F(HeroPanelTest, DraggingTheWaveRebakesTheWaveBendTable)
{
    model.bendAlgo = BendAlgo::cosine;
    Wave* w = wave();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->width(), 512);
    // Point 32 under the pointer, raised by 1.5 × 12 / 180 = 0.1.
    const QPoint from(65, 90);
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + QPoint(0, -6));
    QTest::mouseMove(w, from + QPoint(0, -12));
    QTest::mouseRelease(w, Qt::LeftButton, {}, from + QPoint(0, -12));
    const auto& pts = st().vuzuVedaPoints;
    for (int k = 0; k < 128; ++k) {
        const float d = std::fabs(centre(k) - centre(32));
        const float want = d < 0.15f ? 0.1f * (1.0f + std::cos(float(M_PI) * d / 0.15f)) / 2.0f : 0.0f;
        EXPECT_NEAR(pts[std::size_t(k)], want, 1e-6f) << k;
        EXPECT_EQ(p(40 + k), pts[std::size_t(k)]) << "engine point " << k;
    }
    // The baked table of a sine bent that way (string material).
    const int at[6] = {0, 100, 260, 512, 700, 1023};
    const double golden[6] = {0.359339, 0.4546, 0.474194, 0.362942, -0.53244, -0.27078};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(table()[at[i]], golden[i], 3e-5) << at[i];
    EXPECT_EQ(table()[1024], table()[0]);

    // A double click straightens the wave and the table.
    QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_EQ(st().vuzuVedaPoints, zeros());
    const auto plain = EngineState::bakeVuzuVedaSamples(3, zeros(), VuzuVedaMaterial::string);
    EXPECT_EQ(table()[260], (*plain)[260]);
}

TEST_F(HeroPanelTest, ADragAuditionsNote60OnlyWhenNothingPlays)
{
    Wave* w = wave();
    ASSERT_TRUE(w);
    auto press = [&] {
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 90));
        QTest::mouseMove(w, QPoint(100, 80));
    };
    auto release = [&] { QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 80)); };
    for (int round = 0; round < 2; ++round) {
        press();
        EXPECT_TRUE(voicePlays(60)) << "round " << round;
        release();
        EXPECT_FALSE(voicePlays(60)) << "round " << round;
    }
    // A held note: no test note, and the drag's end leaves it sounding.
    s.riroDurevNoteOn(64, 100);
    press();
    EXPECT_FALSE(voicePlays(60));
    release();
    EXPECT_TRUE(voicePlays(64));
    // A held note 60 is released when any drag ends.
    s.riroDurevNoteOff(64);
    s.riroDurevNoteOn(60, 100);
    press();
    release();
    EXPECT_FALSE(voicePlays(60));
    // A press without a point of movement is no drag.
    const auto points = st().vuzuVedaPoints;
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(100, 90));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(100, 90));
    EXPECT_FALSE(voicePlays(60));
    EXPECT_EQ(st().vuzuVedaPoints, points);
}

TEST_F(HeroPanelTest, ControlsReachTheEngine)
{
    struct Row {
        const char* control;
        int dy; // a knob drag, or 0 for a click
        std::function<bool(HeroPanelTest&)> effect;
    };
    const std::vector<Row> rows{
        {"hero:oscAMorph", -100, [](auto& t) { return t.p(0) == 1.5f && t.st().oscShape == S::WaveformShape::triangle; }},
        {"hero:oscBMorph", -200, [](auto& t) { return t.p(1) == 0.0f; }},
        {"hero:filterCutoff", -80,
         [](auto& t) {
             const float hz = 9000.0f - 80.0f * 19980.0f / 200.0f;
             return std::abs(t.st().filterCutoff - hz / 20000.0f) < 1e-6f &&
                    std::abs(t.s.riroDurevFilterCutoffFromParams() - hz) < 1.0f;
         }},
        {"hero:filterResonance", 20, [](auto& t) { return std::abs(t.p(4) - (0.35f + 0.095f) * 0.95f) < 1e-5f; }},
        {"hero:oscALevel", -60, [](auto& t) { return std::abs(t.p(9) - 0.5f) < 1e-5f; }},
        {"hero:unisonDetune", 40, [](auto& t) { return t.s.riroDurevDetuneCents.get() == 15.0f; }},
        {"hero:lfoRate", 10, [](auto& t) { return std::abs(t.p(31) - (5.0f + 0.995f) / 48000.0f) < 1e-9f; }},
        {"hero:lfoDepth", 20, [](auto& t) { return std::abs(t.p(32) - 0.25f) < 1e-6f; }},
        {"hero:ampAttack", 100, [](auto& t) { return std::abs(t.st().ampAttack - 1.0045f) < 1e-4f && t.p(5) == rateOf(t.st().ampAttack); }},
        {"hero:ampDecay", -100, [](auto& t) { return t.p(6) == 1.0f; }},
        {"hero:ampSustain", 20, [](auto& t) { return std::abs(t.p(7) - 0.7f) < 1e-6f; }},
        {"hero:ampRelease", 50, [](auto& t) { return t.p(8) == rateOf(t.st().ampRelease) && t.st().ampRelease > 1.2f; }},
        {"hero:filterEnvAmount", 40, [](auto& t) { return std::abs(t.p(33) - 0.5f) < 1e-6f; }},
        {"hero:glideTime", 100, [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.5f * 48000.0f))) < 1e-6f; }},
        {"hero:oscBSemitone", 25, [](auto& t) { return std::abs(t.p(39) - std::pow(2.0f, 13.0f / 12.0f)) < 1e-5f; }},
        {"hero:subLevel", 10, [](auto& t) { return t.st().subEnabled && std::abs(t.p(29) - 0.55f) < 1e-6f; }},
        {"hero:bendPoint2", 50,
         [](auto& t) {
             const float want[9] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
             for (int d = 0; d < 9; ++d)
                 if (std::abs(t.st().vuzuVedaPoints[std::size_t(28 + d)] - want[d]) > 1e-6f ||
                     t.p(40 + 28 + d) != t.st().vuzuVedaPoints[std::size_t(28 + d)])
                     return false;
             return t.st().vuzuVedaPoints[27] == 0.0f && t.st().vuzuVedaPoints[37] == 0.0f;
         }},
        {"heroOscA:Saw", 0, [](auto& t) { return t.p(0) == 0.0f && t.st().oscShape == S::WaveformShape::saw; }},
        {"heroOscB:Square", 0,
         [](auto& t) { return t.p(1) == 1.0f && t.st().oscBEnabled && t.st().oscBShape == S::OscShape::square && t.p(28) == 0.3f; }},
        {"material:bell", 0, [](auto& t) { return t.s.vuzuVedaMaterial.get() == VuzuVedaMaterial::bell; }},
        {"bendAlgo:spline", 0, [](auto& t) { return t.model.bendAlgo == BendAlgo::spline; }},
    };
    st().oscBEnabled = false;
    st().announce();
    for (const Row& r : rows) {
        if (r.dy) dragKnob(QString::fromLatin1(r.control), r.dy);
        else click(QString::fromLatin1(r.control));
        EXPECT_TRUE(r.effect(*this)) << r.control;
    }
    // The baked table follows the material: the bent points above, now as bell.
    const auto bell = EngineState::bakeVuzuVedaSamples(p(0), st().vuzuVedaPoints, VuzuVedaMaterial::bell);
    EXPECT_EQ(table()[300], (*bell)[300]);
    // Lowering the sub below 0.01 switches it off again.
    dragKnob("hero:subLevel", -200);
    EXPECT_FALSE(st().subEnabled);
    EXPECT_EQ(p(29), 0.0f);
}

TEST_F(HeroPanelTest, LearnIdsTooltipsAndSelection)
{
    struct Row {
        const char* control;
        uint32_t id;
    };
    for (const Row& r : std::vector<Row>{{"hero:oscAMorph", 0}, {"hero:filterCutoff", 2}, {"hero:oscALevel", 9},
                                         {"hero:lfoRate", 31}, {"hero:glideTime", 38}, {"hero:subLevel", 29},
                                         {"hero:oscBSemitone", 39}, {"hero:bendPoint0", 40}, {"hero:bendPoint7", 47},
                                         {"heroOscA:Sine", 200}, {"heroOscB:Sine", 204}, {"heroOscB:Triangle", 207},
                                         {"material:string", 208}, {"material:rubber", 212}, {"bendAlgo:cosine", 213},
                                         {"bendAlgo:spline", 215}})
        if (QWidget* w = find(QString::fromLatin1(r.control))) {
            EXPECT_EQ(MidiLearnable::paramId(w), r.id) << r.control;
        }
    EXPECT_FALSE(view->findChild<QWidget*>("bendAlgo:soft")) << "soft and chisel have no button";
    EXPECT_EQ(find("hero:bendPoint2")->toolTip(), QStringLiteral("Fall — descending"));
    EXPECT_EQ(find("material:glass")->toolTip(), QStringLiteral("Glass — crystalline, sharp harmonics"));
    EXPECT_EQ(find<RiroDurevButton>("heroOscB:Sawtooth")->text(), QStringLiteral("B: Sawtooth"));

    // The selected material follows the engine, also when something else changes it.
    EXPECT_TRUE(find<RiroDurevButton>("material:string")->selected());
    s.setVuzuVedaMaterial(VuzuVedaMaterial::glass);
    ASSERT_TRUE(waitFor([&] { return find<RiroDurevButton>("material:glass")->selected(); }));
    EXPECT_FALSE(find<RiroDurevButton>("material:string")->selected());
    const QColor launchkey = QColor::fromRgbF(0.45f, 0.7f, 1.0f);
    EXPECT_EQ(find<RiroDurevButton>("material:glass")->currentFace().text, launchkey);
    EXPECT_EQ(find<RiroDurevButton>("material:bell")->currentFace().text, ZelvarColors::textSecondary());
    EXPECT_TRUE(find<RiroDurevButton>("bendAlgo:smooth")->selected()) << "smooth is the editor's first kernel";
    EXPECT_TRUE(find<RiroDurevButton>("heroOscA:Sine")->selected());
}

// A controller moved while the editor is open: the knob shows the value and the observers agree.
TEST_F(HeroPanelTest, AControllerMovesTheEditorsKnobs)
{
    s.routeCC(2, 0.5f);
    EXPECT_NEAR(find<ParamKnobView>("hero:filterCutoff")->value(), 632.456f, 0.01f);
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 632.456f, 1.0f);
    s.routeCC(45, 1.0f);
    EXPECT_EQ(find<ParamKnobView>("hero:bendPoint5")->value(), 1.0f);
    EXPECT_EQ(wave()->bendPoints()[80], 1.0f);
    EXPECT_EQ(p(40 + 80), 1.0f);
}

// ---- heard through the render callback -----------------------------------------------------------

// The power of harmonics 2...6 of the note relative to its fundamental.
std::array<double, 5> harmonics(const std::vector<float>& x, double f)
{
    auto power = [&](double at) { return std::pow(amplitudeAt(x, at, 0, x.size()), 2.0); };
    const double fundamental = std::max(power(f), 1e-12);
    std::array<double, 5> h{};
    for (int n = 2; n <= 6; ++n) h[std::size_t(n - 2)] = power(n * f) / fundamental;
    return h;
}

double sum(const std::array<double, 5>& h) { return std::accumulate(h.begin(), h.end(), 0.0); }

TEST_F(HeroPanelTest, ABentWaveAndTheBendMacroAreHeard)
{
    st().oscBEnabled = false; // the sine of oscillator A alone
    st().filterCutoff = 1.0f;
    st().announce();
    s.riroDurevNoteOn(57, 110); // 220 Hz
    const auto plain = harmonics(render(4800, 9600), 220.0);
    EXPECT_LT(sum(plain), 0.01) << "an unbent sine has no harmonics to speak of";

    dragKnob("hero:bendPoint2", 50); // 90°: points 28...36 up to 0.5
    const auto bent = harmonics(render(2400, 9600), 220.0);
    EXPECT_GT(sum(bent), 20.0 * std::max(sum(plain), 1e-4)) << "the bend added no harmonics";

    s.routeCC(46, 0.0f); // 270°: points 92...100 down to -1
    const auto moved = harmonics(render(2400, 9600), 220.0);
    double change = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) change += std::abs(moved[i] - bent[i]);
    EXPECT_GT(change, 0.2 * sum(bent)) << "the bend macro did not change the spectrum";
    s.riroDurevNoteOff(57);
}

// ---- the top bar's controller legend and the rendering ------------------------------------------

TEST_F(HeroPanelTest, TheLegendFollowsTheInstrument)
{
    auto* legend = find<CCDeviceLegend>("ccLegend");
    ASSERT_TRUE(legend);
    EXPECT_EQ(legend->isVisible(), !legend->activeBrands().empty());
    EXPECT_EQ(legend->activeBrands().size(), CCDeviceLegend(s.instrumentMode).activeBrands().size());
    s.deactivateRiroDurev();
    ASSERT_TRUE(waitFor([&] {
        return legend->activeBrands().size() == CCDeviceLegend(InstrumentMode()).activeBrands().size();
    }));
}

TEST_F(HeroPanelTest, RendersInBothThemesAtBothRatios)
{
    Wave* w = wave();
    ASSERT_TRUE(w);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*view, dpr);
            ASSERT_FALSE(img.isNull());
            const QPoint origin = w->mapTo(view.get(), QPoint(0, 0));
            // Below the lowest any curve reaches: the inset at half opacity over the editor.
            const QColor ground = over(withOpacity(ZelvarColors::bgInset(), 0.5), ZelvarColors::bgPrimary());
            const QColor seen = at(img, origin.x() + 256, origin.y() + 174);
            EXPECT_LE(distance(seen, ground), 2) << theme.toStdString() << " " << dpr;
            // The average curve in the accent crosses the left edge at the centre line.
            int best = 1000;
            for (qreal y = 80; y <= 100; y += 0.5)
                best = std::min(best, distance(at(img, origin.x() + 3, origin.y() + y), RiroDurevView::accent()));
            EXPECT_LT(best, 30) << "no accent curve " << theme.toStdString() << " " << dpr;
        }
    }
}

} // namespace
} // namespace zv::test
