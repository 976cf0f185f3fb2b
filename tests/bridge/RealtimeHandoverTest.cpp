// Publishing, withdrawing and freeing callback states while a real render thread runs.
#include <atomic>
#include <cmath>
#include <thread>

#include "RealtimeFixture.h"

namespace zv::test {
namespace {

std::shared_ptr<AudioCallbackState> bareState() {
    auto s = std::make_shared<AudioCallbackState>(nullptr, nullptr);
    s->running = true;
    s->activeAudioPath = AudioPath::waveform;
    s->bulletWaveform[0] = 0.1f;
    s->bulletWaveformLength = 1;
    s->bulletPlaying = true;
    return s;
}

TEST(RealtimeHandover, WithdrawnStatesAreFreedOnlyOnceNoCallbackCanHoldThem) {
    std::vector<float> buf(512);
    hostAudioCallback(nullptr, buf.data(), 256, 0);
    releaseRetiredStateIfSafe();
    auto a = bareState();
    std::weak_ptr<AudioCallbackState> weakA = a;
    setGlobalCallbackState(a);
    clearGlobalCallbackState();
    a.reset();
    // No callback has run since the withdrawal: the next publish keeps the old state.
    auto b = bareState();
    setGlobalCallbackState(b);
    EXPECT_FALSE(weakA.expired());
    // Withdrawing the next state must not free the first one: a callback begun before its
    // withdrawal could still be rendering with it.
    std::weak_ptr<AudioCallbackState> weakB = b;
    clearGlobalCallbackState();
    b.reset();
    EXPECT_FALSE(weakA.expired());
    EXPECT_FALSE(weakB.expired());
    // A callback entering afterwards proves the one in flight returned.
    hostAudioCallback(nullptr, buf.data(), 256, 0);
    auto c = bareState();
    setGlobalCallbackState(c);
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
    clearGlobalCallbackState();
    EXPECT_TRUE(hasRetiredCallbackState());
}

TEST(RealtimeHandover, PublishAndWithdrawAgainstARenderingThread) {
    std::atomic<bool> stopRender{false};
    std::atomic<uint64_t> rendered{0};
    std::thread renderer([&] {
        std::vector<float> buf(2 * 256);
        while (!stopRender.load(std::memory_order_relaxed)) {
            hostAudioCallback(nullptr, buf.data(), 256, 0);
            for (float v : buf)
                if (v != 0.0f && std::fabs(v - 0.1f * 0.35f) > 1e-6f) std::abort();
            rendered.fetch_add(1, std::memory_order_relaxed);
        }
    });
    constexpr int kRounds = 2000;
    for (int i = 0; i < kRounds; ++i) {
        auto s = bareState();
        setGlobalCallbackState(s);
        if (i % 3 == 0) {
            // Let a few buffers run on this state.
            const uint64_t seen = rendered.load();
            while (rendered.load() < seen + 2) std::this_thread::yield();
        }
        s->masterGain = 0.35f;
        s->seek(uint64_t(i));
        clearGlobalCallbackState();
    }
    stopRender = true;
    renderer.join();
    EXPECT_GT(rendered.load(), 0u);
}

} // namespace
} // namespace zv::test
