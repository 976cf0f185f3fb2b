// The marker and region list: its time text (the sign of a negative position kept), default
// names, markers and regions added at the playhead, the region rows' go and delete, the tabs and
// the previous and next buttons, and what it paints.
#include <gtest/gtest.h>

#include <QTest>

#include <limits>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "views/pianoroll/MarkersView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;
using Tab = MarkersView::MarkerTab;

namespace {

class MarkersViewTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        view = std::make_unique<MarkersView>(state);
        view->resize(320, 360);
        view->show();
        drainEvents();
    }
    void click(QRectF r)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, r.center().toPoint());
        drainEvents();
    }
    bool seekTo(uint64_t position)
    {
        return waitFor([&] {
            state.pollEngine();
            return state.engine.get()->position() == position;
        });
    }
    test::LineCapture lines;
    EngineState state;
    std::unique_ptr<MarkersView> view;
};

} // namespace

TEST(MarkersFormat, SamplesReadAsMinutesSecondsAndMilliseconds)
{
    struct Case {
        int64_t samples;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00.000"},         {48000, "0:01.000"},         {72000, "0:01.500"},       {2904000, "1:00.500"},
        {24, "0:00.000"},        {-48000, "-0:01.000"},       {-72000, "-0:01.500"},     {172800000, "60:00.000"},
    };
    for (const Case& c : cases) EXPECT_EQ(MarkersView::formatSamples(c.samples), c.text) << c.samples;
    // The extremes read without failing.
    EXPECT_TRUE(MarkersView::formatSamples(std::numeric_limits<int64_t>::min()).startsWith("-"));
    EXPECT_FALSE(MarkersView::formatSamples(std::numeric_limits<int64_t>::max()).isEmpty());
}

TEST_F(MarkersViewTest, MarkersAreAddedAtThePlayheadWithDefaultOrTypedNames)
{
    state.engine.get()->startHeadless();
    for (int64_t at : {48000, 96000, 144000}) {
        state.positionSamples = uint64_t(at);
        click(view->addRect());
    }
    const auto& markers = state.timelineMarkers.get();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers[2].name, "M3");
    EXPECT_EQ(markers[1].samplePosition, 96000);
    QTest::keyClicks(view->nameField(), "Chorus");
    state.positionSamples = 24000;
    click(view->addRect());
    ASSERT_EQ(state.timelineMarkers.get().size(), 4u);
    EXPECT_EQ(state.timelineMarkers.get()[0].name, "Chorus") << "kept in position order";
    EXPECT_TRUE(view->nameField()->text().isEmpty());
    state.positionSamples = 200000;
    click(view->addRect());
    EXPECT_EQ(state.timelineMarkers.get().back().name, "M5");

    // Previous and next move the playhead between markers; a row jumps to its marker.
    state.positionSamples = 100000;
    click(view->prevRect());
    EXPECT_TRUE(seekTo(96000));
    state.positionSamples = 100000;
    click(view->nextRect());
    EXPECT_TRUE(seekTo(144000));
    click(view->rowRect(0));
    EXPECT_TRUE(seekTo(24000));
    // The cross removes its marker.
    const QUuid first = state.timelineMarkers.get()[0].id;
    click(view->deleteRect(0));
    ASSERT_EQ(state.timelineMarkers.get().size(), 4u);
    EXPECT_NE(state.timelineMarkers.get()[0].id, first);
}

TEST_F(MarkersViewTest, RegionsAreFiveSecondsSortedByStartAndGoOrDelete)
{
    state.engine.get()->startHeadless();
    click(view->tabRect(Tab::regions));
    EXPECT_EQ(view->selectedTab(), Tab::regions);
    EXPECT_TRUE(view->prevRect().isNull()) << "previous and next belong to the marker tab";
    for (uint64_t at : {uint64_t(96000), uint64_t(48000)}) {
        state.positionSamples = at;
        click(view->addRect());
    }
    state.positionSamples = 48000;
    QTest::keyClicks(view->nameField(), "Bridge");
    click(view->addRect());
    const auto& regions = state.timelineRegions.get();
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0].name, "Region 2");
    EXPECT_EQ(regions[1].name, "Bridge") << "equal starts keep their order";
    EXPECT_EQ(regions[2].name, "Region 1");
    EXPECT_EQ(regions[0].endSample - regions[0].startSample, 240000);

    // A region before the start of the timeline goes to sample 0.
    state.timelineRegions.modify([](auto& r) { r.insert(r.begin(), TimelineRegion{QUuid::createUuid(), "Early", -5000, 1000, {}}); });
    drainEvents();
    click(view->goRect(3));
    EXPECT_TRUE(seekTo(96000));
    click(view->goRect(0));
    EXPECT_TRUE(seekTo(0));
    // Delete removes every region with that id and nothing else.
    const TimelineRegion twin = state.timelineRegions.get()[1];
    state.timelineRegions.modify([&](auto& r) { r.push_back(twin); });
    drainEvents();
    click(view->deleteRect(1));
    ASSERT_EQ(state.timelineRegions.get().size(), 3u);
    for (const TimelineRegion& r : state.timelineRegions.get()) EXPECT_NE(r.id, twin.id);

    // Switching tabs keeps each tab's typed name.
    QTest::keyClicks(view->nameField(), "Outro");
    click(view->tabRect(Tab::markers));
    EXPECT_TRUE(view->nameField()->text().isEmpty());
    click(view->tabRect(Tab::regions));
    EXPECT_EQ(view->nameField()->text(), "Outro");
}

TEST_F(MarkersViewTest, PaintsTabsAndRowsInBothThemesAtBothRatios)
{
    state.positionSamples = 48000;
    view->addMarker();
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage img = test::renderWidget(*view, dpr);
            EXPECT_TRUE(test::near(test::at(img, 4, 4), ZelvarColors::bgElevated(), 4)) << "the open tab";
            EXPECT_TRUE(test::near(test::at(img, 316, 4), ZelvarColors::bgPanel(), 4)) << "the other tab";
            const QRectF row = view->rowRect(0);
            EXPECT_TRUE(test::near(test::at(img, row.center().x(), row.top() + 3), ZelvarColors::bgSurface(), 6));
        }
    }
}
