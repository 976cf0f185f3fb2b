// The recorder library against the private JACK server: a test client plays a sine into its
// input ports and the file must hold it, with the frame count the library reports.
#include "RecordJackClient.h"
#include "zv_record/zv_record.h"
#include "support/FileBytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

using zv::test::readAll;
using zv::test::u16;
using zv::test::u32;

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

class RecordLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        if (!zv::test::jackConfigured()) GTEST_SKIP() << "no private JACK server (run scripts/test)";
        _zv_record_init();
    }
    void TearDown() override { _zv_record_cleanup(); }
    int64_t startInto(const std::string& p) {
        path_ = p;
        _zv_record_set_path(path_.data(), int64_t(path_.size()));
        _zv_record_set_format(44100, 2);
        return _zv_record_start();
    }
    QTemporaryDir dir;
    std::string path_;
};

TEST_F(RecordLibrary, CapturesThePlayedSineWithTheReportedFrameCount) {
    const std::string p = dir.filePath("take.wav").toStdString();
    ASSERT_EQ(startInto(p), 0);
    zv::test::SineClient sine(440.0, 0.5f);
    ASSERT_TRUE(sine.ok());
    ASSERT_GE(sine.connectTo("zv_record"), 2);
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const int64_t frames = _zv_record_stop();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_EQ(_zv_record_write_error(), 0);

    const std::string b = readAll(p);
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(u16(b, 20), 3) << "float";
    EXPECT_EQ(u16(b, 22), 2);
    EXPECT_EQ(u32(b, 24), 48000u) << "48 kHz whatever the format asked";
    EXPECT_EQ(u16(b, 34), 32);
    ASSERT_EQ(u32(b, 40), uint64_t(frames) * 8) << "header data size";
    ASSERT_EQ(b.size(), 44 + uint64_t(frames) * 8) << "the file holds exactly the reported frames";
    EXPECT_EQ(u32(b, 4), 36 + uint64_t(frames) * 8);
    EXPECT_GT(frames, int64_t(48000 * (seconds - 0.5))) << "the stream ran for the whole take";
    EXPECT_LE(frames, int64_t(48000 * (seconds + 0.2)));

    // The last half second holds the sine: peak near 0.5, 440 Hz by its rising zero crossings.
    std::vector<float> s(size_t(frames) * 2);
    std::memcpy(s.data(), b.data() + 44, s.size() * 4);
    const int64_t from = frames - 24000, to = frames;
    ASSERT_GT(from, 1);
    float peak = 0;
    int crossings = 0;
    for (int64_t f = from; f < to; ++f) {
        peak = std::max(peak, std::fabs(s[size_t(f * 2)]));
        crossings += s[size_t((f - 1) * 2)] < 0 && s[size_t(f * 2)] >= 0;
        EXPECT_FLOAT_EQ(s[size_t(f * 2)], s[size_t(f * 2 + 1)]);
        if (HasFailure()) break;
    }
    EXPECT_NEAR(peak, 0.5f, 0.02f);
    EXPECT_NEAR(crossings, 220, 2);
}

TEST_F(RecordLibrary, OneRecordingAtATimeAndStopWithoutStartChangesNothing) {
    EXPECT_EQ(_zv_record_stop(), 0);
    const std::string first = dir.filePath("one.wav").toStdString();
    ASSERT_EQ(startInto(first), 0);
    const std::string second = dir.filePath("two.wav").toStdString();
    EXPECT_EQ(startInto(second), -1);
    EXPECT_FALSE(exists(second));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int64_t frames = _zv_record_stop();
    EXPECT_GT(frames, 0) << "the first recording went on";
    EXPECT_EQ(readAll(first).size(), 44 + uint64_t(frames) * 8);
    EXPECT_EQ(_zv_record_stop(), 0);
}

TEST_F(RecordLibrary, NeverCreatesFilesWhereItShouldNotNorReplacesOne) {
    EXPECT_EQ(startInto(dir.filePath("no/such/folder/x.wav").toStdString()), -4);
    const std::string existing = dir.filePath("mine.wav").toStdString();
    std::ofstream(existing) << "keep me";
    EXPECT_EQ(startInto(existing), -4);
    EXPECT_EQ(readAll(existing), "keep me");
    std::string withNul = dir.filePath("a.wav").toStdString() + std::string("\0b", 2);
    _zv_record_set_path(withNul.data(), int64_t(withNul.size()));
    EXPECT_EQ(_zv_record_start(), -4);
    EXPECT_EQ(_zv_record_stop(), 0) << "a failed start is not recording";
}

TEST_F(RecordLibrary, CleanupWhileRecordingFinishesTheFileAndALaterStartWorks) {
    const std::string p = dir.filePath("c.wav").toStdString();
    ASSERT_EQ(startInto(p), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    _zv_record_cleanup();
    const std::string b = readAll(p);
    ASSERT_GT(b.size(), 44u);
    EXPECT_EQ(u32(b, 40), b.size() - 44);
    ASSERT_EQ(startInto(dir.filePath("d.wav").toStdString()), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(_zv_record_stop(), 0);
}

} // namespace
