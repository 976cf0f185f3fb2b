// The recorder bridge and the engine's recording controller: file naming, takes that captured
// nothing, refused starts.
#include "bridge/files/ForthRecordEngine.h"
#include "bridge/files/NativeLibraryPath.h"
#include "bridge/files/RecordingController.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <mutex>
#include <thread>

using namespace zv;

namespace {

struct Lines {
    std::mutex m;
    std::vector<std::string> lines;
    Lines() {
        log::setConsoleSink([this](const std::string& l) {
            std::lock_guard lock(m);
            lines.push_back(l);
        });
    }
    ~Lines() { log::setConsoleSink({}); }
    bool has(const std::string& prefix) {
        std::lock_guard lock(m);
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

class RecordBridge : public ::testing::Test {
protected:
    void SetUp() override {
        stubPath_ = std::string(ZV_RECORD_STUB);
        handle_ = ::dlopen(stubPath_.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr);
        control_ = reinterpret_cast<void (*)(int64_t, int64_t)>(::dlsym(handle_, "zv_record_stub_control"));
        inits_ = reinterpret_cast<int64_t (*)()>(::dlsym(handle_, "zv_record_stub_inits"));
        control_(0, 0);
    }
    void TearDown() override {
        if (handle_) ::dlclose(handle_);
    }
    RecordingController controller(std::chrono::system_clock::time_point when) {
        return RecordingController(48000, [this] { return std::make_unique<ForthRecordEngine>(stubPath_); },
                                   [when] { return when; });
    }
    static std::chrono::system_clock::time_point at(int h, int m, int s) {
        std::tm t{};
        t.tm_year = 2026 - 1900;
        t.tm_mon = 2;
        t.tm_mday = 1;
        t.tm_hour = h;
        t.tm_min = m;
        t.tm_sec = s;
        return std::chrono::system_clock::from_time_t(timegm(&t));
    }

    test::TempHome home;
    std::string stubPath_;
    void* handle_ = nullptr;
    void (*control_)(int64_t, int64_t) = nullptr;
    int64_t (*inits_)() = nullptr;
};

TEST_F(RecordBridge, TakesAreNamedByUtcStartTimeAndNeverReplaceEachOther) {
    EXPECT_EQ(RecordingController::recordingFileName(at(9, 5, 3)), "recording-2026-03-01T09-05-03Z.wav");
    auto c = controller(at(9, 5, 3));
    control_(0, 4800);
    ASSERT_TRUE(c.startRecording());
    const std::string folder = (paths::music() + "/Zelvar/Recordings").toStdString();
    ASSERT_EQ(*c.currentRecordingPath(), folder + "/recording-2026-03-01T09-05-03Z.wav");
    EXPECT_TRUE(c.isRecording());
    const auto first = c.stopRecording();
    ASSERT_TRUE(first);
    EXPECT_FALSE(c.isRecording());

    ASSERT_TRUE(c.startRecording());  // same second
    EXPECT_EQ(*c.currentRecordingPath(), folder + "/recording-2026-03-01T09-05-03Z-2.wav");
    const auto second = c.stopRecording();
    ASSERT_TRUE(second);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*first)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(*second)));
    EXPECT_EQ(inits_(), 1) << "init runs once per bridge";
}

TEST_F(RecordBridge, ATakeThatCapturedNothingIsDeleted) {
    Lines lines;
    auto c = controller(at(10, 0, 0));
    control_(0, 0);
    ASSERT_TRUE(c.startRecording());
    const std::string path = *c.currentRecordingPath();
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_FALSE(c.stopRecording());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_TRUE(lines.has("[Recording] Stopped — 0 frames (nothing captured)"));
    EXPECT_FALSE(c.stopRecording()) << "stop without a start answers absent";
}

TEST_F(RecordBridge, ARefusedStartIsNotRecording) {
    Lines lines;
    auto c = controller(at(11, 0, 0));
    control_(-2, 0);
    EXPECT_FALSE(c.startRecording());
    EXPECT_FALSE(c.isRecording());
    EXPECT_FALSE(c.currentRecordingPath());
    EXPECT_TRUE(lines.has("[ForthRecordEngine] start failed with status -2"));
    EXPECT_TRUE(lines.has("[Recording] Failed to start"));
    EXPECT_FALSE(c.stopRecording());

    // A second start while one runs is refused by the library; the running take goes on.
    control_(0, 10);
    ASSERT_TRUE(c.startRecording());
    EXPECT_FALSE(c.startRecording());
    EXPECT_TRUE(c.isRecording());
    EXPECT_TRUE(c.stopRecording());
}

TEST_F(RecordBridge, WithoutTheLibraryEveryStartSaysSo) {
    Lines lines;
    RecordingController c(48000, [] { return std::make_unique<ForthRecordEngine>(std::nullopt); });
    EXPECT_FALSE(c.startRecording());
    EXPECT_FALSE(c.isRecording());
    EXPECT_TRUE(lines.has("[Recording] zv_record.dylib not available"));
    EXPECT_FALSE(c.stopRecording());

    ForthRecordEngine wrong(std::string("libm.so.6"));
    EXPECT_FALSE(wrong.isAvailable());
    EXPECT_FALSE(wrong.startRecording("/tmp/x.wav", 48000, 2));
    EXPECT_EQ(wrong.stopRecording(), 0);
}

} // namespace
