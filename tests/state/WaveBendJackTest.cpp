// End to end on a private jackd: the application's engine with its audio host and MIDI input.
// A bent single cycle plays at the pitch of the MIDI note, and the controller instrument and the
// mono synth each sound while their note is held and fall silent after the release. Levels and
// pitch are judged over whole windows (the server and the poll may lag on a loaded machine).
#include <gtest/gtest.h>

#include <RtMidi.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "LifecycleFixture.h"
#include "PolySynthOnJack.h"
#include "support/Tones.h"
#include "state/EngineState.h"

using namespace zv;
using FI = ForthInstrument;

namespace {

constexpr double kHeard = 1e-3;
constexpr double kSilent = 1e-4;
constexpr std::size_t kWindow = 4096;

double tailRms(const test::JackRecorder& rec)
{
    const std::size_t to = rec.frames();
    if (to < kWindow) return 0.0;
    double e = 0;
    for (std::size_t i = to - kWindow; i < to; ++i) e += double(rec.left()[i]) * rec.left()[i];
    return std::sqrt(e / double(kWindow));
}

class WaveBendJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        s.startEngine();
        ASSERT_TRUE(s.audioEngineActive.get()) << "audio host did not start";
        keyboard.openVirtualPort("Keys");
        ASSERT_TRUE(test::waitFor([&] { return test::listed(s.midiDeviceNames.get(), ":Keys"); }, 10000))
            << "the MIDI input did not connect the keyboard";
        ASSERT_TRUE(rec.ok());
        ASSERT_TRUE(rec.connectFrom("Zelvar"));
    }
    void TearDown() override { s.stopEngine(); }

    void key(uint8_t status, uint8_t note, uint8_t velocity)
    {
        std::vector<unsigned char> m{status, note, velocity};
        keyboard.sendMessage(&m);
    }
    bool heard() { return test::waitFor([&] { return tailRms(rec) > kHeard; }, 15000); }
    bool silent() { return test::waitFor([&] { return rec.frames() >= kWindow && tailRms(rec) < kSilent; }, 20000); }

    // One held note: quiet before, heard while held, quiet after the release. Returns the 0.2 s
    // heard while the note was held.
    std::vector<float> play(uint8_t note)
    {
        EXPECT_TRUE(silent()) << "silent before the note: " << tailRms(rec);
        key(0x90, note, 110);
        EXPECT_TRUE(heard()) << "heard while held: " << tailRms(rec);
        const std::size_t from = rec.frames();
        EXPECT_TRUE(test::waitFor([&] { return rec.frames() >= from + 9600; }, 10000));
        std::vector<float> held(rec.left().begin() + long(from), rec.left().begin() + long(from + 9600));
        key(0x80, note, 0);
        EXPECT_TRUE(silent()) << "silent after the release: " << tailRms(rec);
        return held;
    }

    test::PrivateJackd server{48000, 256};
    test::JackServerEnv env{server.name()};
    test::TempHome home;
    EngineState s{48000, 256};
    RtMidiOut keyboard{RtMidi::UNIX_JACK, "zv-test-keys"};
    test::JackRecorder rec{server.name(), std::size_t(48000) * 300};
};

} // namespace

TEST_F(WaveBendJack, ABentCycleTheControllerAndTheMonoSynthPlayFromMidi)
{
    {
        SCOPED_TRACE("wave-bend: a bent cycle at the note's pitch");
        s.activateInstrumentForTab("vuzuveda");
        std::vector<float> w(1024);
        for (std::size_t i = 0; i < w.size(); ++i)
            w[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * std::pow(double(i) / 1024.0, 1.5)));
        s.setVuzuvedaWaveform(w);
        test::drainEvents();
        const std::vector<float> held = play(69);
        ASSERT_EQ(held.size(), 9600u);
        const double at440 = test::amplitudeAt(held, 440.0, 0, 9600);
        EXPECT_GT(at440, 0.1);
        EXPECT_GT(at440, 10 * test::amplitudeAt(held, 466.16, 0, 9600)) << "a semitone above is not the pitch";
        s.deactivateVuzuveda();
    }
    struct Row {
        const char* name;
        std::function<void()> choose;
    } rows[] = {
        {"controller", [&] { s.selectInstrument(FI::controller); }},
        {"mono synth", [&] { s.selectInstrument(FI::fm); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.choose();
        ASSERT_TRUE(s.factoryActive.get());
        test::drainEvents();
        play(57);
    }
}
