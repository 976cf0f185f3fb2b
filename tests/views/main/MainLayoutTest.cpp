// The main window's geometry and its two dividers.
#include <gtest/gtest.h>

#include "views/main/DividerBar.h"
#include "views/main/MainLayout.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/PanelModeToggleBar.h"

using namespace zv;
using namespace zv::test;

namespace {

void expectRect(const QRectF& got, const QRectF& want, const char* name) {
    EXPECT_NEAR(got.x(), want.x(), 0.01) << name;
    EXPECT_NEAR(got.y(), want.y(), 0.01) << name;
    EXPECT_NEAR(got.width(), want.width(), 0.01) << name;
    EXPECT_NEAR(got.height(), want.height(), 0.01) << name;
}

MainLayout::Input empty(QSizeF size) {
    MainLayout::Input in;
    in.size = size;
    in.transportHeight = MainLayout::emptyTransportHeight;
    in.meterHeight = MainLayout::emptyMeterHeight;
    return in;
}

} // namespace

// The main rectangles at the smallest window and at 1600 × 1000, with the transport and meter
// regions at their empty heights (58 and 40), the split at 0.55 and the panel 380 wide.
TEST(MainLayout, RectanglesAtTheMinimumSizeAndAt1600x1000) {
    struct Row {
        const char* name;
        QRectF MainLayout::*rect;
        QRectF min, large;
    };
    // Work row: 600 − 58 − 40 = 502 (T = 276.1); 1000 − 98 = 902 (T = 496.1).
    const Row rows[] = {
        {"transport", &MainLayout::transport, {0, 0, 960, 58}, {0, 0, 1600, 58}},
        {"contentArea", &MainLayout::contentArea, {0, 58, 960, 542}, {0, 58, 1600, 942}},
        {"leftColumn", &MainLayout::leftColumn, {0, 58, 576, 502}, {0, 58, 1216, 902}},
        {"timeline", &MainLayout::timeline, {0, 58, 576, 276.1}, {0, 58, 1216, 496.1}},
        {"splitDivider", &MainLayout::splitDivider, {0, 334.1, 576, 2}, {0, 554.1, 1216, 2}},
        {"waveform", &MainLayout::waveform, {0, 336.1, 576, 223.9}, {0, 556.1, 1216, 403.9}},
        {"rightDivider", &MainLayout::rightDivider, {576, 58, 4, 502}, {1216, 58, 4, 902}},
        {"rightPanel", &MainLayout::rightPanel, {580, 58, 380, 502}, {1220, 58, 380, 902}},
        {"meters", &MainLayout::meters, {0, 560, 960, 40}, {0, 960, 1600, 40}},
    };
    const MainLayout small = MainLayout::compute(empty({960, 600}));
    const MainLayout large = MainLayout::compute(empty({1600, 1000}));
    for (const Row& r : rows) {
        expectRect(small.*(r.rect), r.min, r.name);
        expectRect(large.*(r.rect), r.large, r.name);
    }
}

TEST(MainLayout, AutomationLaneShortensTheTimelineAndHeightsNeverGoNegative) {
    MainLayout::Input in = empty({1600, 1000});
    in.showAutomation = true;
    const MainLayout withLane = MainLayout::compute(in);
    const MainLayout without = MainLayout::compute(empty({1600, 1000}));
    EXPECT_NEAR(withLane.timeline.height(), without.timeline.height() - 120, 0.01);
    expectRect(withLane.automation, {0, 58 + 376.1, 1216, 120}, "automation");
    expectRect(withLane.waveform, without.waveform, "the waveform keeps its height");

    // A short window at the smallest split: T is 20.4 here, less than the lane.
    in.size = {960, 200};
    in.splitRatio = 0.2;
    const MainLayout shortWindow = MainLayout::compute(in);
    EXPECT_EQ(shortWindow.timeline.height(), 0);
    EXPECT_NEAR(shortWindow.automation.height(), 20.4, 0.01);
    EXPECT_NEAR(shortWindow.waveform.height(), 102 - 20.4 - 2, 0.01);
    EXPECT_NEAR(shortWindow.waveform.bottom(), shortWindow.workRow.bottom(), 0.01) << "the lane never pushes below";

    // Smaller than the fixed regions and narrower than the panel.
    in.size = {300, 60};
    const MainLayout tiny = MainLayout::compute(in);
    for (const QRectF& r : {tiny.timeline, tiny.automation, tiny.waveform, tiny.leftColumn, tiny.meters,
                            tiny.rightContent, tiny.workRow}) {
        EXPECT_GE(r.height(), 0);
        EXPECT_GE(r.width(), 0);
    }
    EXPECT_EQ(tiny.leftColumn.width(), 0);
}

TEST(MainLayout, PanelModeBarAndPrintBarTakeFromThePanel) {
    MainLayout::Input in = empty({1600, 1000});
    in.toggleBarHeight = 26;
    in.printBarHeight = 40;
    const MainLayout l = MainLayout::compute(in);
    expectRect(l.toggleBar, {1220, 58, 380, 26}, "toggleBar");
    expectRect(l.rightContent, {1220, 84, 380, 902 - 66}, "rightContent");
    expectRect(l.printBar, {1220, 960 - 40, 380, 40}, "printBar");
}

TEST(MainLayout, ClampsOfTheDividers) {
    EXPECT_EQ(MainLayout::clampSplitRatio(0.1), 0.2);
    EXPECT_EQ(MainLayout::clampSplitRatio(0.9), 0.8);
    EXPECT_EQ(MainLayout::clampSplitRatio(0.5), 0.5);
    EXPECT_EQ(MainLayout::clampRightPanelWidth(100), 200);
    EXPECT_EQ(MainLayout::clampRightPanelWidth(900), 700);
    EXPECT_EQ(MainLayout::clampRightPanelWidth(380), 380);
}

class Dividers : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        makeView(PanelRegistry::application());
    }
    // Presses on a divider's bar, moves by `by` in steps and releases.
    // The pointer moves on the screen; the bar moves under it as the layout follows.
    void drag(DividerBar* bar, QPoint by, bool release = true) {
        const QPoint start = bar->barRect().center().toPoint();
        const QPoint global = bar->mapToGlobal(start);
        QTest::mousePress(bar, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(bar, bar->mapFromGlobal(global + by * i / 4));
        if (release) QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(global + by));
    }
};

TEST_F(Dividers, SplitDragFollowsThePointerAndStopsAtItsLimits) {
    DividerBar* split = area().splitDivider();
    const qreal H = area().layout().columnHeight, T = area().layout().topPaneHeight;
    drag(split, QPoint(0, 90));
    EXPECT_NEAR(state().splitRatio.get(), (T + 90) / H, 0.003) << "the start plus the whole translation, once";
    EXPECT_FALSE(state().isDraggingSplit.get());
    drag(split, QPoint(0, 2000));
    EXPECT_DOUBLE_EQ(state().splitRatio.get(), 0.8);
    drag(area().splitDivider(), QPoint(0, -2000));
    EXPECT_DOUBLE_EQ(state().splitRatio.get(), 0.2);
    // The layout follows: the bar sits at the new T.
    EXPECT_NEAR(area().layout().splitDivider.top(), 0.2 * H, 0.01);
}

TEST_F(Dividers, WidthDragNarrowsToTheRightAndStopsAtItsLimits) {
    DividerBar* bar = area().rightDivider();
    drag(bar, QPoint(100, 0));
    EXPECT_DOUBLE_EQ(state().rightPanelWidth.get(), 280);
    EXPECT_NEAR(area().layout().rightPanel.width(), 280, 0.01);
    drag(area().rightDivider(), QPoint(500, 0));
    EXPECT_DOUBLE_EQ(state().rightPanelWidth.get(), 200);
    drag(area().rightDivider(), QPoint(-1200, 0));
    EXPECT_DOUBLE_EQ(state().rightPanelWidth.get(), 700);
}

TEST_F(Dividers, LookFollowsHoverAndDrag) {
    DividerBar* split = area().splitDivider();
    EXPECT_TRUE(near(split->fill(), black(0.7), 1));
    EXPECT_FALSE(split->gripShown());
    QEnterEvent enter(QPointF(5, 3), QPointF(5, 3), QPointF(5, 3));
    QApplication::sendEvent(split, &enter);
    EXPECT_TRUE(state().isDividerHovered.get());
    EXPECT_EQ(split->fill(), ZelvarColors::metalMid());
    EXPECT_TRUE(split->gripShown());
    // Dragging: accent, grip shown, even once the pointer has left.
    drag(split, QPoint(0, 20), false);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(split, &leave);
    EXPECT_TRUE(state().isDraggingSplit.get());
    EXPECT_EQ(split->fill(), ZelvarColors::accentPrimary());
    EXPECT_TRUE(split->gripShown());
    QTest::mouseRelease(split, Qt::LeftButton, {}, split->barRect().center().toPoint());
    EXPECT_FALSE(state().isDraggingSplit.get());
    EXPECT_FALSE(split->gripShown());
    EXPECT_TRUE(near(split->fill(), black(0.7), 1));

    // The painted bar and grip, at both scales.
    for (qreal dpr : {1.0, 2.0}) {
        const QImage idle = renderBare(*split, dpr);
        EXPECT_TRUE(near(at(idle, 600, split->barRect().center().y()), black(0.7), 30)) << "with its faint shadow under";
        QApplication::sendEvent(split, &enter);
        const QImage hovered = renderBare(*split, dpr);
        EXPECT_TRUE(near(at(hovered, split->width() / 2.0, split->barRect().center().y()), ZelvarColors::accentPrimary(), 8))
            << "grip";
        EXPECT_TRUE(near(at(hovered, 100, split->barRect().center().y()), ZelvarColors::metalMid(), 2));
        QApplication::sendEvent(split, &leave);
    }
    // The vertical bar sizes: 4 wide, the whole work row high.
    EXPECT_EQ(area().rightDivider()->barRect().width(), 4);
    EXPECT_EQ(area().splitDivider()->barRect().height(), 2);
}

TEST_F(Dividers, TheRealWidgetsSitWhereTheLayoutSays) {
    const MainLayout& l = area().layout();
    const QPoint origin = area().pos();
    EXPECT_EQ(origin, QPoint(0, 58));
    EXPECT_EQ(area().rightPanel()->geometry().translated(origin), MainLayout::snap(l.rightPanel).translated(origin));
    EXPECT_EQ(area().rightPanel()->geometry(), QRect(1220, 0, 380, 902));
    EXPECT_EQ(area().splitDivider()->geometry().adjusted(0, DividerBar::grabMargin, 0, -DividerBar::grabMargin),
              MainLayout::snap(l.splitDivider));
    // No panel-mode bar for the start tab; one for an overlay tab, another for an instrument.
    EXPECT_FALSE(area().toggleBar()->isVisible());
    state().rightTab.set("mixer");
    EXPECT_TRUE(area().toggleBar()->isVisible());
    EXPECT_GT(area().layout().toggleBar.height(), 0);
    state().rightTab.set("stems");
    EXPECT_FALSE(area().toggleBar()->isVisible());
    state().rightTab.set("drums");
    EXPECT_TRUE(area().toggleBar()->isVisible());
}
