// The record switch of the engine state over a recorder library whose answers the test sets:
// console lines, the published flag, monitoring, deleted empty takes and the saved take loaded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <dlfcn.h>

#include "bridge/ZelvarEngine.h"
#include "bridge/files/ForthRecordEngine.h"
#include "bridge/files/RecordingController.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

struct RecordRig {
    test::TempHome home;
    EngineState s;
    std::vector<std::string> console;
    void* handle = nullptr;
    void (*control)(int64_t, int64_t) = nullptr;

    RecordRig()
    {
        handle = ::dlopen(ZV_RECORD_STUB, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr);
        control = reinterpret_cast<void (*)(int64_t, int64_t)>(::dlsym(handle, "zv_record_stub_control"));
        s.engine->recorder = std::make_shared<RecordingController>(
            48000, [] { return std::make_unique<ForthRecordEngine>(std::string(ZV_RECORD_STUB)); });
        s.forthConsoleLog = [this](const std::string& line) { console.push_back(line); };
    }
    ~RecordRig()
    {
        s.engine->stop();
        s.engine->recorder.reset();
        if (handle) ::dlclose(handle);
    }
};

} // namespace

TEST(RecordingState, AnEmptyTakeIsDeletedAndNothingIsLoaded)
{
    RecordRig rig;
    rig.control(0, 0);
    rig.s.setRecording(true);
    EXPECT_TRUE(rig.s.isRecording);
    EXPECT_TRUE(rig.s.engine->isMonitoring());
    const auto path = rig.s.engine->currentRecordingPath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*path)));
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).fileName().left(10), "recording-");

    rig.s.setRecording(false);
    EXPECT_FALSE(rig.s.isRecording);
    EXPECT_FALSE(rig.s.engine->isMonitoring());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(*path))) << "an empty take is removed";
    EXPECT_FALSE(rig.s.isLoadingFile);
    EXPECT_EQ(rig.console, (std::vector<std::string>{"[Recording] Started", "[Recording] Stopped — nothing captured"}));
}

TEST(RecordingState, ASavedTakeIsReportedAndOpened)
{
    RecordRig rig;
    rig.control(0, 4800);
    rig.s.setRecording(true);
    const auto path = rig.s.engine->currentRecordingPath();
    ASSERT_TRUE(path);
    rig.s.setRecording(false);
    ASSERT_EQ(rig.console.size(), 2u);
    EXPECT_EQ(rig.console[1], "[Recording] Saved: " + *path);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*path)));
    EXPECT_TRUE(rig.s.isLoadingFile) << "the take is being opened";
    QElapsedTimer t;
    t.start();
    while (rig.s.isLoadingFile.get() && t.elapsed() < 10000) QCoreApplication::processEvents();
    EXPECT_FALSE(rig.s.isLoadingFile);
}

TEST(RecordingState, AFailedStartIsNeverShownAsRecording)
{
    RecordRig rig;
    rig.control(-3, 0);
    rig.s.setRecording(true);
    EXPECT_FALSE(rig.s.isRecording);
    EXPECT_FALSE(rig.s.engine->isRecording());
    EXPECT_FALSE(rig.s.engine->isMonitoring());
    rig.s.setRecording(false);
    EXPECT_EQ(rig.console,
              (std::vector<std::string>{"[Recording] Failed to start", "[Recording] Stopped — nothing captured"}));

    // Stop without a start, and a missing library: never recording, nothing captured.
    RecordRig other;
    other.s.engine->recorder = std::make_shared<RecordingController>(
        48000, [] { return std::make_unique<ForthRecordEngine>(std::nullopt); });
    other.s.setRecording(false);
    other.s.setRecording(true);
    EXPECT_FALSE(other.s.isRecording);
    other.s.setRecording(false);
    EXPECT_EQ(other.console, (std::vector<std::string>{"[Recording] Stopped — nothing captured",
                                                       "[Recording] Failed to start",
                                                       "[Recording] Stopped — nothing captured"}));
}

TEST(RecordingState, MonitoringFollowsTheInputSwitchOutsideARecording)
{
    // Recording monitors whatever the switch says; after the take (or a failed start) the
    // engine monitors again exactly when the mixer's input switch is on.
    struct Case {
        bool inputSwitch;
        int64_t startCode;  // what the recorder library answers to the start
    };
    for (const Case c : {Case{true, 0}, Case{false, 0}, Case{true, -3}, Case{false, -3}}) {
        RecordRig rig;
        rig.control(c.startCode, 0);
        rig.s.setInputMonitoring(c.inputSwitch);
        rig.s.setRecording(true);
        EXPECT_EQ(rig.s.engine->isMonitoring(), c.startCode == 0 || c.inputSwitch) << c.startCode;
        rig.s.setRecording(false);
        EXPECT_EQ(rig.s.engine->isMonitoring(), c.inputSwitch) << c.startCode;
    }
}
