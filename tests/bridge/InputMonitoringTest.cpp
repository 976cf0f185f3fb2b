// The audio input through the render callback: mixed into the output only while monitoring is
// on, at unity into the master bus (so the master gain applies), measured whether or not, and
// never mixed when the host has none or hands over a buffer with a non-finite sample.
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "RealtimeFixture.h"
#include "bridge/ZelvarEngine.h"
#include "support/AllocationChecker.h"

namespace zv::test {
namespace {

// Interleaved stereo: a 997 Hz tone at 0.5 on the left, the same at -0.25 on the right.
std::vector<float> inputTone(uint32_t frames)
{
    std::vector<float> in(size_t(frames) * 2);
    for (uint32_t n = 0; n < frames; ++n) {
        const float v = float(std::sin(2 * std::numbers::pi * 997.0 * n / 48000.0));
        in[2 * n] = 0.5f * v;
        in[2 * n + 1] = -0.25f * v;
    }
    return in;
}

using InputMonitoring = RealtimeFixture;

TEST_F(InputMonitoring, TheInputIsHeardOnlyWhileMonitoringAtTheMasterGain)
{
    enum class Input { tone, none, nonFinite };
    struct Case {
        const char* what;
        bool monitoring;
        float masterGain;
        Input input;
        uint32_t frames;
        float heard;  // output = heard x input
        float peak;   // the input peak the callback publishes
    };
    const Case cases[] = {
        {"monitoring off", false, 1.0f, Input::tone, 256, 0.0f, 0.5f},
        {"monitoring on, unity", true, 1.0f, Input::tone, 256, 1.0f, 0.5f},
        {"monitoring on, master gain 0.5", true, 0.5f, Input::tone, 256, 0.5f, 0.5f},
        {"a host buffer longer than one render block", true, 1.0f, Input::tone, 1500, 1.0f, 0.5f},
        {"no input from the host", true, 1.0f, Input::none, 256, 0.0f, 0.0f},
        {"a non-finite input sample drops the buffer", true, 1.0f, Input::nonFinite, 256, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state->monitorInput = c.monitoring;
        state->masterGain = c.masterGain;
        state->inputPeak = 9.0f;
        std::vector<float> in = inputTone(c.frames);
        if (c.input == Input::nonFinite) in[101] = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> out(size_t(c.frames) * 2, 7.0f);
        hostAudioCallback(c.input == Input::none ? nullptr : in.data(), out.data(), c.frames, 0);
        float worst = 0.0f;
        for (size_t i = 0; i < out.size(); ++i) {
            const float expected = c.input == Input::tone ? c.heard * in[i] : 0.0f;
            worst = std::max(worst, std::fabs(out[i] - expected));
        }
        EXPECT_LT(worst, 1e-6f);
        EXPECT_NEAR(state->inputPeak.load(), c.peak, 1e-3f);
    }
}

TEST_F(InputMonitoring, MonitoringWithInputAllocatesNothing)
{
    state->monitorInput = true;
    loadConstantSource(0.1f);
    state->running = true;
    const std::vector<float> in = inputTone(1024);
    std::vector<float> out(2 * 1024);
    for (uint32_t frames : {64u, 256u, 1024u}) {
        NoAllocationGuard guard("input monitoring");
        hostAudioCallback(in.data(), out.data(), frames, 0);
    }
}

TEST(InputMonitoringEngine, TheEngineFlagReachesEveryCallbackStateItStarts)
{
    ZelvarEngine engine(48000, 256);
    engine.setMonitoring(true);
    ASSERT_TRUE(engine.startHeadless());
    EXPECT_TRUE(engine.callbackState->monitorInput.load()) << "set before the start";
    engine.setMonitoring(false);
    EXPECT_FALSE(engine.callbackState->monitorInput.load());
    engine.setMonitoring(true);
    engine.stop();
    ASSERT_TRUE(engine.startHeadless());
    EXPECT_TRUE(engine.callbackState->monitorInput.load()) << "kept over a restart";
    engine.stop();
}

} // namespace
} // namespace zv::test
