// The radial mixer: geometry (radius → volume, angle → pan) by table, hit testing, the group
// drag, mute, solo and group toggles, what reaches the engine, the presets A–D, and the wheel
// drawn in both themes at both pixel ratios.
#include <QTest>

#include <cmath>

#include "MixerFixture.h"
#include "views/mixer/RadialMixerCanvas.h"
#include "views/mixer/RadialMixerState.h"
#include "views/mixer/RadialMixerView.h"
#include "views/mixer/RadialPresetButton.h"
#include "views/mixer/SymbolButton.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using R = RadialMixerState;

class RadialMixerTest : public MixerFixture {
protected:
    // n spokes standing for nothing, each at volume v and pan 0.
    void spokes(int n, float v = 0.5f)
    {
        model.spokes.clear();
        for (int i = 0; i < n; ++i) model.spokes.push_back({i, QString::number(i), v, 0, false, false, 0, Qt::red, false});
    }
    RadialMixerState model{s};
    const QPointF c{200, 200};
    const qreal maxR = 130;
};

TEST_F(RadialMixerTest, RadiusSetsVolumeAndAngleSetsPan)
{
    spokes(4);
    EXPECT_DOUBLE_EQ(R::spokeAngle(0, 4), -90);
    EXPECT_DOUBLE_EQ(R::spokeAngle(1, 4), 0);
    EXPECT_DOUBLE_EQ(R::spokeAngle(3, 4), 180);
    struct Case {
        double distance, angleDeg; // from the centre, screen degrees
        float volume, pan;
    };
    const Case cases[] = {
        {30, -90, 0.0f, 0.0f},     {130, -90, 1.0f, 0.0f},    {80, -90, 0.5f, 0.0f},
        {200, -90, 1.0f, 0.0f},    {10, -90, 0.0f, 0.0f},     {80, -100, 0.5f, -0.5f},
        {80, -80, 0.5f, 0.5f},     {80, 0, 0.5f, 1.0f},       {80, -135, 0.5f, -1.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.distance) + " at " + std::to_string(k.angleDeg));
        model.spokes[0].volume = 0.5f;
        model.spokes[0].pan = 0;
        model.draggingSpoke = 0;
        model.handleDrag(R::pointOnCircle(c, k.distance, k.angleDeg), c, maxR);
        EXPECT_NEAR(model.spokes[0].volume, k.volume, 1e-4);
        EXPECT_NEAR(model.spokes[0].pan, k.pan, 1e-4);
        model.draggingSpoke.reset();
    }
    // A pan of +1 turns spoke 0's handle 20° clockwise.
    model.spokes[0].pan = 1;
    model.spokes[0].volume = 1;
    const QPointF h = model.handlePosition(0, c, maxR);
    EXPECT_NEAR(std::atan2(h.y() - c.y(), h.x() - c.x()) * 180 / M_PI, -70, 1e-6);
}

TEST_F(RadialMixerTest, HitsTheNearestHandleWithinThirtyPoints)
{
    spokes(4, 0.5f);
    const QPointF h1 = model.handlePosition(1, c, maxR);
    EXPECT_EQ(model.findNearestSpoke(h1 + QPointF(5, 5), c, maxR), 1);
    EXPECT_EQ(model.findNearestSpoke(h1 + QPointF(40, 0), c, maxR), std::nullopt);
    // Two handles at the same distance: the lower index wins.
    spokes(4, 0.0f);
    EXPECT_EQ(model.findNearestSpoke(c + QPointF(15, -15), c, maxR), 0) << "equal distances";
    EXPECT_EQ(model.findNearestSpoke(c + QPointF(15, 15), c, maxR), 1);
    // A drag from empty space takes the first handle it passes.
    spokes(4, 0.5f);
    model.handleDrag(c + QPointF(0, 190), c, maxR);
    EXPECT_EQ(model.draggingSpoke, std::nullopt);
    model.handleDrag(model.handlePosition(2, c, maxR), c, maxR);
    EXPECT_EQ(model.draggingSpoke, 2);
}

TEST_F(RadialMixerTest, AGroupMovesTogetherAndSoloIsExclusive)
{
    spokes(6);
    model.spokes[1].volume = 0.2f;
    model.spokes[3].volume = 0.9f;
    model.toggleGroup(1);
    model.toggleGroup(3);
    EXPECT_TRUE(model.spokes[1].isInGroup && model.spokes[3].isInGroup);
    model.draggingSpoke = 1;
    model.handleDrag(R::pointOnCircle(c, R::minRadius + (maxR - R::minRadius) * 0.5, R::spokeAngle(1, 6)), c, maxR);
    EXPECT_NEAR(model.spokes[1].volume, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(model.spokes[3].volume, 1.0f) << "the group moves by the same step, limited";
    model.endDrag();
    model.toggleGroup(3);
    EXPECT_FALSE(model.spokes[3].isInGroup);
    EXPECT_EQ(model.groupedIndices, std::set<int>{1});

    model.toggleSolo(5);
    model.toggleSolo(2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(model.spokes[size_t(i)].isSoloed, i == 2) << i;
    model.toggleSolo(2);
    for (const SpokeState& sp : model.spokes) EXPECT_FALSE(sp.isSoloed);
    model.toggleMute(9); // beyond the spokes: nothing
    model.toggleMute(4);
    EXPECT_TRUE(model.spokes[4].isMuted);
}

TEST_F(RadialMixerTest, SpokesStandForSlotsThenTracksAndPushToTheEngine)
{
    putSlot(2);
    putSlot(5);
    tracks = {track(40, 0), track(41, 1, 3)};
    publish();
    model.syncFromEngine();
    ASSERT_EQ(model.spokes.size(), 3u) << "two slots, one track; the output node is no spoke";
    EXPECT_EQ(model.spokes[2].name, QStringLiteral("SRC 0"));
    // A drag's release pushes the spoke's volume and pan to its slot.
    model.draggingSpoke = 1;
    model.handleDrag(R::pointOnCircle(c, 80, R::spokeAngle(1, 3)), c, maxR);
    model.endDrag();
    EXPECT_NEAR(slot(5).gain.load(), 0.5f, 1e-4);
    // Mute toggles that slot once; solo toggles the slots whose flag changed.
    model.toggleMute(0);
    EXPECT_TRUE(slot(2).muted.load());
    EXPECT_FALSE(slot(5).muted.load());
    model.toggleSolo(0);
    model.toggleSolo(1);
    EXPECT_FALSE(slot(2).solo.load());
    EXPECT_TRUE(slot(5).solo.load());
    // A track spoke sets the track's flags and levels in the engine.
    model.toggleMute(2);
    EXPECT_TRUE(s.engine->graphState->nodeMix(0).muted);
    model.spokes[2].volume = 0.25f;
    model.pushToEngine(2);
    EXPECT_FLOAT_EQ(s.engine->graphState->nodeMix(0).gain, 0.25f);

    // No sources: eight demonstration spokes within their ranges.
    for (int i = 0; i < 16; ++i) slot(i).active = false;
    tracks = {};
    publish();
    model.groupedIndices = {0};
    model.syncFromEngine();
    ASSERT_EQ(model.spokes.size(), 8u);
    EXPECT_EQ(model.spokes[7].name, QStringLiteral("Pad"));
    for (const SpokeState& sp : model.spokes) {
        EXPECT_TRUE(sp.volume >= 0.4f && sp.volume <= 0.9f);
        EXPECT_TRUE(sp.pan >= -0.6f && sp.pan <= 0.6f);
        EXPECT_FALSE(sp.isInGroup);
    }
}

TEST_F(RadialMixerTest, TimelineTracksWithoutANodeAreSpokesToo)
{
    ASSERT_TRUE(s.addArrangementTrack("Bass", std::nullopt, 0));
    ASSERT_TRUE(s.addArrangementTrack("Keys", std::nullopt, 0));
    tracks = {};
    publish();
    model.syncFromEngine();
    ASSERT_EQ(model.spokes.size(), 2u);
    EXPECT_EQ(model.spokes[1].name, QStringLiteral("Keys"));
    model.spokes[1].volume = 0.25f;
    model.pushToEngine(1);
    EXPECT_FLOAT_EQ(s.arrangement.get()[1].volume, 0.25f);
    model.toggleMute(1);
    EXPECT_TRUE(s.arrangement.get()[1].muted);
}

TEST_F(RadialMixerTest, PresetsStoreAndRecallTheSpokes)
{
    spokes(6);
    ASSERT_EQ(model.presets.size(), 4u);
    model.recallPreset(0);
    EXPECT_EQ(model.activePreset, std::nullopt) << "an empty slot changes nothing";
    model.spokes[2].volume = 0.8f;
    model.spokes[2].pan = -0.3f;
    model.spokes[4].isMuted = true;
    model.savePreset(1);
    EXPECT_EQ(model.activePreset, 1);
    EXPECT_EQ(model.presets[1].label, QStringLiteral("B"));
    EXPECT_EQ(model.presets[1].volumes.size(), 6u);
    for (SpokeState& sp : model.spokes) {
        sp.volume = 0.1f;
        sp.pan = 0.9f;
        sp.isMuted = false;
    }
    model.savePreset(3);
    model.recallPreset(1);
    EXPECT_EQ(model.activePreset, 1);
    EXPECT_FLOAT_EQ(model.spokes[2].volume, 0.8f);
    EXPECT_FLOAT_EQ(model.spokes[2].pan, -0.3f);
    EXPECT_TRUE(model.spokes[4].isMuted);
    EXPECT_FLOAT_EQ(model.spokes[0].volume, 0.5f);
    // Fewer spokes now: only as many entries apply.
    spokes(4, 0.2f);
    model.recallPreset(1);
    EXPECT_FLOAT_EQ(model.spokes[2].volume, 0.8f);
    EXPECT_EQ(model.spokes.size(), 4u);
    model.recallPreset(7); // beyond the slots: ignored
    EXPECT_EQ(model.activePreset, 1);
}

TEST_F(RadialMixerTest, ThePanelClicksPresetsAndDrawsTheWheel)
{
    putSlot(0);
    publish();
    RadialMixerView panel(s);
    panel.resize(520, 520);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(panel.levelTimerRunning());
    EXPECT_EQ(panel.countText(), QStringLiteral("1 ch"));
    QTest::mouseClick(panel.presetButton(2), Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(panel.model().activePreset, 2);
    EXPECT_TRUE(panel.presetButton(2)->isActive());
    // Shift-click on the hovered handle groups it; the unlink button empties the group.
    RadialMixerCanvas* canvas = panel.canvas();
    const QPoint h = panel.model().handlePosition(0, canvas->center(), canvas->maxR()).toPoint();
    QTest::mouseMove(canvas, h);
    EXPECT_EQ(panel.model().hoveredSpoke, 0);
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::ShiftModifier, h);
    EXPECT_EQ(panel.model().groupedIndices, std::set<int>{0});
    EXPECT_FALSE(panel.unlinkButton()->isHidden());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, h);
    EXPECT_TRUE(slot(0).muted.load()) << "a click mutes the hovered spoke's slot";
    panel.hide();
    EXPECT_FALSE(panel.levelTimerRunning());

    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*canvas, dpr);
            const QPointF ctr = canvas->center();
            // The centre disc, and nothing over the plain background far from the wheel.
            EXPECT_TRUE(near(at(img, ctr.x() + 18, ctr.y() + 16), ZelvarColors::bgElevated(), 8));
            EXPECT_TRUE(near(at(img, 3, 3), ZelvarColors::bgInset(), 3));
            RadialMixerState empty(s);
            const QImage none = paintImage(canvas->size(), dpr, [&](QPainter& p) {
                RadialMixerCanvas::drawRadialMixer(p, empty, ctr, canvas->maxR());
            });
            EXPECT_EQ(at(none, ctr.x(), ctr.y()).alpha(), 0) << "no spokes: nothing drawn";
        }
    }
}

} // namespace
} // namespace zv::test
