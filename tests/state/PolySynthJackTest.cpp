// End to end on a private jackd: the engine's audio host plays the poly synth; a capture client
// hears a routed note at its pitch within two buffers of the call, and silence after its release.
#include <gtest/gtest.h>

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "LifecycleFixture.h"
#include "PolySynthOnJack.h"
#include "bridge/AudioCallbackState.h"
#include "state/EngineState.h"

using namespace zv;
using namespace std::chrono_literals;

class PolySynthJack : public zv::test::PolySynthOnJack {};

TEST_F(PolySynthJack, RoutedNoteIsHeardAtItsPitchAndStopsAfterRelease)
{
    s.setRiroDurevADSR(0.002f, 0.1f, 0.9f, 0.05f);
    // The unison lanes in tune, so the note is one partial whose pitch the FFT peak names.
    s.riroDurevDetuneCents = 0.0f;

    zv::test::JackRecorder rec(server.name(), 48000 * 4);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    ASSERT_TRUE(zv::test::waitFrames(rec, 4800));

    const std::size_t before = rec.frames();
    s.routeNoteOn(69, 127, 0);
    // Counted from the moment the note's values are in the program (the call also writes its
    // route line and log file first).
    const std::size_t written = rec.frames();
    ASSERT_TRUE(zv::test::waitFrames(rec, before + 48000));
    const auto& x = rec.left();
    for (std::size_t i = 0; i < before; ++i) ASSERT_EQ(x[i], 0.0f) << "silence before the note, frame " << i;
    std::size_t first = before;
    while (first < x.size() && x[first] == 0.0f) ++first;
    EXPECT_LE(first - written, 2u * 256u) << "first sound " << first - written << " frames after the note";

    // Three stretches of the held note; the median's pitch counts, since on a loaded machine the
    // server can drop a cycle of the capture and break one stretch's phase.
    ASSERT_TRUE(zv::test::waitFrames(rec, before + 9600 + 3 * 32768));
    std::vector<double> cents;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto from = x.begin() + static_cast<long>(before + 9600 + k * 32768);
        const auto spec = zv::test::analyse(std::vector<float>(from, from + 32768), 48000);
        EXPECT_GT(spec.rms, 0.01);
        cents.push_back(1200.0 * std::log2(spec.peakHz / 440.0));
    }
    std::sort(cents.begin(), cents.end());
    EXPECT_NEAR(cents[1], 0.0, 1.0) << cents[0] << " " << cents[1] << " " << cents[2] << " cents";

    s.routeNoteOff(69, 255);
    const std::size_t off = rec.frames();
    ASSERT_TRUE(zv::test::waitFrames(rec, off + 24000));
    float tail = 0;
    for (std::size_t i = off + 9600; i < off + 24000; ++i) tail = std::max(tail, std::fabs(x[i]));
    EXPECT_LT(tail, 1e-4f) << "still sounding 200 ms after a 50 ms release";
}
