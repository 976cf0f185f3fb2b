#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "bridge/ZelvarEngine.h"
#include "app/MainWindow.h"
#include "bridge/control/ForthParamBridge.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

namespace {

// A state whose audio host library is absent (start-up goes headless) and whose control link
// lives in the private home.
void headless(zv::EngineState& s, const zv::test::TempHome& home) {
    s.audioHostLibraryName = "zv_audio_absent";
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
}

} // namespace

TEST(MainWindow, OpensOffscreenAndGrabsToAnImage) {
    zv::test::TempHome home;
    zv::EngineState state(48000, 256);
    headless(state, home);
    zv::MainWindow w(state);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zelvar"));
    EXPECT_FALSE(w.menuBar()->actions().isEmpty());

    const QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 640);
    EXPECT_GE(shot.height(), 400);
}

TEST(MainWindow, ContentShownStartsTheEngineOnceAndClosingStopsIt) {
    zv::test::TempHome home;
    zv::EngineState state(48000, 256);
    headless(state, home);
    zv::MainWindow w(state);
    EXPECT_FALSE(state.engineStarted()) << "nothing starts before the content is shown";

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(state.engineStarted());
    ASSERT_TRUE(state.displayLink.get());
    ASSERT_TRUE(state.forthParamBridge);
    // The display link polls the engine while the window is up.
    const uint64_t polls = state.pollCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.pollCount() >= polls + 3; }, 3000));

    // Hiding and showing again does not start anything a second time.
    w.hide();
    w.show();
    EXPECT_TRUE(state.displayLink.get());

    w.close();
    EXPECT_FALSE(state.displayLink.get());
    EXPECT_EQ(state.forthParamBridge, nullptr);
    EXPECT_FALSE(state.audioEngineActive);
    ASSERT_TRUE(state.engine.get());
    EXPECT_FALSE(state.engine->callbackState);
}
