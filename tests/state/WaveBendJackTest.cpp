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
#include "KeyboardOnJack.h"
#include "PolySynthOnJack.h"
#include "support/Tones.h"
#include "state/EngineState.h"

using namespace zv;
using FI = ForthInstrument;

namespace {

class WaveBendJack : public test::KeyboardOnJack {
protected:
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
