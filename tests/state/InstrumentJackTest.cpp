// End to end on a private jackd: the application's engine with its audio host, its MIDI input and
// its control link; a MIDI port plays notes, the control file builds a synth-maker chain, and a
// capture client hears each instrument sound while its note is held and fall silent after the
// release. Only levels are judged (the server and the poll may lag on a loaded machine).
#include <gtest/gtest.h>

#include <RtMidi.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>

#include "LifecycleFixture.h"
#include "KeyboardOnJack.h"
#include "PolySynthOnJack.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/dsp/FactoryProgram.h"
#include "state/EngineState.h"

using namespace zv;
using FI = ForthInstrument;

namespace {

class InstrumentJack : public test::KeyboardOnJack {
protected:
    // One note from the keyboard: quiet before, heard while held (still heard after a further
    // 0.2 s when the instrument sustains), quiet again after the release.
    void play(uint8_t note, bool sustains)
    {
        ASSERT_TRUE(silent()) << "silent before the note: " << tailRms(rec);
        key(0x90, note, 110);
        ASSERT_TRUE(heard()) << "heard while held: " << tailRms(rec);
        if (sustains) {
            const std::size_t from = rec.frames();
            ASSERT_TRUE(test::waitFor([&] { return rec.frames() >= from + 9600; }, 10000));
            EXPECT_GT(tailRms(rec), kHeard) << "still heard while held";
        }
        key(0x80, note, 0);
        EXPECT_TRUE(silent()) << "silent after the release: " << tailRms(rec);
    }

    void everyInstrument();
    void chainFromTheControlFile();

};

} // namespace

TEST_F(InstrumentJack, EveryInstrumentAndASynthMakerChainBuiltThroughTheControlFilePlayFromMidi)
{
    everyInstrument();
    SCOPED_TRACE("synth maker chain from the control file");
    chainFromTheControlFile();
}

void InstrumentJack::everyInstrument()
{
    struct Row {
        const char* name;
        std::function<void()> choose;
        uint8_t note;
        bool sustains; // a drum hit dies away by itself
    };
    const Row rows[] = {
        {"drums: kick", [&] { s.selectInstrument(FI::drums); }, 36, false},
        {"drums: snare", [&] { s.selectInstrument(FI::drums); }, 38, false},
        {"drums: hat", [&] { s.selectInstrument(FI::drums); }, 42, false},
        {"universal", [&] { s.selectInstrument(FI::universal); }, 57, true},
        {"wavetable", [&] { s.selectInstrument(FI::wavetable); }, 57, true},
        {"bullet", [&] { s.activateBullet(); }, 57, true},
        {"sample player",
         [&] {
             s.selectInstrument(FI::arcade);
             s.arcadeGenerateWaveform(EngineState::ArcadeWaveform::saw);
             s.arcadeSetPlayMode(1);
         },
         57, true},
        {"sculptor", [&] { s.selectInstrument(FI::sculptor); }, 57, true},
        {"fiber", [&] { s.selectInstrument(FI::fiber); }, 57, true},
        {"partials", [&] { s.selectInstrument(FI::string); }, 57, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.choose();
        test::drainEvents();
        play(r.note, r.sustains);
    }
}

// One engine per process on JACK: the chain is built on the engine that played the table.
void InstrumentJack::chainFromTheControlFile()
{
    // The controller's own mapping of the file: argument and value first, the code last, and
    // only once the engine has taken the previous command.
    ForthParamBridge controller(s.controlLinkPath);
    ASSERT_TRUE(controller.connect());
    uint8_t* region = controller.paramBase;
    const auto send = [&](uint8_t code, uint8_t arg) {
        std::atomic_ref<uint8_t> c(region[ForthParamBridge::kCommandAt]);
        ASSERT_TRUE(test::waitFor([&] { return c.load(std::memory_order_acquire) == 0; }, 10000));
        std::atomic_ref<uint8_t>(region[ForthParamBridge::kArgumentAt]).store(arg, std::memory_order_relaxed);
        const float value = 0;
        std::memcpy(region + ForthParamBridge::kValueAt, &value, 4);
        c.store(code, std::memory_order_release);
    };
    const auto raw = [](PFunction f) { return static_cast<uint8_t>(f); };

    // Oscillator, envelope, gain. The moves (14 and 15) are the synth maker's own: from the file
    // they are taken and cleared, and change no stage.
    send(10, raw(PFunction::oscillator));
    send(10, raw(PFunction::envelope));
    send(10, raw(PFunction::gain));
    send(14, 1);
    send(15, 1);
    ASSERT_TRUE(test::waitFor(
        [&] { return std::atomic_ref<uint8_t>(region[ForthParamBridge::kCommandAt]).load(std::memory_order_acquire) == 0; },
        10000))
        << "the last command was taken";
    const std::vector<PFunction> want{PFunction::oscillator, PFunction::envelope, PFunction::gain};
    const auto built = [&] {
        const auto& chain = s.dezavOroraChain.get();
        if (chain.size() != want.size()) return false;
        for (std::size_t k = 0; k < want.size(); ++k)
            if (chain[k].pFunc != want[k]) return false;
        return true;
    };
    ASSERT_TRUE(test::waitFor(built, 15000)) << "the chain was not built from the control file";
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 2) << "the last stage added is selected";
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::custom);
    // The snapshot the controller reads shows the same chain.
    ASSERT_TRUE(test::waitFor([&] { return region[ForthParamBridge::kStageCountAt] == 3; }, 10000));
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_EQ(region[ForthParamBridge::kStagePFuncAt + k], raw(want[k])) << "stage " << k;
    EXPECT_EQ(region[ForthParamBridge::kSelectedStageAt], 2);

    play(57, true);
}
