#pragma once
// The application's engine with its audio host and MIDI input on a private jackd, a MIDI port
// that plays it as a keyboard, and a capture client whose recent level tells whether a note is
// heard. Only levels are judged (the server and the poll may lag on a loaded machine).
#include <gtest/gtest.h>

#include <RtMidi.h>

#include <cmath>
#include <vector>

#include "LifecycleFixture.h"
#include "PolySynthOnJack.h"
#include "state/EngineState.h"

namespace zv::test {

class KeyboardOnJack : public ::testing::Test {
protected:
    static constexpr double kHeard = 1e-3;
    static constexpr double kSilent = 1e-4;
    static constexpr std::size_t kWindow = 4096;

    // The level of the last kWindow frames the recorder has.
    static double tailRms(const JackRecorder& rec)
    {
        const std::size_t to = rec.frames();
        if (to < kWindow) return 0.0;
        double e = 0;
        for (std::size_t i = to - kWindow; i < to; ++i) e += double(rec.left()[i]) * rec.left()[i];
        return std::sqrt(e / double(kWindow));
    }

    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        s.startEngine();
        ASSERT_TRUE(s.audioEngineActive.get()) << "audio host did not start";
        keyboard.openVirtualPort("Keys");
        ASSERT_TRUE(waitFor([&] { return listed(s.midiDeviceNames.get(), ":Keys"); }, 10000))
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
    bool heard() { return waitFor([&] { return tailRms(rec) > kHeard; }, 15000); }
    bool silent() { return waitFor([&] { return rec.frames() >= kWindow && tailRms(rec) < kSilent; }, 20000); }

    PrivateJackd server{48000, 256};
    JackServerEnv env{server.name()};
    TempHome home;
    EngineState s{48000, 256};
    RtMidiOut keyboard{RtMidi::UNIX_JACK, "zv-test-keys"};
    JackRecorder rec{server.name(), std::size_t(48000) * 300};
};

} // namespace zv::test
