// Changing the effects while a render thread plays: the render thread allocates nothing, never
// walks an effect that is being made or freed, and the sound stays finite throughout. Run under
// the thread sanitizer as well (scripts/sanitize).
#include <atomic>
#include <cmath>
#include <thread>

#include "EffectsFixture.h"
#include "support/AllocationChecker.h"
#include "support/Tones.h"

namespace zv::test {
namespace {

class EffectsBusSwap : public EffectsFixture {};

TEST_F(EffectsBusSwap, SwappingEffectsWhileRenderingAllocatesNothing)
{
    play(stereoTone({{440, 0.5}, {3000, 0.3}}, 48000), true);
    const std::size_t before = armedAllocationTotal();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> rendered{0};
    std::atomic<bool> bad{false};
    std::thread renderer([&] {
        std::vector<float> buf(2 * 256);
        armThisThread(true);
        while (!stop.load(std::memory_order_relaxed)) {
            hostAudioCallback(nullptr, buf.data(), 256, 0);
            for (float v : buf)
                if (!std::isfinite(v) || std::fabs(v) > 1.0f) bad = true;
            rendered.fetch_add(1, std::memory_order_relaxed);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        armThisThread(false);
    });
    const std::vector<std::vector<Effect>> sets = {
        {{"EFX-DELAY", {2400.0f, 0.5f, 0.5f}}, {"EFX-REVERB", {0.5f, 0.5f, 0.3f}}},
        {{"EFX-GAIN", {0.7f}}, {"EFX-BIQUAD", {0.5f, 0.2f, 0.1f, -0.3f, 0.1f}}, {"EFX-COMPRESSOR", {}}},
        {},
        {{"EFX-TREMOLO", {7.0f, 0.8f}}, {"EFX-MORPHER", {}}, {"EFX-DRIVE", {}}, {"EFX-PITCH-SHIFT", {}}},
        {{"EFX-DELAY", {100.0f, 0.9f, 1.0f}}},
    };
    for (int round = 0; round < 6; ++round) {
        for (const auto& set : sets) {
            useEffects(set);
            // parameters move while the set plays, without a swap
            for (int k = 0; k < 20 && !set.empty(); ++k) {
                Effect e = set[size_t(k) % set.size()];
                e.values.assign(3, 0.1f * float(k % 10));
                setValues(size_t(k) % set.size(), e);
            }
        }
    }
    const uint64_t target = rendered.load() + 20;
    while (rendered.load() < target) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    renderer.join();
    EXPECT_FALSE(bad.load()) << "a buffer with a non-finite or unbounded sample";
    EXPECT_GT(bus->appliedCount(), 25u);
    if (allocationCheckerActive()) {
        EXPECT_EQ(armedAllocationTotal(), before) << "the render thread allocated";
    }
}

} // namespace
} // namespace zv::test
