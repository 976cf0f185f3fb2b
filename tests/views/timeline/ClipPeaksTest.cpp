// Peaks of the files timeline clips play: read block by block from a real WAV file, folded over
// channels, mapped from timeline frames to the file's rate, and an unreadable file said once.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <fstream>

#include "support/EventLoop.h"
#include "support/WavFile.h"
#include "views/timeline/ClipPeaks.h"

using namespace zv;

namespace {

std::string writeWav(const QTemporaryDir& dir, const std::string& name, const std::vector<float>& interleaved,
                     uint16_t channels, uint32_t rate)
{
    return test::writeFloatWav(dir.filePath(QString::fromStdString(name)).toStdString(), interleaved, channels, rate);
}

} // namespace

TEST(ClipPeaks, BlocksHoldTheMinimumAndMaximumOfAllChannels)
{
    QTemporaryDir dir;
    // Three blocks and a partial one: left rises in the second block, right falls in the third.
    const int frames = ClipPeaks::kFramesPerBlock * 3 + 10;
    std::vector<float> s(size_t(frames) * 2, 0.0f);
    s[size_t(ClipPeaks::kFramesPerBlock + 5) * 2] = 0.75f;
    s[size_t(2 * ClipPeaks::kFramesPerBlock + 7) * 2 + 1] = -0.5f;
    s[size_t(3 * ClipPeaks::kFramesPerBlock + 9) * 2] = 0.25f;
    const std::atomic<bool> go{false};
    const auto f = ClipPeaks::read(writeWav(dir, "a.wav", s, 2, 48000), go);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->frames, frames);
    EXPECT_EQ(f->sampleRate, 48000);
    EXPECT_EQ(f->max, (std::vector<float>{0, 0.75f, 0, 0.25f}));
    EXPECT_EQ(f->min, (std::vector<float>{0, 0, -0.5f, 0}));

    // Bins of a part of the file: timeline frames at 48 kHz map onto the file's blocks.
    std::vector<std::pair<float, float>> bins;
    ClipPeaks::bins(*f, ClipPeaks::kFramesPerBlock, 3.0 * ClipPeaks::kFramesPerBlock, 2, bins);
    EXPECT_EQ(bins, (std::vector<std::pair<float, float>>{{0, 0.75f}, {-0.5f, 0}}));
    ClipPeaks::bins(*f, 0, 4.0 * ClipPeaks::kFramesPerBlock, 1, bins);
    EXPECT_EQ(bins, (std::vector<std::pair<float, float>>{{-0.5f, 0.75f}}));
    ClipPeaks::bins(*f, 100.0 * ClipPeaks::kFramesPerBlock, 200.0 * ClipPeaks::kFramesPerBlock, 4, bins);
    EXPECT_TRUE(bins.empty()) << "past the file's end there is nothing to draw";

    // A 24 kHz file: one second of timeline is half as many of its frames.
    std::vector<float> mono(size_t(ClipPeaks::kFramesPerBlock) * 4, 0.0f);
    mono[size_t(ClipPeaks::kFramesPerBlock) * 3] = 1.0f;
    const auto g = ClipPeaks::read(writeWav(dir, "b.wav", mono, 1, 24000), go);
    ASSERT_TRUE(g);
    ClipPeaks::bins(*g, 6.0 * ClipPeaks::kFramesPerBlock, 8.0 * ClipPeaks::kFramesPerBlock, 1, bins);
    EXPECT_EQ(bins, (std::vector<std::pair<float, float>>{{0, 1.0f}}));
}

TEST(ClipPeaks, FilesAreReadInTheBackgroundOnceAndUnreadableOnesStayWithout)
{
    QTemporaryDir dir;
    const std::string good = writeWav(dir, "good.wav", std::vector<float>(4096, 0.5f), 1, 48000);
    const std::string bad = dir.filePath("bad.wav").toStdString();
    std::ofstream(bad) << "not audio";
    ClipPeaks peaks;
    QSignalSpy ready(&peaks, &ClipPeaks::ready);
    EXPECT_EQ(peaks.file(good), nullptr) << "reading starts on the first ask";
    EXPECT_EQ(peaks.file(bad), nullptr);
    ASSERT_TRUE(test::waitFor([&] { return ready.count() == 2; }));
    ASSERT_NE(peaks.file(good), nullptr);
    EXPECT_EQ(peaks.file(good)->max.front(), 0.5f);
    EXPECT_EQ(peaks.file(bad), nullptr);
    test::drainEvents();
    EXPECT_EQ(ready.count(), 2) << "each file is read once";
}
