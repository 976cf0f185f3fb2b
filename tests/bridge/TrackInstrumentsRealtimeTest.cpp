// Track instruments under a running render thread: slots bound, moved, given new recipes and
// unbound (their instances freed once no render can run them) while the render thread plays clip
// notes on them and renders them, as the main thread and the render callback do. Run under the
// thread sanitizer by scripts/sanitize.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "FactoryTestSupport.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/TrackInstruments.h"
#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryInstance.h"
#include "bridge/dsp/FactoryProgram.h"

using namespace zv;

namespace {

constexpr int kTracks = 4;
constexpr uint32_t kFrames = 256;

// A recipe of one lane whose note sets the pad's level by the velocity.
void padRecipe(NoteRecipe& r, float level)
{
    r = {};
    r.style = NoteRecipe::Style::lanes;
    r.lanes = 1;
    for (auto& a : r.on[0]) a.add(20, level, NoteWrite::velocity);
    r.off[0].add(20, 0.0f);
}

} // namespace

TEST(TrackInstrumentsRealtime, SlotsChangeUnderARunningRenderWithoutRaceOrStaleInstance)
{
    std::unique_ptr<DSPHost> host = test::loadedHost();
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->writeFactoryProgram(FactoryProgram::sinePad(440.0f, 0.3f)));
    std::vector<uint8_t> block(host->factoryParamsBuffer, host->factoryParamsBuffer + DSPHost::kFactoryBlockBytes);

    TrackInstruments& ti = TrackInstruments::shared();
    std::array<std::vector<float>, kTracks> buffers;
    std::array<float*, kTracks> ptrs{};
    for (int t = 0; t < kTracks; ++t) {
        buffers[std::size_t(t)].assign(2 * kFrames, 0.0f);
        ptrs[std::size_t(t)] = buffers[std::size_t(t)].data();
    }
    std::vector<float> sendA(AudioCallbackState::kSendFloats), sendB(AudioCallbackState::kSendFloats);

    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::thread render([&] {
        uint64_t key = 0;
        for (uint64_t n = 0; !stop.load(std::memory_order_relaxed); ++n) {
            audioCallbackHeartbeat.fetch_add(1, std::memory_order_relaxed);
            for (int t = 0; t < kTracks; ++t) {
                ClipNoteScheduler::Event e;
                e.track = t;
                e.key = ++key;
                e.pitch = uint8_t(48 + t);
                e.velocity = 100;
                e.on = n % 2 == 0;
                (void)ti.clipNote(e);
                std::fill(buffers[std::size_t(t)].begin(), buffers[std::size_t(t)].end(), 0.0f);
            }
            (void)ti.beginBlock(true, kFrames);
            ti.render(*host, ptrs.data(), kTracks, kFrames, sendA.data(), sendB.data());
            for (const auto& b : buffers)
                for (float x : b)
                    if (!std::isfinite(x)) finite.store(false, std::memory_order_relaxed);
            incrementCallbackGeneration();
        }
    });

    std::array<std::unique_ptr<FactoryInstance>, kTracks> instances;
    for (int round = 0; round < 60; ++round) {
        for (int slot = 0; slot < kTracks; ++slot) {
            if (instances[std::size_t(slot)] == nullptr) {
                auto inst = std::make_unique<FactoryInstance>();
                inst->load(block.data());
                padRecipe(ti.recipe(slot), 0.1f * float(slot + 1));
                ti.publishRecipe(slot);
                ti.bind(slot, inst.get(), int32_t((slot + round) % kTracks));
                instances[std::size_t(slot)] = std::move(inst);
            } else if ((round + slot) % 3 == 0) {
                // Freed only once no render can still run it.
                ti.unbind(slot);
                ASSERT_TRUE(waitForCallbacksToPass());
                instances[std::size_t(slot)].reset();
            } else {
                ti.retrack(slot, int32_t((slot + round + 1) % kTracks));
                padRecipe(ti.recipe(slot), 0.05f * float(round % 4 + 1));
                ti.publishRecipe(slot);
            }
        }
    }
    for (int slot = 0; slot < kTracks; ++slot) ti.unbind(slot);
    ASSERT_TRUE(waitForCallbacksToPass());
    stop = true;
    render.join();
    EXPECT_TRUE(finite.load());
    for (int slot = 0; slot < kTracks; ++slot) EXPECT_FALSE(ti.bound(slot));
}
