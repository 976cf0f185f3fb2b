// Automation lanes: the lane text and bezier pairs read by the views, the lane view's pointer
// edits going to the engine (one undo step each) and coming back, the panel of one track, and a
// drawn gain lane reaching the render callback.
#include <gtest/gtest.h>

#include <QTest>

#include "bridge/AudioCallbackState.h"
#include "bridge/AutomationCurve.h"
#include "bridge/ZelvarEngine.h"
#include "state/AutomationLanes.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/arrangement/AutomationLaneData.h"
#include "views/arrangement/AutomationLaneView.h"
#include "views/arrangement/AutomationPanelView.h"
#include "views/controls/Popover.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using zv::test::drainEvents;

TEST(AutomationLaneData, ReadsTheLaneTextInTheEnginesOrder)
{
    struct Case {
        std::optional<std::string> text;
        std::vector<AutomationPointData> points;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {"[]", {}},
        {"{}", {}},
        {"not json", {}},
        {R"j([{"position":1,"value":0.5}])j", {}},                          // no curve
        {R"j([{"position":-1,"value":0.5,"curve":"linear"}])j", {}},       // negative time
        {R"j([{"position":1,"value":"x","curve":"linear"}])j", {}},        // value not a number
        {R"j([3])j", {}},
        {R"j([{"position":300,"value":1.0,"curve":"step"},{"position":100,"value":0.0,"curve":"linear"},)j"
         R"j({"position":200,"value":0.25,"curve":"bezier(0.25,0.75)"}])j",
         {{300, 1.0f, "step"}, {100, 0.0f, "linear"}, {200, 0.25f, "bezier(0.25,0.75)"}}},
    };
    for (const Case& c : cases) {
        const auto lane = AutomationLaneViewData::read("gain", c.text);
        EXPECT_EQ(lane.param, "gain");
        EXPECT_EQ(lane.points, c.points) << c.text.value_or("(none)");
    }
}

TEST(AutomationLaneData, BezierPairsAndCurveKinds)
{
    struct Case {
        const char* curve;
        float cx, cy;
    };
    const Case cases[] = {
        {"bezier", 0.5f, 0.0f},          {"bezier(0.25,0.75)", 0.25f, 0.75f},
        {"bezier(0.25, 0.75)", 0.5f, 0.0f}, {"bezier(0.3,,0.4)", 0.3f, 0.4f},
        {"bezier(,0.3)", 0.5f, 0.0f},    {"bezier(1,2,3)", 0.5f, 0.0f},
        {"bezier)0.1,0.2(", 0.5f, 0.0f}, {"bezier(-1e-2,+.5)", -0.01f, 0.5f},
        {"bezier(1e,2)", 0.5f, 0.0f},    {"bezier(0x1,2)", 0.5f, 0.0f},
        {"bezier(nan,1)", 0.5f, 0.0f},   {"beziers", 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        const auto [cx, cy] = parseBezierParams(c.curve);
        EXPECT_FLOAT_EQ(cx, c.cx) << c.curve;
        EXPECT_FLOAT_EQ(cy, c.cy) << c.curve;
    }
    struct Kind {
        const char* curve;
        bool step, bezier;
    };
    for (const Kind& k : {Kind{"step", true, false}, Kind{"Step", false, false}, Kind{"stepped", false, false},
                          Kind{"linear", false, false}, Kind{"beziers", false, true}, Kind{"bezier(0,1)", false, true}}) {
        EXPECT_EQ(isStepCurve(k.curve), k.step) << k.curve;
        EXPECT_EQ(isBezierCurve(k.curve), k.bezier) << k.curve;
    }
    const auto [c1, c2] = bezierControlPoints({0, 100}, {200, 0}, 0.5f, 0.5f);
    EXPECT_EQ(c1, QPointF(100, 50));
    EXPECT_EQ(c2, QPointF(100, 50));
    const auto [d1, d2] = bezierControlPoints({0, 100}, {200, 0}, 0.25f, 0.0f);
    EXPECT_EQ(d1, QPointF(50, 100));
    EXPECT_EQ(d2, QPointF(150, 0));
}

namespace {

// A lane view 200 points wide over samples 0...200 (one sample per point), drawing area 80 high.
class LaneViewTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        state.engine.get()->addTrack(0);
        state.engine.get()->clearUndoHistory();
        view = std::make_unique<AutomationLaneView>(state, 0, "dynMasterLevel", 0, 200);
        view->resize(200, int(view->height()));
        view->show();
        drainEvents();
    }
    // A point of the drawing area in widget coordinates.
    QPoint at(double x, double y) const { return (view->drawingArea().topLeft() + QPointF(x, y)).toPoint(); }
    std::string lane() const { return automation::getAutomationJSON(state, 0, "dynMasterLevel").value_or("none"); }
    uint32_t steps() const { return state.undoDepthCount(); }

    EngineState state;
    std::unique_ptr<AutomationLaneView> view;
};

} // namespace

TEST_F(LaneViewTest, PointerEditsGoToTheEngineOneUndoStepEach)
{
    // Double click adds (top edge = 1, bottom edge = 0).
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(40, 0));
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, at(120, 79));
    drainEvents();
    ASSERT_EQ(view->points().size(), 2u);
    EXPECT_EQ(lane(), R"j([{"position":40,"value":1.0,"curve":"linear"},{"position":120,"value":0.0125,"curve":"linear"}])j");
    EXPECT_EQ(steps(), 2u);

    // Click selects; a click on empty area clears; a click exactly 10 points away misses.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(120, 78));
    EXPECT_EQ(view->selectedPointIndex(), 1u);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(160, 40));
    EXPECT_FALSE(view->selectedPointIndex());
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(130, 79));
    EXPECT_FALSE(view->selectedPointIndex());

    // Drag the second point 40 left and above the top edge: time 80, value 1.
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at(120, 79));
    QTest::mouseMove(view.get(), at(100, 20));
    QTest::mouseMove(view.get(), at(80, -30));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(80, -30));
    EXPECT_EQ(lane(), R"j([{"position":40,"value":1.0,"curve":"linear"},{"position":80,"value":1.0,"curve":"linear"}])j");
    EXPECT_EQ(view->selectedPointIndex(), 1u);
    EXPECT_EQ(steps(), 3u);

    // Curve buttons of the selected point: step, then bezier with the default pair.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->curveButtonRect(0).center().toPoint());
    EXPECT_EQ(view->points()[1].curve, "step");
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(40, 2)); // select the first point
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->curveButtonRect(2).center().toPoint());
    EXPECT_EQ(view->points()[0].curve, "bezier(0.5,0)");
    EXPECT_EQ(steps(), 5u);

    // The first segment runs flat (both values 1): a handle drag sets cy to 0.5 and moves cx.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(160, 40)); // nothing selected
    const QPointF handle(60, 0); // control point 1 of (40,0)-(80,0) at (0.5, 0)
    QTest::mousePress(view.get(), Qt::LeftButton, {}, at(handle.x(), handle.y() + 1));
    QTest::mouseMove(view.get(), at(handle.x() + 5, 30));
    QTest::mouseMove(view.get(), at(handle.x() + 10, 50));
    QTest::mouseRelease(view.get(), Qt::LeftButton, {}, at(handle.x() + 10, 50));
    EXPECT_EQ(view->points()[0].curve, "bezier(0.75,0.5)");
    EXPECT_EQ(steps(), 6u);

    // Alt-click on empty area does nothing; on a point deletes it and clears the selection.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::AltModifier, at(160, 40));
    EXPECT_EQ(view->points().size(), 2u);
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, at(80, 0));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::AltModifier, at(80, 0));
    EXPECT_EQ(view->points().size(), 1u);
    EXPECT_FALSE(view->selectedPointIndex());
    EXPECT_EQ(steps(), 7u);

    // Undo goes back one edit at a time, and the view follows.
    state.undoAction();
    drainEvents();
    EXPECT_EQ(view->points().size(), 2u);
    state.undoAction();
    drainEvents();
    EXPECT_EQ(view->points()[0].curve, "bezier(0.5,0)");
}

TEST_F(LaneViewTest, MappingTooltipAndRecordArm)
{
    struct Case { double x; uint64_t time; };
    for (const Case c : {Case{0, 0}, Case{-20, 0}, Case{50.7, 50}, Case{200, 200}})
        EXPECT_EQ(view->timeForX(c.x, 200), c.time) << c.x;
    EXPECT_EQ(view->xForTime(100, 200), 100);
    EXPECT_FLOAT_EQ(AutomationLaneView::valueForY(20, 80), 0.75f);
    EXPECT_EQ(AutomationLaneView::yForValue(0.25f, 80), 60);

    // With no file loaded the tooltip divides by 44100; with a 48 kHz file 96000 is 2.00s.
    EXPECT_EQ(view->tooltipText({100, 40}, 200, 80), "0.500 @ 0.00s");
    AutomationLaneView wide(state, 0, "dynMasterLevel", 0, 96000);
    state.loadedSampleRate = 48000;
    EXPECT_EQ(wide.tooltipText({200, 0}, 200, 80), "1.000 @ 2.00s");

    // Arm flips for a synthesizer parameter; a lane outside the table has an arm that does nothing.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, view->recordArmRect().center().toPoint());
    EXPECT_TRUE(view->isRecordArmed());
    AutomationLaneView other(state, 0, "gain", 0, 200);
    other.resize(200, other.height());
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton, {}, other.recordArmRect().center().toPoint());
    EXPECT_FALSE(other.isRecordArmed());
}

TEST_F(LaneViewTest, DrawsTheCurveInTheAccentOverTheInsetInBothThemes)
{
    automation::addAutomationPoint(state, 0, "dynMasterLevel", 0, 0.0f);
    automation::addAutomationPoint(state, 0, "dynMasterLevel", 200, 1.0f);
    view->refreshPoints();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = test::renderWidget(*view, dpr);
            const QRectF area = view->drawingArea();
            EXPECT_EQ(test::at(img, 2, 2).rgb(), ZelvarColors::bgSecondary().rgb()) << theme.toStdString() << dpr;
            EXPECT_EQ(test::at(img, 150, area.top() + 10).rgb(), ZelvarColors::bgInset().rgb()) << "above the line";
            // Below the line: the 8 % fill over the inset.
            EXPECT_NE(test::at(img, 150, area.top() + 70).rgb(), ZelvarColors::bgInset().rgb());
        }
    }
}

TEST(AutomationPanel, LanesPopoverAndRecording)
{
    test::TempHome home;
    EngineState state;
    state.engine.get()->addTrack(0);
    AutomationPanelView panel(state, 0, 0, 48000);
    panel.resize(400, 300);
    panel.show();
    drainEvents();
    EXPECT_TRUE(panel.lanes().empty());
    EXPECT_EQ(panel.offeredParams().size(), 11u);
    const QImage empty = test::renderWidget(panel, 1);
    EXPECT_EQ(test::at(empty, 2, 2).rgb(), ZelvarColors::bgPanel().rgb());

    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.addButtonRect().center().toPoint());
    ASSERT_TRUE(panel.isAddLaneShown());
    panel.addLane("fltCutoff");
    drainEvents();
    EXPECT_FALSE(panel.isAddLaneShown());
    EXPECT_EQ(automation::getAutomationJSON(state, 0, "fltCutoff"), R"j([{"position":0,"value":0.5,"curve":"linear"}])j");
    panel.addLane("envAttackTime");
    drainEvents();
    ASSERT_EQ(panel.lanes().size(), 2u);
    EXPECT_EQ(panel.lanes()[0]->paramName(), "envAttackTime");
    EXPECT_EQ(panel.lanes()[1]->points().size(), 1u);
    EXPECT_EQ(panel.offeredParams().size(), 9u);

    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.recordButtonRect().center().toPoint());
    EXPECT_TRUE(state.isAutoRecording());
    QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.recordButtonRect().center().toPoint());
    EXPECT_FALSE(state.isAutoRecording());

    // A track the engine does not have: the empty message, and choosing adds nothing.
    panel.setTrackIndex(5);
    drainEvents();
    EXPECT_TRUE(panel.lanes().empty());
    panel.addLane("fltCutoff");
    EXPECT_TRUE(panel.lanes().empty());
}

TEST(AutomationPanel, ADrawnGainLaneReachesTheRenderCallback)
{
    test::TempHome home;
    EngineState state{48000, 256};
    zv::test::useHeadlessHost(state, home);
    ASSERT_TRUE(state.engine->startHeadless());
    auto& cs = *state.engine->callbackState;
    cs.position = 24000;
    state.engine.get()->addTrack(0);
    AutomationLaneView lane(state, 0, "dynMasterLevel", 0, 48000);
    lane.resize(200, lane.height());
    lane.show();
    drainEvents();
    const QPointF origin = lane.drawingArea().topLeft();
    QTest::mouseDClick(&lane, Qt::LeftButton, {}, (origin + QPointF(0, 79)).toPoint());
    QTest::mouseDClick(&lane, Qt::LeftButton, {}, (origin + QPointF(199, 0)).toPoint());
    ASSERT_EQ(lane.points().size(), 2u);
    state.evaluateAutomationForBuffer();
    ASSERT_EQ(cs.getAutomationRampCount(), 1);
    const auto [index, start, end] = cs.getAutomationRamp(0);
    EXPECT_EQ(index, 112.0f);
    EXPECT_NEAR(start, 0.5f, 0.01f);
    EXPECT_GT(end, start);
    state.engine->stop();
}
