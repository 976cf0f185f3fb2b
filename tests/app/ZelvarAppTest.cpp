// The application's launch and shutdown, observed step by step against a private home with a
// real database file and a headless engine.
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/ZelvarApp.h"
#include "bridge/db/ZelvarDB.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

namespace zv::test {
namespace {

// What was true of the world when a step was reported.
struct Observed {
    std::string step;
    bool dbOpen = false;
    bool engineStarted = false;
    bool displayLink = false;
    bool windowConfigured = false;
    bool operator==(const Observed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Observed& o)
{
    return os << o.step << " db=" << o.dbOpen << " engine=" << o.engineStarted << " link=" << o.displayLink
              << " configured=" << o.windowConfigured;
}

class Launch : public ::testing::Test {
protected:
    void TearDown() override { ZelvarDB::shared().close(); }

    // One run of the application: launch, wait until the window is configured, close it.
    std::unique_ptr<ZelvarApp> launch()
    {
        observed.clear();
        auto app = std::make_unique<ZelvarApp>([this](const std::string& step) {
            const ZelvarApp* a = current;
            Observed o{step, ZelvarDB::shared().opened()};
            if (a) {
                o.engineStarted = a->engineState().engineStarted();
                o.displayLink = a->engineState().displayLink.get() != nullptr;
                o.windowConfigured = a->window().minimumSize() == QSize(960, 600);
            }
            observed.push_back(o);
        });
        current = app.get();
        app->engineState().audioHostLibraryName = "zv_audio_absent";
        app->engineState().controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        app->engineState().routeLogPath = (home.path() + "/route.log").toStdString();
        app->show();
        EXPECT_TRUE(waitFor([&] { return !observed.empty() && observed.back().step == "window configured"; }));
        return app;
    }
    void close(std::unique_ptr<ZelvarApp>& app)
    {
        app->window().close();
        drainEvents();
        current = nullptr;
        app.reset();
    }
    void writeSeed(const QString& name, const QByteArray& json)
    {
        const QString folder = home.path() + "/.zelvar/state";
        QDir().mkpath(folder);
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    TempHome home;
    LineCapture lines;
    std::vector<Observed> observed;
    const ZelvarApp* current = nullptr;
};

TEST_F(Launch, StepsRunInOrderFromProcessStartToShutdown)
{
    auto app = launch();
    const std::vector<Observed> launchSteps{
        // step                db     engine  link   configured
        {"fault handler", false, false, false, false},
        {"pending reports", false, false, false, false},
        {"tool tips", false, false, false, false},
        {"settings cleanup", false, false, false, false},
        {"engine state", false, false, false, false},
        {"window", false, false, false, false},
        {"database", true, false, false, false},
        {"engine start", true, true, true, false},
        {"window configured", true, true, true, true},
    };
    EXPECT_EQ(observed, launchSteps);
    EXPECT_TRUE(lines.has("[ZelvarDB] Opened "));
    EXPECT_EQ(app->window().windowTitle(), "Zelvar");
    // Fitted, decorations included, to the screen's usable area, but never below its minimum.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QWidget& w = app->window();
    const QSize decorations = w.frameGeometry().size() - w.geometry().size();
    EXPECT_EQ(w.width(), std::max(960, avail.width() - decorations.width()));
    EXPECT_EQ(w.height(), std::max(600, avail.height() - decorations.height()));

    observed.clear();
    EngineState& state = app->engineState();
    app->window().close();
    const std::vector<Observed> shutdown{
        {"engine stop", true, true, false, true},
        {"database close", false, true, false, true},
    };
    EXPECT_EQ(observed, shutdown);
    EXPECT_FALSE(state.audioEngineActive.get());
    EXPECT_EQ(state.forthParamBridge, nullptr);
    current = nullptr;
    app.reset();
    EXPECT_EQ(observed.size(), 2u) << "the shutdown runs once";
}

TEST_F(Launch, TheFirstLaunchImportsTheSeedAndLaterOnesOnlyRefreshTheBuiltInRows)
{
    writeSeed("issues.json", R"([{"id": "I-7", "title": "Seeded", "severity": "low"}])");
    auto first = launch();
    EXPECT_EQ(lines.count("[ZelvarDB] Import complete"), 1);
    const int64_t rows = ZelvarDB::shared().recordCount();
    EXPECT_GT(rows, 1);
    close(first);

    // Edited between runs: an import now would bring the new row in.
    writeSeed("issues.json", R"([{"id": "I-8", "title": "Not imported"}])");
    lines.clear();
    auto second = launch();
    EXPECT_EQ(lines.count("[ZelvarDB] Import complete"), 0) << "a store with rows is not imported again";
    EXPECT_EQ(ZelvarDB::shared().recordCount(), rows);
    const auto issues = ZelvarDB::shared().fetchIssues();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].id, "I-7");
    close(second);
}

TEST_F(Launch, AStoreThatCannotBeOpenedLeavesTheApplicationRunning)
{
    // A folder where the database file belongs.
    ASSERT_TRUE(QDir().mkpath(home.path() + "/.zelvar/zelvar.db"));
    auto app = launch();
    EXPECT_TRUE(lines.has("[ZelvarDB] Failed to open: "));
    EXPECT_FALSE(ZelvarDB::shared().opened());
    ASSERT_EQ(observed.size(), 9u);
    EXPECT_EQ(observed[7], (Observed{"engine start", false, true, true, false}));
    EXPECT_TRUE(app->window().isVisible());
    EXPECT_TRUE(app->engineState().displayLink.get()) << "the engine runs";
    close(app);
}

TEST_F(Launch, SavedWindowFramesAreForgottenAndOtherSettingsKept)
{
    {
        Settings s;
        s.setValue("NSWindow Frame main", "0 0 800 600");
        s.setValue("NSWindow Frame Settings", "1 1 2 2");
        s.setValue("mixer/windowGeometry", QByteArray("x"));
        s.setValue(keys::zelvarTheme, "studioLight");
        s.setValue("zv.audio.preferredOutputUID", "dev");
        s.sync();
    }
    auto app = launch();
    Settings s;
    EXPECT_FALSE(s.contains("NSWindow Frame main"));
    EXPECT_FALSE(s.contains("NSWindow Frame Settings"));
    EXPECT_FALSE(s.contains("mixer/windowGeometry"));
    EXPECT_EQ(s.value(keys::zelvarTheme).toString(), "studioLight");
    EXPECT_EQ(s.value("zv.audio.preferredOutputUID").toString(), "dev");
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 0) << "tool tips at once";
    close(app);
}

} // namespace
} // namespace zv::test
