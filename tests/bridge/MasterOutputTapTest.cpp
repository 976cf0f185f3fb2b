// The copy of the master output that the render callback writes for the loudness measurement:
// every frame in order, wrap-around, overflow and a concurrent writer.
#include <thread>
#include <vector>

#include "RealtimeFixture.h"
#include "bridge/MasterOutputTap.h"
#include "support/AllocationChecker.h"

namespace zv::test {
namespace {

std::vector<float> ramp(uint32_t frames, float start)
{
    std::vector<float> v(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        v[2 * i] = start + float(i);
        v[2 * i + 1] = -(start + float(i));
    }
    return v;
}

TEST(MasterOutputTap, KeepsOrderAcrossTheWrapAndCountsWhatDidNotFit)
{
    MasterOutputTap tap;
    constexpr uint32_t cap = MasterOutputTap::kCapacityFrames;
    std::vector<float> out(size_t(cap) * 2);
    // Move the ring close to its end, then write across it.
    const auto first = ramp(cap - 10, 0);
    tap.write(first.data(), cap - 10);
    ASSERT_EQ(tap.read(out.data(), cap), cap - 10);
    const auto across = ramp(100, 1000);
    {
        NoAllocationGuard guard("tap write");
        tap.write(across.data(), 100);
    }
    ASSERT_EQ(tap.available(), 100u);
    ASSERT_EQ(tap.read(out.data(), 60), 60u);
    ASSERT_EQ(tap.read(out.data() + 120, 60), 40u);
    out.resize(200);
    EXPECT_EQ(out, across);

    // Full: the newest frames are dropped, what was there is kept.
    MasterOutputTap full;
    const auto big = ramp(cap + 5, 0);
    full.write(big.data(), cap + 5);
    EXPECT_EQ(full.available(), cap);
    EXPECT_EQ(full.droppedFrames(), 5u);
    float one[2];
    ASSERT_EQ(full.read(one, 1), 1u);
    EXPECT_EQ(one[0], 0.0f);
    full.discard();
    EXPECT_EQ(full.available(), 0u);
    EXPECT_EQ(full.read(one, 1), 0u);
}

TEST(MasterOutputTap, AConcurrentReaderSeesEveryFrameOnce)
{
    MasterOutputTap tap;
    constexpr uint32_t block = 256, total = 1600 * block;
    std::thread writer([&] {
        std::vector<float> buf(block * 2);
        for (uint32_t done = 0; done < total;) {
            if (tap.available() > MasterOutputTap::kCapacityFrames - block) {
                std::this_thread::yield();
                continue;
            }
            for (uint32_t i = 0; i < block; ++i) buf[2 * i] = buf[2 * i + 1] = float(done + i);
            tap.write(buf.data(), block);
            done += block;
        }
    });
    std::vector<float> buf(4096 * 2);
    uint32_t seen = 0;
    bool inOrder = true;
    while (seen < total) {
        const uint32_t n = tap.read(buf.data(), 4096);
        for (uint32_t i = 0; i < n; ++i) inOrder &= buf[2 * i] == float(seen + i) && buf[2 * i + 1] == float(seen + i);
        seen += n;
        if (n == 0) std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(seen, total);
    EXPECT_EQ(tap.droppedFrames(), 0u);
}

class MasterOutputTapCallback : public RealtimeFixture {};

TEST_F(MasterOutputTapCallback, TheRenderCallbackAppendsEveryFramePlayed)
{
    loadConstantSource(0.25f);
    state->masterGain = 1.0f;
    state->smeMasterEQEnabled = false;
    state->running = true;
    std::vector<float> played;
    for (uint32_t frames : {256u, 1500u, 0u, 64u}) { // 1500 is rendered in two blocks
        render(frames);
        played.insert(played.end(), out.begin(), out.end());
    }
    std::vector<float> copied(played.size() + 2);
    ASSERT_EQ(state->masterTap.read(copied.data(), uint32_t(copied.size() / 2)), played.size() / 2);
    copied.resize(played.size());
    EXPECT_EQ(copied, played);
    EXPECT_FLOAT_EQ(copied.front(), 0.25f);
}

} // namespace
} // namespace zv::test
