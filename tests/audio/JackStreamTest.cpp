// Opens a real output stream on the private JACK server that the test script starts
// (JACK_DEFAULT_SERVER names it) and checks the callback rate of a 256-frame, 48 kHz period.
#include <RtAudio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {
struct Counter {
    std::atomic<long> calls{0};
    std::atomic<long> frames{0};
};

int onBuffer(void* out, void*, unsigned int n, double, RtAudioStreamStatus, void* user) {
    auto* c = static_cast<Counter*>(user);
    std::fill_n(static_cast<float*>(out), n * 2, 0.0f);
    c->calls.fetch_add(1, std::memory_order_relaxed);
    c->frames.fetch_add(n, std::memory_order_relaxed);
    return 0;
}
} // namespace

TEST(JackStream, CallbacksArriveAtThePeriodRate) {
    if (!std::getenv("JACK_DEFAULT_SERVER")) GTEST_SKIP() << "no private JACK server (run scripts/test)";

    RtAudio audio(RtAudio::UNIX_JACK);
    ASSERT_GT(audio.getDeviceCount(), 0u) << "JACK server not reachable";
    RtAudio::StreamParameters out;
    out.deviceId = audio.getDefaultOutputDevice();
    out.nChannels = 2;
    unsigned int frames = 256;
    Counter counter;
    RtAudio::StreamOptions options;
    options.streamName = "zelvar-test";
    try {
        audio.openStream(&out, nullptr, RTAUDIO_FLOAT32, 48000, &frames, &onBuffer, &counter, &options);
        audio.startStream();
    } catch (const RtAudioError& e) {
        FAIL() << e.getMessage();
    }
    EXPECT_EQ(audio.getStreamSampleRate(), 48000u);
    EXPECT_EQ(frames, 256u);

    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // settle
    const long c0 = counter.calls.load();
    const auto t0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long c1 = counter.calls.load();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    audio.stopStream();
    audio.closeStream();

    const double rate = double(c1 - c0) / secs;
    const double expected = 48000.0 / 256.0;
    EXPECT_NEAR(rate, expected, expected * 0.10) << "callbacks per second";
}
