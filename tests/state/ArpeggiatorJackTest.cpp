// End to end on a private jackd: the application's engine with its audio host and its MIDI input
// on JACK; a MIDI port holds keys, and a capture client hears each arpeggiator play its steps at
// the tempo (every onset within one buffer of its time on the step grid) at the right pitches.
#include <gtest/gtest.h>

#include <RtMidi.h>
#include <jack/jack.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "../native/AudioHostJack.h"
#include "LifecycleFixture.h"
#include "PolySynthOnJack.h"
#include "bridge/AudioCallbackState.h"
#include "state/EngineState.h"

using namespace zv;
using FI = ForthInstrument;

namespace {

constexpr std::size_t kBuffer = 256;

// The fundamental of a stretch of a periodic signal (YIN: cumulative-mean-normalised difference).
double pitchOf(const std::vector<float>& x, std::size_t from, std::size_t length)
{
    const std::size_t maxTau = 1400, window = length - maxTau;
    std::vector<double> d(maxTau + 1, 0.0);
    for (std::size_t tau = 1; tau <= maxTau; ++tau)
        for (std::size_t j = 0; j < window; ++j) {
            const double e = double(x[from + j]) - x[from + j + tau];
            d[tau] += e * e;
        }
    double running = 0;
    std::vector<double> cmnd(maxTau + 1, 1.0);
    for (std::size_t tau = 1; tau <= maxTau; ++tau) {
        running += d[tau];
        cmnd[tau] = running > 0 ? d[tau] * double(tau) / running : 1.0;
    }
    std::size_t best = 0;
    for (std::size_t tau = 20; tau < maxTau; ++tau)
        if (cmnd[tau] < 0.2) {
            while (tau + 1 < maxTau && cmnd[tau + 1] < cmnd[tau]) ++tau;
            best = tau;
            break;
        }
    if (best == 0) best = std::size_t(std::min_element(cmnd.begin() + 20, cmnd.end() - 1) - cmnd.begin());
    const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
    const double denom = a - 2 * b + c;
    const double offset = denom != 0 ? 0.5 * (a - c) / denom : 0.0;
    return 48000.0 / (double(best) + offset);
}

double semitonesBetween(double hz, int note) { return 12.0 * std::log2(hz / (440.0 * std::pow(2.0, (note - 69) / 12.0))); }

struct Case {
    FI instrument;
    std::vector<uint8_t> keys; // pressed in this order
    std::function<void(EngineState&)> setUp;
    // The note of the j-th onset, heard at step tick(j); a note of -1 accepts any of `allowed`.
    std::function<int(int64_t j)> note;
    std::function<int64_t(int64_t j)> tick = [](int64_t j) { return j; };
    std::set<int> allowed = {};
    int64_t onsetsChecked = 8;
};

} // namespace

TEST(ArpeggiatorJack, EachArpeggiatorPlaysItsStepsAtTheTempoFromHeldMidiKeys)
{
    // Onsets are compared sample by sample: the server waits for late clients.
    test::PrivateJackd server(48000, 256, true);
    ASSERT_TRUE(server.running()) << "could not start a private jackd";
    test::JackServerEnv env(server.name());
    test::TempHome home;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive.get()) << "audio host did not start";

    RtMidiOut keyboard(RtMidi::UNIX_JACK, "zv-test-keys");
    keyboard.openVirtualPort("Keys");
    ASSERT_TRUE(test::waitFor([&] { return test::listed(s.midiDeviceNames.get(), ":Keys"); }, 5000))
        << "the MIDI input did not connect the keyboard";
    test::JackRecorder rec(server.name(), std::size_t(48000) * 90);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    s.setProjectBPM(80); // a step of 9000 samples

    const int rising[] = {57, 60, 64};
    const std::vector<Case> cases{
        {FI::arp, {57, 60, 64}, [](EngineState& st) { st.setArpRelease(5); st.setArpGate(50); },
         [&](int64_t j) { return rising[j % 3]; }},
        {FI::analogArp, {57, 60, 64}, [](EngineState& st) { st.setAnalogArpRelease(5); },
         [&](int64_t j) { return rising[(j % 8) % 3]; }},
        {FI::quickArp, {57, 60, 64}, [](EngineState& st) { st.setQuickArpRelease(5); st.setQuickArpGate(50); },
         [&](int64_t j) { return rising[j % 3]; }},
        // Five pulses over eight steps, x.x.xx.x: the notes move on with the pulses.
        {FI::euclideanArp, {57, 60, 64},
         [](EngineState& st) {
             st.setEuclideanPattern(5, 8);
             st.setEuclideanRotation(0);
             st.setEuclideanModDepth(0);
             st.setEuclideanFilterCenter(300);
             st.setEuclideanFilterQ(0);
             st.setEuclideanSaturation(0);
         },
         [&](int64_t j) { return rising[j % 3]; },
         [](int64_t j) {
             const int64_t pulses[] = {0, 2, 4, 5, 7};
             return 8 * (j / 5) + pulses[j % 5];
         },
         {}, 6},
        {FI::chordArp, {57}, [](EngineState& st) { st.setChordArpType(EngineState::ChordArpType::major); },
         [](int64_t j) { const int chord[] = {57, 61, 64, 69}; return chord[j % 4]; }},
        {FI::droneArp, {57}, [](EngineState& st) { st.setDroneRate(80.0f / 60.0f); },
         [](int64_t j) { const int chord[] = {57, 60, 64, 69}; return chord[j % 4]; }},
        {FI::randomArp, {57, 60}, [](EngineState& st) { st.setRandomArpChaos(0.5f); },
         [](int64_t) { return -1; }, [](int64_t j) { return j; }, {57, 60, 69, 72}},
        // 45 and 52 fold into octave 2 as 33 and 28; the first step sounds 33 alone.
        {FI::bassArp, {45, 52}, [](EngineState& st) { st.setBassArpOctaveLock(2); },
         [](int64_t j) { return j == 0 ? 33 : (j % 2 ? 33 : 28); }},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(forthinstrument::caseName(c.instrument));
        s.selectInstrument(c.instrument);
        test::drainEvents();
        ASSERT_EQ(s.forthInstrument, c.instrument);
        ASSERT_TRUE(s.factoryActive.get());
        c.setUp(s);
        AudioCallbackState* cb = s.engine->callbackState.get();
        ASSERT_NE(cb, nullptr);
        const int64_t step = cb->arpStepSamplesPerStep.load();
        ASSERT_NEAR(double(step), 9000.0, 1.0);
        const std::size_t quietFrom = rec.frames();
        ASSERT_TRUE(test::waitFor([&] { return rec.frames() >= quietFrom + 9600; }, 5000));

        const std::size_t from = rec.frames();
        for (uint8_t key : c.keys) {
            std::vector<unsigned char> on{0x90, key, 100};
            keyboard.sendMessage(&on);
        }
        ASSERT_TRUE(test::waitFor([&] { return cb->arpStepActive.load() && !s.arpHeldNotes.empty(); }, 5000))
            << "the keys did not reach the arpeggiator";
        const int64_t lastTick = c.tick(c.onsetsChecked - 1);
        const std::size_t until = from + std::size_t((lastTick + 2) * step);
        ASSERT_TRUE(test::waitFor([&] { return rec.frames() >= until; }, 30000));
        for (uint8_t key : c.keys) {
            std::vector<unsigned char> off{0x80, key, 0};
            keyboard.sendMessage(&off);
        }
        EXPECT_TRUE(test::waitFor([&] { return !cb->arpStepActive.load(); }, 5000)) << "released, the clock stops";

        const auto& x = rec.left();
        for (std::size_t i = quietFrom; i < from; ++i) ASSERT_LT(std::fabs(x[i]), 1e-4f) << "silence before the keys";
        const auto found = test::onsets(x, from, until);
        ASSERT_GE(int64_t(found.size()), c.onsetsChecked);
        // Each step where the grid puts it, counted from the first step the clock made itself
        // (the key press sounds the step before at once, wherever in a buffer it comes).
        const int64_t firstTick = c.tick(1);
        for (int64_t j = 1; j < c.onsetsChecked; ++j) {
            const double expected = double(found[1]) + double((c.tick(j) - firstTick) * step);
            EXPECT_NEAR(double(found[std::size_t(j)]), expected, double(kBuffer)) << "onset " << j;
        }
        EXPECT_NEAR(double(found[1] - found[0]), double((c.tick(1) - c.tick(0)) * step), 2.0 * kBuffer);
        for (int64_t j = 0; j < c.onsetsChecked; ++j) {
            const double hz = pitchOf(x, found[std::size_t(j)] + 600, 3000);
            const int want = c.note(j);
            if (want >= 0) {
                EXPECT_NEAR(semitonesBetween(hz, want), 0.0, 0.3) << "onset " << j << ": " << hz << " Hz";
            } else {
                const bool inSet = std::any_of(c.allowed.begin(), c.allowed.end(),
                                               [&](int n) { return std::fabs(semitonesBetween(hz, n)) < 0.3; });
                EXPECT_TRUE(inSet) << "onset " << j << ": " << hz << " Hz";
            }
        }
    }
    s.stopEngine();
}
