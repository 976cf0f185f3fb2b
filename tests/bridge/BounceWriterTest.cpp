// Bounce writes exactly the bytes of the canonical WAV layout for each format index.
#include "bridge/files/BounceWriter.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zv;

using zv::test::readAll;
using zv::test::u16;
using zv::test::u32;

namespace {

LoadedAudioSnapshot snapshotOf(std::vector<float> samples, uint32_t channels, uint32_t rate) {
    LoadedAudioSnapshot s;
    std::shared_ptr<float[]> buf(new float[samples.size()]);
    std::copy(samples.begin(), samples.end(), buf.get());
    s.samples = buf;
    s.sampleCount = int64_t(samples.size());
    s.frames = samples.size() / channels;
    s.channels = channels;
    s.sampleRate = rate;
    return s;
}

class BounceWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const char* n) const { return dir.filePath(n).toStdString(); }
};

TEST_F(BounceWriterTest, HeaderOfEachFormatIndex) {
    const auto audio = snapshotOf(std::vector<float>(96000 * 2, 0.25f), 2, 48000);
    struct { uint32_t format; uint16_t tag, bits; } cases[] = {{0, 1, 16}, {1, 1, 24}, {2, 3, 32}, {7, 3, 32}};
    for (const auto& c : cases) {
        const std::string p = path("h.wav");
        std::atomic<float> progress{-1};
        ASSERT_TRUE(BounceWriter::bounceToFile(audio, p, 0, 1000000, c.format, &progress)) << c.format;
        const std::string b = readAll(p);
        const uint32_t B = c.bits / 8, D = 96000 * 2 * B;
        ASSERT_EQ(b.size(), D + 44) << c.format;
        EXPECT_EQ(b.substr(0, 4), "RIFF");
        EXPECT_EQ(u32(b, 4), D + 36);
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32(b, 16), 16u);
        EXPECT_EQ(u16(b, 20), c.tag);
        EXPECT_EQ(u16(b, 22), 2);
        EXPECT_EQ(u32(b, 24), 48000u);
        EXPECT_EQ(u32(b, 28), 48000u * 2 * B);
        EXPECT_EQ(u16(b, 32), 2 * B);
        EXPECT_EQ(u16(b, 34), c.bits);
        EXPECT_EQ(b.substr(36, 4), "data");
        EXPECT_EQ(u32(b, 40), D);
        EXPECT_FLOAT_EQ(progress.load(), 1.0f);
    }
    // The example figures: 96000 stereo frames at 16 bits.
    EXPECT_TRUE(BounceWriter::bounceToFile(audio, path("ex.wav"), 0, 1000000, 0, nullptr));
    const std::string b = readAll(path("ex.wav"));
    EXPECT_EQ(b.size(), 384044u);
    EXPECT_EQ(u32(b, 4), 384036u);
    EXPECT_EQ(u32(b, 28), 192000u);
    EXPECT_EQ(u16(b, 32), 4);
    EXPECT_EQ(u32(b, 40), 384000u);
}

TEST_F(BounceWriterTest, SampleEncodingOfEachFormat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> s = {1.0f, 0.5f, -1.0f, -1.5f, nan, 2.0f, -0.25f, 0.0f};
    const auto audio = snapshotOf(s, 1, 44100);

    ASSERT_TRUE(BounceWriter::bounceToFile(audio, path("16.wav"), 0, 8, 0, nullptr));
    std::string b = readAll(path("16.wav"));
    const int16_t want16[] = {32767, 16383, -32767, -32767, 32767, 32767, -8191, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(int16_t(u16(b, 44 + 2 * i)), want16[i]) << i;
    EXPECT_EQ(u32(b, 24), 44100u);

    ASSERT_TRUE(BounceWriter::bounceToFile(audio, path("24.wav"), 1, 3, 1, nullptr));
    b = readAll(path("24.wav"));
    ASSERT_EQ(b.size(), 44u + 6);
    EXPECT_EQ(b.substr(44, 3), std::string("\xFF\xFF\x3F", 3));  // 0.5 → 4194303
    EXPECT_EQ(b.substr(47, 3), std::string("\x01\x00\x80", 3));  // -1.0 → -8388607

    ASSERT_TRUE(BounceWriter::bounceToFile(audio, path("f.wav"), 0, 8, 2, nullptr));
    b = readAll(path("f.wav"));
    float f[8];
    std::memcpy(f, b.data() + 44, 32);
    EXPECT_FLOAT_EQ(f[3], -1.5f);
    EXPECT_FLOAT_EQ(f[5], 2.0f);
    EXPECT_TRUE(std::isnan(f[4]));
}

TEST_F(BounceWriterTest, RangesRatesAndFailures) {
    const auto audio = snapshotOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}, 2, 0);
    ASSERT_TRUE(BounceWriter::bounceToFile(audio, path("r.wav"), 1, 2, 2, nullptr));
    std::string b = readAll(path("r.wav"));
    EXPECT_EQ(u32(b, 24), 48000u) << "rate 0 is written as 48000";
    ASSERT_EQ(b.size(), 44u + 8);
    float f[2];
    std::memcpy(f, b.data() + 44, 8);
    EXPECT_FLOAT_EQ(f[0], 0.3f);
    EXPECT_FLOAT_EQ(f[1], 0.4f);

    std::atomic<float> progress{0.5f};
    EXPECT_FALSE(BounceWriter::bounceToFile(audio, path("none.wav"), 3, 3, 0, &progress));
    EXPECT_FALSE(BounceWriter::bounceToFile(audio, path("none.wav"), 5, 10, 0, &progress));
    EXPECT_FALSE(BounceWriter::bounceToFile(LoadedAudioSnapshot{}, path("none.wav"), 0, 10, 0, &progress));
    EXPECT_FLOAT_EQ(progress.load(), 0.5f) << "early failures leave the progress alone";
    struct stat st;
    EXPECT_NE(::stat(path("none.wav").c_str(), &st), 0);

    // Failed writes: no folder, or a folder where the file would go. Nothing is left behind.
    EXPECT_FALSE(BounceWriter::bounceToFile(audio, path("missing/x.wav"), 0, 3, 0, nullptr));
    ASSERT_TRUE(QDir().mkdir(dir.filePath("taken.wav")));
    EXPECT_FALSE(BounceWriter::bounceToFile(audio, path("taken.wav"), 0, 3, 0, nullptr));
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.wav")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "only r.wav";
}

TEST_F(BounceWriterTest, ReplacesAnExistingFileWholeAndKeepsItsNeighbours) {
    const std::string p = path("out.wav");
    std::ofstream(p) << std::string(100000, 'x');
    const auto audio = snapshotOf({0.5f, -0.5f}, 1, 48000);
    ASSERT_TRUE(BounceWriter::bounceToFile(audio, p, 0, 2, 0, nullptr));
    EXPECT_EQ(readAll(p).size(), 48u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

} // namespace
