// The clip launcher: its columns follow the tracks, its rows the loaded file and the instrument;
// cells and scene buttons seek, play and pause; stop all; what it paints.
#include <gtest/gtest.h>

#include <QTest>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/timeline/ClipLauncherView.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::waitFor;

namespace {

class ClipLauncherTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        state.engine.get()->startHeadless();
        view = std::make_unique<ClipLauncherView>(state);
        view->resize(360, 380);
        view->show();
        drainEvents();
    }
    // Clicks, then lets the poll publish the transport as the display link would.
    void click(QPointF p)
    {
        QTest::mouseClick(view.get(), Qt::LeftButton, {}, p.toPoint());
        state.pollEngine();
        drainEvents();
    }
    uint64_t position() { return state.engine.get()->position(); }
    bool playing() { return state.engine.get()->isPlaying(); }

    EngineState state;
    std::unique_ptr<ClipLauncherView> view;
};

} // namespace

TEST_F(ClipLauncherTest, ColumnsFollowTheTracksAndRowsTheLoadedFileAndInstrument)
{
    EXPECT_EQ(ClipLauncherView::displayTracks(state), std::vector<std::string>{"MAIN"});
    std::vector<TrackState> tracks;
    for (uint32_t i = 0; i < 10; ++i) tracks.push_back(TrackState{i, i});
    state.tracks = tracks;
    const auto columns = ClipLauncherView::displayTracks(state);
    ASSERT_EQ(columns.size(), 8u) << "at most eight columns";
    EXPECT_EQ(columns.front(), "T1");
    EXPECT_EQ(columns.back(), "T8");

    EXPECT_FALSE(view->sceneName(0)) << "no file loaded";
    state.loadedFileName = std::string("drums.loop.wav");
    EXPECT_EQ(view->sceneName(0), QString("drums.loop"));
    EXPECT_FALSE(view->sceneName(2));
    EXPECT_FALSE(view->sceneName(3));
}

TEST_F(ClipLauncherTest, CellsSeekPlayAndPauseAndStopAllClears)
{
    state.loadedFileName = std::string("kick.wav");
    drainEvents();
    state.seek(96000);
    ASSERT_TRUE(waitFor([&] { return position() == 96000; }));
    click(view->cellRect(0, 0).center());
    ASSERT_TRUE(view->activeCell());
    EXPECT_EQ(view->activeCell()->sceneIndex, 0);
    EXPECT_TRUE(playing());
    EXPECT_LT(position(), 96000u) << "row 1 starts from the beginning";

    click(view->cellRect(0, 0).center());
    EXPECT_FALSE(view->activeCell()) << "the same cell again pauses and clears";
    EXPECT_FALSE(playing());

    // An empty row's cells are disabled, but its scene button still moves the highlight.
    click(view->cellRect(0, 2).center());
    EXPECT_FALSE(view->activeCell());
    click(view->sceneButtonRect(2).center());
    ASSERT_TRUE(view->activeCell());
    EXPECT_EQ(view->activeCell()->sceneIndex, 2);
    EXPECT_FALSE(playing());

    click(view->sceneButtonRect(0).center());
    EXPECT_TRUE(playing());
    click(view->stopAllRect().center());
    EXPECT_FALSE(view->activeCell());
    EXPECT_FALSE(playing());
}

TEST_F(ClipLauncherTest, PaintsTheActiveCellInItsSceneColour)
{
    state.loadedFileName = std::string("kick.wav");
    drainEvents();
    view->triggerClip(0, 0);
    view->stopAll();
    view->triggerScene(0);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage img = test::renderWidget(*view, dpr);
            const QRectF cell = view->cellRect(0, 0);
            const QColor border = test::at(img, cell.left() + cell.width() / 2, cell.top() + 0.3);
            const QColor scene = ClipLauncherView::sceneColor(0);
            EXPECT_LT(std::abs(border.red() - scene.red()) + std::abs(border.green() - scene.green()) +
                          std::abs(border.blue() - scene.blue()), 120);
        }
    }
}
