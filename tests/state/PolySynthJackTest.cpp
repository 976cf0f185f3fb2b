// End to end on a private jackd: the engine's audio host plays the poly synth; a capture client
// hears a routed note at its pitch within two buffers of the call, and silence after its release.
#include <gtest/gtest.h>

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../native/AudioHostJack.h"
#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "state/EngineState.h"

using namespace zv;
using namespace std::chrono_literals;

namespace {

bool waitFrames(const zv::test::StreamRecorder& r, std::size_t n)
{
    return zv::test::waitFor([&] { return r.frames() >= n; }, 5000);
}

} // namespace

TEST(PolySynthJack, RoutedNoteIsHeardAtItsPitchAndStopsAfterRelease)
{
    zv::test::PrivateJackd server(48000, 256);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    zv::test::JackServerEnv env(server.name());
    zv::test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();

    ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
    s.activateRiroDurev();
    ASSERT_TRUE(s.factoryActive.get()) << "poly program did not start";
    s.setRiroDurevADSR(0.002f, 0.1f, 0.9f, 0.05f);
    s.setRiroDurevOscBLevel(0.0f);
    // The unison lanes in tune, so the note is one partial whose pitch the FFT peak names.
    s.riroDurevDetuneCents = 0.0f;

    zv::test::StreamRecorder rec(server.name(), 48000 * 4);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    ASSERT_TRUE(waitFrames(rec, 4800));

    const std::size_t before = rec.frames();
    s.routeNoteOn(69, 127, 0);
    // Counted from the moment the note's values are in the program (the call also writes its
    // route line and log file first).
    const std::size_t written = rec.frames();
    ASSERT_TRUE(waitFrames(rec, before + 48000));
    const auto& x = rec.left();
    for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(x[i], 0.0f) << "silence before the note, frame " << i;
    std::size_t first = before;
    while (first < x.size() && x[first] == 0.0f) ++first;
    EXPECT_LE(first - written, 2u * 256u) << "first sound " << first - written << " frames after the note";

    const std::vector<float> steady(x.begin() + static_cast<long>(before + 9600),
                                    x.begin() + static_cast<long>(before + 9600 + 32768));
    const auto spec = zv::test::analyse(steady, 48000);
    EXPECT_NEAR(1200.0 * std::log2(spec.peakHz / 440.0), 0.0, 1.0) << spec.peakHz << " Hz";
    EXPECT_GT(spec.rms, 0.01);

    s.routeNoteOff(69, 255);
    const std::size_t off = rec.frames();
    ASSERT_TRUE(waitFrames(rec, off + 24000));
    float tail = 0;
    for (std::size_t i = off + 9600; i < off + 24000; ++i) tail = std::max(tail, std::fabs(x[i]));
    EXPECT_LT(tail, 1e-4f) << "still sounding 200 ms after a 50 ms release";

    s.stopDawEngine();
}
