// Peaks of the loaded samples: each level holds the true min and max of its bins, columns read
// from a level agree with a plain pass over the samples, a level asked for while drawing
// arrives from the background, and a new file drops the old levels.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/EventLoop.h"
#include "views/waveform/WaveformPeaks.h"

using namespace zv;

namespace {

EngineState::LoadedSamples stereoRamp(uint64_t frames)
{
    std::shared_ptr<float[]> data(new float[frames * 2]);
    for (uint64_t f = 0; f < frames; ++f) {
        data[f * 2] = std::sin(float(f) * 0.01f) * 0.8f;
        data[f * 2 + 1] = -float(f) / float(frames);
    }
    return {data, frames, 2, 48000};
}

std::pair<float, float> plain(const EngineState::LoadedSamples& s, uint64_t a, uint64_t b)
{
    float lo = 1e9f, hi = -1e9f;
    for (uint64_t i = a * s.channels; i < std::min(b, s.frames) * s.channels; ++i) {
        lo = std::min(lo, s.samples[i]);
        hi = std::max(hi, s.samples[i]);
    }
    return {lo, hi};
}

} // namespace

TEST(WaveformPeaks, LevelBinsHoldTheMinAndMaxOfTheirFramesOverAllChannels)
{
    const auto s = stereoRamp(10000);
    for (int shift : {4, 7, 12}) {
        const auto level = WaveformPeaks::computeLevel(s, shift);
        const uint64_t bin = uint64_t(1) << shift;
        ASSERT_EQ(level.bins.size(), (10000 + bin - 1) / bin) << shift;
        for (std::size_t b = 0; b < level.bins.size(); b += 7) EXPECT_EQ(level.bins[b], plain(s, b * bin, (b + 1) * bin)) << shift;
    }
    EXPECT_TRUE(WaveformPeaks::computeLevel({}, 4).bins.empty());
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(WaveformPeaks::computeLevel(s, 4, &cancelled).bins.empty()) << "a cancelled job gives nothing";
}

TEST(WaveformPeaks, ColumnsFromALevelCoverTheSameSamplesAsAPlainPass)
{
    const auto s = stereoRamp(1 << 16);
    WaveformPeaks peaks;
    peaks.setSource(s);
    struct Case {
        double start, fpc;
        int columns;
    } cases[] = {{0, 64, 1024}, {1000, 256, 100}, {0, 3.5, 50}, {65000, 100, 20}, {-500, 128, 10}};
    for (const auto& c : cases) {
        const int level = WaveformPeaks::levelFor(c.fpc);
        if (level >= 0) peaks.computeNow(level);
        std::vector<std::pair<float, float>> out;
        peaks.columns(c.start, c.fpc, c.columns, out);
        ASSERT_EQ(out.size(), std::size_t(c.columns));
        for (int i = 0; i < c.columns; ++i) {
            const double a = std::max(c.start + i * c.fpc, 0.0), b = std::min(c.start + (i + 1) * c.fpc, double(s.frames));
            if (!(b > a)) {
                EXPECT_GT(out[std::size_t(i)].first, out[std::size_t(i)].second) << "outside the file: empty";
                continue;
            }
            // A level's bins may reach past the column by less than one bin each side.
            const uint64_t bin = level >= 0 ? uint64_t(1) << level : 1;
            const auto inner = plain(s, uint64_t(std::ceil(a)), uint64_t(b));
            const auto outer = plain(s, uint64_t(a) / bin * bin, (uint64_t(std::ceil(b)) + bin - 1) / bin * bin);
            EXPECT_LE(out[std::size_t(i)].first, inner.first + 1e-7f) << i;
            EXPECT_GE(out[std::size_t(i)].second, inner.second - 1e-7f) << i;
            EXPECT_GE(out[std::size_t(i)].first, outer.first - 1e-7f) << i;
            EXPECT_LE(out[std::size_t(i)].second, outer.second + 1e-7f) << i;
        }
    }
}

TEST(WaveformPeaks, ALevelAskedForWhileDrawingArrivesFromTheBackground)
{
    WaveformPeaks peaks;
    peaks.setSource(stereoRamp(1 << 18));
    QSignalSpy ready(&peaks, &WaveformPeaks::ready);
    std::vector<std::pair<float, float>> out;
    peaks.columns(0, 512, 512, out);
    ASSERT_TRUE(test::waitFor([&] { return peaks.hasLevel(9); }));
    EXPECT_GE(ready.count(), 1);
    peaks.columns(0, 512, 512, out);
    EXPECT_LT(out[0].first, out[0].second);

    peaks.setSource(stereoRamp(1 << 10));
    EXPECT_FALSE(peaks.hasLevel(9)) << "another file drops the old levels";
}
