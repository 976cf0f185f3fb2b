// Arrangement playback through the real render callback: clips heard at their frames for every
// host buffer size, seeks and sample-exact loop wraps, other rates, declick fades and split
// joins, the stream reader running dry, memory that does not grow with file length, and no
// allocation on the render thread.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "ArrangementFixture.h"
#include "support/AllocationChecker.h"

using namespace zv;
using zv::test::ArrangementFixture;

namespace {

using ArrangementPlayback_ = ArrangementFixture;

} // namespace

TEST_F(ArrangementFixture, ClipsSoundAtTheirFramesForEveryHostBufferSize)
{
    // Track 0: a clip at 1000 whose file holds an impulse at file frame 200. Track 1: a clip at
    // 50 000 that starts 100 frames into its file, whose impulse is at file frame 300.
    const std::string a = wav("a.wav", impulses(4000, {200}));
    const std::string b = wav("b.wav", impulses(4000, {300}));
    addTrack();
    addTrack();
    addClip(0, a, 1000, 3000);
    addClip(1, b, 50000, 3000, 100);
    publish();
    for (uint32_t block : {64u, 256u, 1000u, 4096u}) {
        SCOPED_TRACE(block);
        play(0);
        const std::vector<float> out = render(60000, block);
        EXPECT_EQ(loudFrames(out), (std::vector<size_t>{1200, 50200}));
        EXPECT_FLOAT_EQ(out[2 * 1200], 0.5f);
        EXPECT_FLOAT_EQ(out[2 * 50200 + 1], 0.5f);
        engine.transportStop();
        render(256, 256);
    }
}
