// Screenshots of the main window, the relaunch that only quits once the new instance runs, and
// the developer rebuild's child process and its outcomes.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "app/DeveloperRebuild.h"
#include "app/MainWindow.h"
#include "app/ZelvarApp.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

namespace zv::test {
namespace {

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.resize(1000, 640);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    TempHome home;
    LineCapture lines;
    EngineState s{48000, 256};
    MainWindow w{s, {}};
};

TEST_F(Screenshot, ThePictureIsTheWindowAtItsDevicePixelRatio)
{
    const auto path = ZelvarApp::captureWindowScreenshot("01-main");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, home.path() + "/DAW/marketing/screenshots/zelvar_01-main.png");
    const QImage shot(*path);
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = w.devicePixelRatioF();
    EXPECT_EQ(shot.size(), QSize(qRound(w.width() * dpr), qRound(w.height() * dpr)));
    EXPECT_TRUE(lines.has("[SCREENSHOT] Saved " + std::to_string(w.width()) + "x" + std::to_string(w.height()) +
                          " to " + path->toStdString()));

    // The same suffix replaces its file.
    const auto again = ZelvarApp::captureWindowScreenshot("01-main");
    EXPECT_EQ(again, path);
    EXPECT_EQ(QDir(ZelvarApp::screenshotFolder()).entryList(QDir::Files).size(), 1);
}

TEST_F(Screenshot, TimeStampedCapturesNeverReplaceEachOther)
{
    const auto a = ZelvarApp::captureWindowScreenshot("");
    const auto b = ZelvarApp::captureWindowScreenshot("");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_TRUE(QFileInfo(*a).fileName().contains(QRegularExpression("^zelvar_\\d{4}-\\d\\d-\\d\\d_\\d{6}(-\\d+)?\\.png$")))
        << a->toStdString();
    EXPECT_TRUE(QFileInfo::exists(*a) && QFileInfo::exists(*b));
}

TEST_F(Screenshot, ASuffixCannotLeaveTheFolder)
{
    const auto path = ZelvarApp::captureWindowScreenshot("../../escape");
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QFileInfo(ZelvarApp::screenshotFolder()).absoluteFilePath());
}

TEST_F(Screenshot, NothingToCaptureWithoutAZelvarWindow)
{
    w.setWindowTitle("Settings");
    EXPECT_EQ(ZelvarApp::captureWindowScreenshot("x"), std::nullopt);
    w.setWindowTitle("Zelvar");
    w.hide();
    EXPECT_EQ(ZelvarApp::captureWindowScreenshot("x"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------

TEST(Relaunch, QuitsOnlyOnceTheNewInstanceRuns)
{
    LineCapture lines;
    struct Case {
        const char* program;
        QStringList arguments;
        bool quits;
    };
    const Case cases[] = {
        {"sleep", {"3"}, true},
        {"/nonexistent/zelvar", {}, false},
        {"false", {}, false}, // starts, and ends at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        bool quit = false;
        ZelvarApp::launchReplacement(c.program, c.arguments, [&] { quit = true; }, std::chrono::milliseconds(500));
        QTest::qWait(1500);
        EXPECT_EQ(quit, c.quits);
    }
    EXPECT_TRUE(lines.has("[Relaunch] Could not start /nonexistent/zelvar; this instance stays open"));
    EXPECT_TRUE(lines.has("[Relaunch] The new instance ended at once; this instance stays open"));
}

TEST(Rebuild, ReportsHowTheBuildEnded)
{
    struct Case {
        QString program;
        QStringList arguments;
        std::chrono::milliseconds timeout;
        QString failure;
        QString output;
    };
    const Case cases[] = {
        {"sh", {"-c", "echo compiling; exit 0"}, std::chrono::seconds(30), "", "compiling\n"},
        {"sh", {"-c", "echo broken; exit 65"}, std::chrono::seconds(30),
         "cmake --build exited with code 65. Check the build output for details.", "broken\n"},
        {"/nonexistent/cmake", {}, std::chrono::seconds(30), "cmake --build could not be started: ", ""},
        {"sh", {"-c", "echo slow; sleep 20"}, std::chrono::milliseconds(700),
         "cmake --build did not finish within 700 ms and was stopped.", "slow\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        DeveloperRebuild build("cmake --build");
        QSignalSpy finished(&build, &DeveloperRebuild::finished);
        ASSERT_TRUE(build.start(c.program, c.arguments, QDir::tempPath(), c.timeout));
        EXPECT_FALSE(build.start(c.program, c.arguments, QDir::tempPath(), c.timeout)) << "one build at a time";
        ASSERT_TRUE(finished.wait(15000));
        ASSERT_EQ(finished.size(), 1);
        const QString failure = finished[0][0].toString();
        EXPECT_TRUE(c.failure.isEmpty() ? failure.isEmpty() : failure.startsWith(c.failure)) << failure.toStdString();
        EXPECT_EQ(finished[0][1].toString(), c.output);
        EXPECT_FALSE(build.running());
        if (c.failure.startsWith("cmake --build exited")) {
            EXPECT_EQ(build.exitCode(), 65);
        }
    }
}

TEST(Rebuild, FailureTitleAndSummary)
{
    QStringList many;
    for (int i = 1; i <= 12; ++i) many << QStringLiteral("src/a%1.cpp:1: error: bad %1").arg(i) << "note: here";
    const QString longLine = "src/" + QString(100, 'x') + ".cpp:3: error: no such member";
    QStringList plain;
    for (int i = 1; i <= 14; ++i) plain << QStringLiteral("step %1").arg(i);
    struct Case {
        QString output;
        int exit;
        QString title;
        QString summary;
    };
    const Case cases[] = {
        {many.join('\n'), 2, "Zelvar — Build Failed: src/a1.cpp:1: error: bad 1",
         QStringList(many.filter("error:").mid(2)).join('\n')},
        {"compiling\n" + longLine + "\n", 1, "Zelvar — Build Failed: " + longLine.right(80), longLine},
        {plain.join('\n'), 65, "Zelvar — Build Failed: exit 65", plain.mid(4).join('\n')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeveloperRebuild::failureTitle(c.output, c.exit), c.title);
        EXPECT_EQ(DeveloperRebuild::failureSummary(c.output), c.summary);
    }
}

} // namespace
} // namespace zv::test
