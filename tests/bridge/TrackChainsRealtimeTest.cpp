// Track chains under a running render thread: inserts swapped, bypassed and emptied, sections
// switched and their values moved while the render thread runs every track's chain, as the main
// thread and the render callback do. Run under the thread sanitizer by scripts/sanitize.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "bridge/TrackChains.h"
#include "bridge/dsp/effects/EffectCatalogue.h"

using namespace zv;

namespace {

constexpr int kTracks = 4;
constexpr uint32_t kFrames = 256;

} // namespace

TEST(TrackChainsRealtime, ChainsChangeUnderARunningRenderWithoutRaceOrStaleStage)
{
    TrackChains& chains = TrackChains::shared();
    chains.clearAll();
    std::array<std::vector<float>, kTracks> buffers;
    std::array<float*, kTracks> ptrs{};
    for (int t = 0; t < kTracks; ++t) {
        buffers[std::size_t(t)].assign(2 * kFrames, 0.0f);
        ptrs[std::size_t(t)] = buffers[std::size_t(t)].data();
    }
    std::vector<float> input(2 * kFrames, 0.1f);

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread render([&] {
        for (uint64_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            for (int t = 0; t < kTracks; ++t)
                for (uint32_t i = 0; i < 2 * kFrames; ++i)
                    buffers[std::size_t(t)][i] = 0.3f * std::sin(0.05f * float(n * kFrames + i / 2) * float(t + 1));
            chains.process(ptrs.data(), kTracks, kFrames, input.data());
            for (const auto& b : buffers)
                for (float v : b)
                    if (!std::isfinite(v)) finite.store(false, std::memory_order_relaxed);
        }
    });

    const char* words[] = {"EFX-COMPRESSOR", "EFX-DELAY", "EFX-REVERB", "EFX-TREMOLO", "EFX-MORPHER", "EFX-GAIN"};
    const std::vector<float> values{0.3f, 0.5f};
    for (int round = 0; round < 300; ++round) {
        const int t = round % kTracks;
        const int slot = (round / kTracks) % TrackChains::kInserts;
        const fx::EffectProcessor* p = round % 7 == 3 ? nullptr : fx::processorFor(words[round % 6]);
        chains.setInsert(t, slot, p, values, round % 5 == 0);
        ChannelDsp d;
        d.inputGain = round % 2 ? -1.0f : 1.0f;
        d.hpf = round % 3 == 0;
        d.eq = round % 4 < 2;
        d.tape = round % 5 < 3;
        d.tapeParams = {float(round % 24), 1, 0.5f, 0.3f, 0.2f, 0.7f};
        d.limiter = round % 2 == 0;
        d.limiterParams = {0.5f, 100.0f};
        chains.setDsp((t + 1) % kTracks, d);
        chains.setMonitor(t, round % 3 == 1);
        if (round % 50 == 49) chains.clear(t);
        chains.collect();
        std::this_thread::yield();
    }
    stop.store(true);
    render.join();
    chains.collect();
    EXPECT_TRUE(finite.load());
    EXPECT_EQ(chains.retiredCount(), 0u);
    chains.clearAll();
    chains.collect();
}
