// End to end on a private jackd: the vintage poly and the chorus play a routed MIDI note at its
// pitch and fall silent after its release; the vintage poly's arpeggiator plays its steps in time.
// One test on one server, the instruments in turn, as a user switches between them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PolySynthOnJack.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

using namespace zv;

namespace {

class InstrumentOnJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
        ASSERT_TRUE(recorder->ok());
        ASSERT_TRUE(test::waitFor([&] { return recorder->connectFrom("Zelvar"); }, 5000)) << "the engine's output port";
        ASSERT_TRUE(test::waitFrames(*recorder, 4800));
    }
    void TearDown() override { s.stopDawEngine(); }

    // Plays note 69, checks its pitch (the interpolated FFT peak within 3 cents of 440 Hz: the
    // estimator's own error is about 0.1 cent, the rest allows the synth's tuning and a capture
    // that lost a cycle on a loaded machine) while held and silence once the release has run.
    void playsA440()
    {
        s.routeNoteOn(69, 127, 0);
        const std::size_t on = recorder->frames();
        ASSERT_TRUE(test::waitFrames(*recorder, on + 9600 + 32768));
        const auto& x = recorder->left();
        const std::vector<float> steady(x.begin() + static_cast<long>(on + 9600),
                                        x.begin() + static_cast<long>(on + 9600 + 32768));
        const auto spec = test::analyse(steady, 48000);
        EXPECT_NEAR(1200.0 * std::log2(spec.peakHz / 440.0), 0.0, 3.0) << spec.peakHz << " Hz";
        EXPECT_GT(spec.rms, 0.005);

        s.routeNoteOff(69, 0);
        const std::size_t off = recorder->frames();
        ASSERT_TRUE(test::waitFrames(*recorder, off + 24000));
        float tail = 0;
        for (std::size_t i = off + 14400; i < off + 24000; ++i) tail = std::max(tail, std::fabs(x[i]));
        EXPECT_LT(tail, 1e-4f) << "still sounding 300 ms after a 50 ms release";
    }

    test::PrivateJackd server{48000, 256};
    test::JackServerEnv env{server.name()};
    test::TempHome home;
    EngineState s{48000, 256};
    void vintagePolyPitch();
    void chorusPitch();
    void arpeggiatorInTime();

    // One server for the three parts: the engine's client is started once.
    std::unique_ptr<test::JackRecorder> recorder = std::make_unique<test::JackRecorder>(server.name(), 48000 * 30);
};

} // namespace

TEST_F(InstrumentOnJack, VintagePolyAndChorusPlayAtTheirPitchAndTheArpeggiatorInTime)
{
    {
        SCOPED_TRACE("vintage poly");
        vintagePolyPitch();
    }
    {
        SCOPED_TRACE("chorus");
        chorusPitch();
    }
    SCOPED_TRACE("arpeggiator");
    arpeggiatorInTime();
}

void InstrumentOnJack::vintagePolyPitch()
{
    s.forthEnsureInstrument(ForthInstrument::vintagePoly);
    ASSERT_EQ(s.instrumentMode.kind, InstrumentMode::Case::vintagePoly);
    ASSERT_TRUE(s.factoryActive.get());
    s.riroDurevDetuneCents = 0.0f; // the unison copies in tune: one partial for the FFT
    s.vintagePolyWriteADSR(0.002f, 0.1f, 0.9f, 0.05f);
    s.vintagePolyWriteGain(0.75f);
    playsA440();
}

void InstrumentOnJack::chorusPitch()
{
    s.forthEnsureInstrument(ForthInstrument::chorus);
    ASSERT_EQ(s.instrumentMode.kind, InstrumentMode::Case::chorus);
    ASSERT_TRUE(s.factoryActive.get());
    s.setChorusParam(100, 1.0f); // the narrowest spread
    s.setChorusParam(28, 0.0f);  // oscillator B off
    s.setRiroDurevADSR(0.002f, 0.1f, 0.9f, 0.05f);
    playsA440();
}

// Two held keys alternate on the step clock: every step of 3000 samples (an eighth of a beat at
// 120 BPM) sounds the expected key, for sixteen steps.
void InstrumentOnJack::arpeggiatorInTime()
{
    s.forthEnsureInstrument(ForthInstrument::vintagePoly);
    ASSERT_TRUE(s.factoryActive.get());
    s.riroDurevDetuneCents = 0.0f;
    s.vintagePolySetOscShape(false, false);
    s.vintagePolyWriteGain(0.75f);
    s.vintagePolyWriteADSR(0.001f, 0.1f, 0.9f, 0.005f);
    s.arpChordIntervals = {0};
    s.vintagePolySetArpEnabled(true);
    s.vintagePolySetArpMode(0);
    s.vintagePolySetArpGate(0.9f);
    s.arpBaseBPM = 120;
    s.vintagePolySetArpSync(true);
    s.vintagePolySetArpRate(1.0f);
    ASSERT_EQ(s.engine->callbackState->arpStepSamplesPerStep.load(), 3000);

    const std::size_t before = recorder->frames();
    s.routeNoteOn(60, 127, 0);
    s.routeNoteOn(67, 127, 0);
    ASSERT_TRUE(test::waitFrames(*recorder, before + 3000 * 18));
    const auto& x = recorder->left();
    std::size_t start = before;
    while (start < x.size() && x[start] == 0.0f) ++start;
    ASSERT_LT(start, before + 48000) << "no sound";

    const double c4 = 440.0 * std::exp2(-9.0 / 12.0), g4 = 440.0 * std::exp2(-2.0 / 12.0);
    for (std::size_t k = 0; k < 16; ++k) {
        const auto at = static_cast<long>(start + 3000 * k + 600);
        const std::vector<float> w(x.begin() + at, x.begin() + at + 2048);
        const double f = test::analyse(w, 48000).peakHz;
        const bool heardG = std::fabs(f - g4) < std::fabs(f - c4);
        EXPECT_EQ(heardG, k % 2 == 1) << "step " << k << ": " << f << " Hz";
    }
    s.routeNoteOff(60, 0);
    s.routeNoteOff(67, 0);
}
