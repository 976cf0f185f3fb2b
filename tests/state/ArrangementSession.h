#pragma once
// An engine state whose render callback a test runs buffer by buffer, every clip stream read
// ahead before each buffer (as an offline render does).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

namespace zv::test {

class ArrangementSession {
public:
    static constexpr uint32_t kBlock = 512;

    explicit ArrangementSession(const TempHome& home) { useHeadlessHost(s, home); }
    ~ArrangementSession()
    {
        if (const auto& e = s.engine.get()) e->stop();
    }

    // Tracks are made before the engine starts (a first track on a running engine is its own case).
    bool start(uint32_t audioTracks = 2)
    {
        for (uint32_t i = 0; i < audioTracks; ++i) s.addArrangementTrack(i == 0 ? "One" : "Two", std::nullopt, 0);
        if (!s.engine->startHeadless()) return false;
        s.setMasterGain(1.0f);
        return true;
    }
    AudioCallbackState& cb() { return *s.engine->callbackState; }
    AudioGraphState& graph() { return *s.engine->graphState; }

    // `input`: interleaved stereo audio input for the frames, or none.
    std::vector<float> render(size_t frames, uint32_t block = kBlock, const float* input = nullptr)
    {
        std::vector<float> out(frames * 2, 0.0f);
        for (size_t done = 0; done < frames;) {
            const uint32_t n = uint32_t(std::min<size_t>(block, frames - done));
            EXPECT_TRUE(s.engine->arrangement->serve()) << "the reader did not answer";
            hostAudioCallback(input != nullptr ? input + 2 * done : nullptr, out.data() + 2 * done, n, 0);
            done += n;
        }
        return out;
    }
    std::vector<float> playFrom(uint64_t at, size_t frames, uint32_t block = kBlock)
    {
        s.seek(at);
        s.play();
        std::vector<float> out = render(frames, block);
        // The stop's fade plays out, so the next start begins clean.
        s.transportStop();
        render(kBlock);
        return out;
    }

    EngineState s;
};

} // namespace zv::test
