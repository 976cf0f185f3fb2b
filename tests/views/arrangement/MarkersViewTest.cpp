// The markers and regions panel: adding at the playhead with default names, previous and next,
// going to entries, deleting, the lists following a project load, and the whole set surviving a
// save and load of the project.
#include <gtest/gtest.h>

#include <limits>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "support/EventLoop.h"
#include "views/arrangement/MarkersView.h"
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
        view->resize(300, 400);
        view->show();
        drainEvents();
    }
    void click(QRectF r)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, r.center().toPoint());
        drainEvents();
    }
    void addMarker(uint64_t at, const QString& name = {})
    {
        state.positionSamples = at;
        view->markerNameField()->setText(name);
        click(view->addRect());
    }
    std::vector<std::string> markerNames() const
    {
        std::vector<std::string> out;
        for (const auto& m : state.timelineMarkers.get()) out.push_back(m.name);
        return out;
    }
    // Moves the real playhead and waits for the state to see it.
    bool playheadAt(uint64_t sample)
    {
        return waitFor([&] {
            state.pollEngine();
            return state.positionSamples.get() == sample;
        });
    }

    EngineState state;
    std::unique_ptr<MarkersView> view;
};

} // namespace

TEST(MarkersFormat, SampleCountsAsMinutesSecondsMilliseconds)
{
    struct Case { int64_t samples; const char* text; };
    for (const Case c : {Case{0, "0:00.000"}, Case{72000, "0:01.500"}, Case{240000, "0:05.000"},
                         Case{-72000, "-0:01.500"}, Case{-48000, "-0:01.000"}, Case{48000 * 61 + 48, "1:01.001"},
                         Case{47, "0:00.000"}, Case{172800000, "60:00.000"}})
        EXPECT_EQ(MarkersView::formatSamples(c.samples), c.text) << c.samples;
    // The extremes read without failing.
    EXPECT_TRUE(MarkersView::formatSamples(std::numeric_limits<int64_t>::min()).startsWith("-"));
    EXPECT_FALSE(MarkersView::formatSamples(std::numeric_limits<int64_t>::max()).isEmpty());
}

TEST_F(MarkersViewTest, AddsMarkersAtThePlayheadWithDefaultNames)
{
    addMarker(96000);
    addMarker(48000);
    EXPECT_EQ(markerNames(), (std::vector<std::string>{"M2", "M1"})) << "sorted by position";
    addMarker(48000, "   ");
    EXPECT_EQ(markerNames(), (std::vector<std::string>{"M2", "   ", "M1"})) << "spaces count; equal positions keep their order";
    EXPECT_TRUE(view->markerNameField()->text().isEmpty());
    // Return in the field adds nothing.
    view->markerNameField()->setText("Chorus");
    QTest::keyClick(view->markerNameField(), Qt::Key_Return);
    drainEvents();
    EXPECT_EQ(state.timelineMarkers.get().size(), 3u);
    // Deleting M2 (first row): the next unnamed marker is M3 again (count + 1).
    click(view->deleteRect(0));
    EXPECT_EQ(markerNames(), (std::vector<std::string>{"   ", "M1"}));
    addMarker(0, {});
    EXPECT_EQ(markerNames().front(), "M3");
}

TEST_F(MarkersViewTest, RegionsFromThePlayhead)
{
    click(view->tabRect(Tab::regions));
    ASSERT_EQ(view->selectedTab(), Tab::regions);
    state.positionSamples = 0;
    click(view->addRect());
    state.positionSamples = 0;
    view->regionNameField()->setText("Verse");
    click(view->addRect());
    const auto& regions = state.timelineRegions.get();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].name, "Region 1");
    EXPECT_EQ(regions[0].startSample, 0);
    EXPECT_EQ(regions[0].endSample, 240000);
    EXPECT_EQ(regions[1].name, "Verse") << "equal starts keep their order";
    EXPECT_TRUE(view->regionNameField()->text().isEmpty());
    click(view->deleteRect(1));
    EXPECT_EQ(state.timelineRegions.get().size(), 1u);
}

TEST_F(MarkersViewTest, PreviousNextAndGoMoveThePlayhead)
{
    zv::test::useHeadlessHost(state, home);
    ASSERT_TRUE(state.engine->startHeadless());
    for (const uint64_t at : {48000u, 96000u, 144000u}) addMarker(at);
    state.seek(96000);
    ASSERT_TRUE(playheadAt(96000));
    struct Step { QRectF button; uint64_t expected; };
    // On a marker, NEXT goes to the following one and PREV to the one before; no wrap-around.
    const Step steps[] = {{view->nextRect(), 144000}, {view->nextRect(), 144000}, {view->prevRect(), 96000},
                          {view->prevRect(), 48000},  {view->prevRect(), 48000}};
    for (const Step& s : steps) {
        click(s.button);
        ASSERT_TRUE(playheadAt(s.expected)) << s.expected;
    }
    click(view->goRect(2));
    ASSERT_TRUE(playheadAt(144000));
    // A region that starts before zero (from a loaded project) goes to 0.
    state.addRegion("Intro", -4800, 48000);
    click(view->tabRect(Tab::regions));
    click(view->goRect(0));
    EXPECT_TRUE(playheadAt(0));
    state.engine->stop();
}

TEST_F(MarkersViewTest, TheWholeSetSurvivesASaveAndLoad)
{
    addMarker(48000, "Chorus");
    addMarker(0);
    click(view->tabRect(Tab::regions));
    state.positionSamples = 24000;
    view->regionNameField()->setText("Bridge");
    click(view->addRect());
    state.addRegion("Tinted", 10, 20, "#336699");
    const auto markers = state.timelineMarkers.get();
    const auto regions = state.timelineRegions.get();

    QTemporaryDir dir;
    const std::string path = dir.filePath("song.zelvar").toStdString();
    ASSERT_TRUE(state.saveProject(path));
    EngineState other;
    MarkersView shown(other);
    shown.resize(300, 400);
    shown.show();
    drainEvents();
    ASSERT_TRUE(other.loadProject(path));
    drainEvents();
    EXPECT_EQ(other.timelineMarkers.get(), markers);
    EXPECT_EQ(other.timelineRegions.get(), regions);
    // The panel follows the load.
    EXPECT_EQ(shown.snapshot().markers, markers);

    // Changes after the load reach the file again.
    state.removeMarker(markers[0].id);
    ASSERT_TRUE(state.saveProject(path));
    ASSERT_TRUE(other.loadProject(path));
    EXPECT_EQ(other.timelineMarkers.get().size(), 1u);
}

TEST_F(MarkersViewTest, PaintsTabsRowsAndEmptyStatesInBothThemes)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = test::renderWidget(*view, dpr);
            EXPECT_EQ(test::at(img, 5, 3).rgb(), ZelvarColors::bgElevated().rgb()) << "selected tab";
            EXPECT_EQ(test::at(img, 295, 3).rgb(), ZelvarColors::bgPanel().rgb()) << "other tab";
            EXPECT_EQ(test::at(img, 5, MarkersView::kTabHeight).rgb(), ZelvarColors::metalDark().rgb()) << "rule";
        }
    }
    addMarker(0);
    const QImage img = test::renderWidget(*view, 1);
    const QRectF row = view->rowRect(0);
    EXPECT_EQ(test::at(img, row.left() + 40, row.top() + 2).rgb(), ZelvarColors::bgSurface().rgb());
}
