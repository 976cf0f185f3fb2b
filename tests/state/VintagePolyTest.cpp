// The vintage poly on a headless engine with the real DSP host: voice lanes and keyboard modes,
// drift and glide, the arpeggiator and gate sequencer stepped by the render callback, the sound
// setters and the modulation that the render callback applies to the running program.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <functional>
#include <set>
#include <numbers>

#include "InstrumentFixture.h"
#include "bridge/HostAudioCallback.h"

using namespace zv;
using namespace zv::test;

namespace {

double hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }
double cents(double f, double ref) { return 1200.0 * std::log2(f / ref); }

class VintagePoly : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        s.forthEnsureInstrument(FI::vintagePoly);
        ASSERT_EQ(s.instrumentMode.kind, Case::vintagePoly);
        ASSERT_TRUE(s.factoryActive.get());
    }
    double osc1(int lane) { return ff(16 + lane) * 48000.0; }
    double osc2(int lane) { return ff(32 + lane) * 48000.0; }
    bool gate(int lane) { return ff(116 + lane) == 1.0f; }
    std::vector<uint8_t> notes() { return {s.riroDurevVoiceNotes.get().begin(), s.riroDurevVoiceNotes.get().begin() + 4}; }
    std::vector<bool> fills() { return s.riroDurevUnisonFill.get(); }
};

} // namespace

TEST_F(VintagePoly, ActivationStartsInTuneWithTheSyncedProgram)
{
    const FactoryProgram& program = s.instrumentMode.program();
    EXPECT_EQ(program, FactoryProgram::vintagePoly(5000, 0.01f, 0.1f, 0.7f, 0.3f, 0, 0, 0.5f));
    EXPECT_EQ(program.stages[0].pFunc, PFunction::syncMasterOscNEON) << "the sync master exports its wraps";
    EXPECT_EQ(program.stages[1].pFunc, PFunction::syncSlaveOscNEON);
    EXPECT_EQ(s.dspHost().readFactoryUInt32(4 * 125), 576u) << "envelope state offset";
    s.routeNoteOn(69, 127, 0);
    EXPECT_NEAR(osc1(0), 440.0, 1e-3);
    EXPECT_NEAR(osc2(0), 440.0, 1e-3);
}

// From silence one key sounds on all four lanes: the played lane and three unison copies spread
// by -0.375, -0.125, +0.125, +0.375 of the detune; a second key takes over a copy lane.
TEST_F(VintagePoly, OneKeyFillsEveryLaneAndASecondKeyTakesACopy)
{
    s.riroDurevDetuneCents = 20.0f;
    s.vintagePolyNoteOn(60, 127);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{60, 60, 60, 60}));
    EXPECT_EQ(fills(), (std::vector<bool>{false, true, true, true}));
    EXPECT_NEAR(cents(osc1(0), hz(60)), 0.0, 0.01) << "the played lane has no spread";
    for (int l = 1; l < 4; ++l) {
        EXPECT_NEAR(cents(osc1(l), hz(60)), (l - 1.5) * 0.25 * 20.0, 0.01) << "lane " << l;
        EXPECT_TRUE(gate(l));
        EXPECT_FLOAT_EQ(ff(120 + l), 1.0f) << "the source's velocity";
    }
    s.vintagePolyNoteOn(64, 64);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{60, 64, 60, 60})) << "the first copy lane is borrowed";
    EXPECT_EQ(fills(), (std::vector<bool>{false, false, true, true}));
    EXPECT_NEAR(ff(121), std::pow(64.0 / 127.0, 3.0), 1e-6) << "velocity amplitude is cubed";

    s.vintagePolyNoteOff(60);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{64, 64, 64, 64})) << "the freed lanes copy the key still held";
    s.vintagePolyNoteOff(64);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    for (int l = 0; l < 4; ++l) EXPECT_FALSE(gate(l));
    EXPECT_EQ(cb()->psFilterEnvStage.load(), 4) << "the filter envelope releases with the last key";
}

TEST_F(VintagePoly, PressingASoundingNoteRetriggersItsLane)
{
    s.vintagePolySetDoubleMode(true); // no unison copies: lanes 0-1 hold 60, lanes 2-3 hold 62
    s.vintagePolyNoteOn(60, 100);
    s.vintagePolyNoteOn(62, 100);
    ASSERT_EQ(notes(), (std::vector<uint8_t>{60, 60, 62, 62}));
    s.vintagePolyNoteOn(60, 50);
    EXPECT_EQ(notes()[0], 60) << "its own lane, freed first, is the first free one";
    EXPECT_FALSE(fills()[0]);
    EXPECT_NEAR(ff(120), std::pow(50.0 / 127.0, 3.0), 1e-6) << "played again at the new velocity";
    const auto now = notes();
    EXPECT_EQ(std::count(now.begin(), now.end(), 62), 2) << "the other key keeps its lanes";
}

TEST_F(VintagePoly, SplitKeepsOneHalfOfTheKeyboard)
{
    struct Row {
        bool lower;
        uint8_t note;
        bool sounds;
    } rows[] = {{true, 59, true}, {true, 60, false}, {false, 59, false}, {false, 60, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lower) + " " + std::to_string(r.note));
        s.vintagePolySetHoldMode(false);
        s.vintagePolySetSplitMode(true);
        s.vintagePolySetLowerSelected(r.lower);
        s.vintagePolyNoteOn(r.note, 100);
        EXPECT_EQ(notes()[0] == r.note, r.sounds);
        // The note-off of an ignored half is ignored too: a played note stays until its own half
        // releases it.
        s.vintagePolySetLowerSelected(!r.lower);
        s.vintagePolyNoteOff(r.note);
        EXPECT_EQ(notes()[0] == r.note, r.sounds);
    }
}

TEST_F(VintagePoly, ChordMemoryPlaysTheFixedChordOnAllLanes)
{
    s.vintagePolySetChordMode(true);
    s.vintagePolyNoteOn(60, 127);
    const double expected[] = {hz(60), hz(63), hz(67), hz(72)};
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(cents(osc1(l), expected[l]), 0.0, 0.01) << "lane " << l;
    EXPECT_EQ(notes(), (std::vector<uint8_t>{60, 60, 60, 60}));
    EXPECT_EQ(fills(), (std::vector<bool>{false, true, true, true}));
    const auto& age = s.riroDurevVoiceAge.get();
    EXPECT_TRUE(age[0] == age[1] && age[1] == age[2] && age[2] == age[3]) << "one age for the chord";
    // A detune change keeps every chord lane on its own interval.
    s.vintagePolyWriteDetune(1.0f);
    s.vintagePolyUpdateOsc2Frequencies();
    for (int l = 0; l < 4; ++l) EXPECT_NEAR(cents(osc2(l), expected[l]), 700.0, 0.01) << "lane " << l;
    s.vintagePolyNoteOff(60);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(VintagePoly, DoubleLayersASecondLaneSevenCentsUp)
{
    s.vintagePolySetDoubleMode(true);
    s.vintagePolyWriteDetune(1.0f); // oscillator 2 a fifth up
    s.vintagePolyNoteOn(57, 127);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{57, 57, 0, 0})) << "no unison fill in double mode";
    EXPECT_EQ(fills(), (std::vector<bool>{false, true, false, false}));
    EXPECT_NEAR(cents(osc1(1), osc1(0)), 7.0, 0.01);
    EXPECT_NEAR(cents(osc2(1), osc2(0)), 7.0, 0.01);
    EXPECT_NEAR(cents(osc2(0), 220.0), 700.0, 0.01);
    s.vintagePolyNoteOff(57);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(gate(0));
    EXPECT_FALSE(gate(1));
}

// Drift by mode: lanes 1, 2, 3 move by 0.7, -0.5 and 1 times the mode's amount; sounding lanes
// are retuned at once; an unknown mode gives none.
TEST_F(VintagePoly, VintageModeDetunesTheLanes)
{
    struct Row {
        int64_t mode;
        double amount;
    } rows[] = {{0, 0}, {1, 3}, {4, 12}, {7, 15}, {8, 0}, {-1, 0}};
    s.vintagePolySetDoubleMode(true); // two lanes without the unison spread
    s.vintagePolyNoteOn(69, 127);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        s.vintagePolySetVintageMode(r.mode);
        EXPECT_EQ(cb()->vintagePolyVintageMode.load(), r.mode);
        const double want[] = {0.0, 0.7 * r.amount, -0.5 * r.amount, r.amount};
        for (int l = 0; l < 4; ++l)
            EXPECT_NEAR(cents(cb()->vintagePolyVintageDrift[static_cast<std::size_t>(l)].load(), 1.0), want[l], 1e-3);
        EXPECT_NEAR(cents(osc1(0), 440.0), 0.0, 1e-3) << "lane 0 stays in tune";
        EXPECT_NEAR(cents(osc1(1), 440.0), 7.0, 1e-3) << "the double lane takes lane 0's drift";
    }
    EXPECT_TRUE(lines.has("[VintagePoly-VINTAGE] mode=7 drift=±15.0¢"));
}

TEST_F(VintagePoly, HoldKeepsNotesUntilSwitchedOff)
{
    s.vintagePolySetHoldMode(true);
    s.vintagePolyNoteOn(60, 100);
    s.vintagePolyNoteOff(60);
    EXPECT_EQ(notes()[0], 60);
    s.vintagePolySetHoldMode(false);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    for (int l = 0; l < 4; ++l) EXPECT_FALSE(gate(l));
    EXPECT_EQ(cb()->psFilterEnvStage.load(), 4);
}

TEST_F(VintagePoly, PortamentoSetsTheGlide)
{
    struct Row {
        float seconds;
        float coeff;
        bool active;
    } rows[] = {{0.0f, 0.0f, false}, {0.001f, 0.0f, false}, {0.002f, std::exp(-1.0f / 96.0f), true}};
    for (const Row& r : rows) {
        s.vintagePolySetPortamento(r.seconds);
        EXPECT_FLOAT_EQ(cb()->psGlideCoeff.load(), r.coeff) << r.seconds;
        EXPECT_EQ(cb()->psGlideActive.load(), r.active) << r.seconds;
    }
}

TEST_F(VintagePoly, TuningKnobsAndTranspose)
{
    s.vintagePolySetMasterTune(1.0f);   // +1 semitone
    s.vintagePolySetOsc1Coarse(1.0f);   // ratio 4
    s.vintagePolySetOsc2Coarse(0.0f);   // ratio 0.5
    s.vintagePolySetTranspose(-12);
    s.vintagePolySetDoubleMode(true);
    s.vintagePolyNoteOn(69, 127);
    EXPECT_NEAR(cents(osc1(0), 220.0 * 4.0), 100.0, 1e-3);
    EXPECT_NEAR(cents(osc2(0), 220.0 * 0.5), 100.0, 1e-3);
}

TEST_F(VintagePoly, ANoteWithoutTheProgramIsDropped)
{
    s.deactivateFactory();
    s.vintagePolyNoteOn(60, 100);
    EXPECT_TRUE(lines.has("[VINTAGEPOLY-ON] DROPPED — factory not active"));
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(VintagePoly, AllNotesOffSilencesEveryLane)
{
    s.vintagePolyNoteOn(60, 100);
    s.allNotesOff();
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0}));
    for (int l = 0; l < 4; ++l) EXPECT_FALSE(gate(l));
}

// ---------------------------------------------------------------------------------------------
// Arpeggiator and sequencer.

TEST_F(VintagePoly, ArpRateKnobSetsTheStepLength)
{
    struct Row {
        bool sync;
        float bpm;
        float knob;
        int64_t samples;
        const char* why;
    } rows[] = {
        {true, 120, 1.0f, 3000, "an eighth of a beat"},
        {true, 120, 0.0f, 24000, "one beat"},
        {true, 10, 0.0f, 144000, "below 20 BPM counts as 20"},
        {true, 120, 0.5f, 8000, "i = 2: a third of a beat"},
        {false, 120, 0.5f, 8000, "i = 2: multiplier 0.75"},
        {false, 120, 1.0f, 3000, "multiplier 2"},
        {false, 120, 0.0f, 24000, "multiplier 0.25"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        s.arpBaseBPM = r.bpm;
        s.vintagePolySetArpSync(r.sync);
        s.vintagePolySetArpRate(r.knob);
        EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), r.samples);
        EXPECT_EQ(cb()->vintagePolySeqSamplesPerStep.load(), r.samples) << "the sequencer follows";
    }
}

TEST_F(VintagePoly, ArpPlaysHeldNotesOnLaneZeroStepByStep)
{
    s.vintagePolyNoteOn(60, 100); // all four lanes sound
    s.vintagePolySetArpEnabled(true);
    for (int l = 1; l < 4; ++l) EXPECT_FALSE(gate(l)) << "lanes 1-3 fall silent at once";
    EXPECT_TRUE(gate(0)) << "lane 0 keeps sounding until the first step";
    s.arpChordIntervals = {0}; // one key is one note
    s.vintagePolySetArpMode(1 + 6); // down, from the second row of modes
    EXPECT_EQ(cb()->arpStepDirection.load(), 1);
    s.vintagePolySetArpGate(0.5f);
    // The step clock: 512 samples a step, two buffers.
    s.vintagePolySetArpSync(false);
    cb()->arpStepSamplesPerStep = 512;
    s.routeNoteOn(60, 127, 0);
    s.routeNoteOn(64, 127, 0);
    s.routeNoteOn(67, 127, 0);
    ASSERT_EQ(cb()->arpStepNoteCount.load(), 3);
    EXPECT_NEAR(osc1(0), hz(60), 0.01) << "the first key sounds at once";
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{60, 64, 67}));
    // Stepped by the render callback, down from the top.
    // A step ends every second buffer.
    std::vector<double> heard;
    for (int b = 0; b < 12; ++b) {
        render(0, 256);
        if (b % 2 == 1) heard.push_back(osc1(0));
    }
    ASSERT_EQ(heard.size(), 6u);
    const double down[] = {hz(67), hz(64), hz(60)};
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], down[i % 3], 0.01) << "step " << i;
    s.routeNoteOff(60, 0);
    s.routeNoteOff(64, 0);
    s.routeNoteOff(67, 0);
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_FALSE(gate(0));
}

TEST_F(VintagePoly, ArpStartsAtTheTopForDownwardDirections)
{
    s.vintagePolySetArpEnabled(true);
    s.arpChordIntervals = {0};
    struct Row {
        int64_t mode;
        int64_t index;
    } rows[] = {{0, 0}, {1, 2}, {3, 2}, {2, 0}, {9, 2}, {12, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        s.vintagePolySetArpMode(r.mode);
        s.vintagePolyArpNoteOn(67, 100);
        s.vintagePolyArpNoteOn(60, 100);
        s.vintagePolyArpNoteOn(64, 100);
        // Restart the clock with three notes in the list.
        cb()->arpStepActive = false;
        s.vintagePolyArpNoteOn(64, 100);
        EXPECT_EQ(cb()->arpStepIndex.load(), r.index);
        EXPECT_EQ(cb()->arpStepUpdownGoingUp.load(), r.index == 0);
        for (uint8_t n : {60, 64, 67}) s.vintagePolyArpNoteOff(n);
    }
}

TEST_F(VintagePoly, LatchedArpKeepsNotesUntilANewChord)
{
    s.vintagePolySetArpEnabled(true);
    s.vintagePolySetArpHold(true);
    s.vintagePolyArpNoteOn(60, 100);
    s.vintagePolyArpNoteOn(64, 100);
    s.vintagePolyArpNoteOff(60);
    s.vintagePolyArpNoteOff(64);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{60, 64}));
    s.vintagePolyArpNoteOn(70, 100);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{70})) << "a new key replaces the latched notes";
    s.vintagePolySetArpEnabled(false);
    EXPECT_EQ(cb()->arpTargetMode.load(), 0);
    EXPECT_TRUE(s.arpHeldNotes.empty());
}

TEST_F(VintagePoly, SequencerGatesTheLanesInTime)
{
    s.vintagePolySetArpEnabled(true);
    s.vintagePolyNoteOn(60, 100); // played directly: four lanes
    s.vintagePolySetSeqLength(0);
    EXPECT_EQ(cb()->vintagePolySeqLength.load(), 1);
    s.vintagePolySetSeqLength(100);
    EXPECT_EQ(cb()->vintagePolySeqLength.load(), 64);
    s.vintagePolySetSeqLength(4);
    s.vintagePolySetSeqStep(0, true);
    s.vintagePolySetSeqStep(2, true);
    s.vintagePolySetSeqStep(64, true); // ignored
    s.vintagePolySetSeqStep(-1, true); // ignored
    EXPECT_FALSE(rt::load(cb()->vintagePolySeqSteps, 63));
    cb()->arpStepSamplesPerStep = 256;
    s.vintagePolySetSeqEnabled(true);
    EXPECT_EQ(cb()->arpTargetMode.load(), 0) << "the sequencer switches the arpeggiator off";
    EXPECT_EQ(cb()->vintagePolySeqStepIndex.load(), -1);
    EXPECT_EQ(cb()->vintagePolySeqSamplesPerStep.load(), 256);
    std::vector<bool> open;
    for (int b = 0; b < 8; ++b) {
        render(0, 256);
        open.push_back(gate(0) && gate(1) && gate(2) && gate(3));
    }
    EXPECT_EQ(open, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(VintagePoly, SwitchingTheSequencerOffReopensHeldLanesOnly)
{
    s.vintagePolySetDoubleMode(true);
    s.vintagePolyNoteOn(60, 100); // lanes 0 and 1
    cb()->arpStepSamplesPerStep = 256;
    s.vintagePolySetSeqLength(2);
    s.vintagePolySetSeqStep(0, true);
    s.vintagePolySetSeqEnabled(true);
    render(0, 512); // step 0 opens all four gates, step 1 closes them
    EXPECT_FALSE(gate(0));
    s.vintagePolySetSeqEnabled(false);
    EXPECT_EQ((std::vector<bool>{gate(0), gate(1), gate(2), gate(3)}), (std::vector<bool>{true, true, false, false}));
}

// A sequencer left running must not gate the next instrument's lanes.
TEST_F(VintagePoly, TheSequencerStopsWithTheInstrument)
{
    s.vintagePolySetSeqLength(2);
    s.vintagePolySetSeqStep(1, true);
    cb()->arpStepSamplesPerStep = 256;
    s.vintagePolySetSeqEnabled(true);
    s.vintagePolySetArpEnabled(true);
    s.selectInstrument(FI::synth);
    EXPECT_FALSE(cb()->vintagePolySeqActive.load());
    EXPECT_EQ(cb()->arpTargetMode.load(), 0);
    s.riroDurevNoteOn(60, 100);
    const float gates = ff(116);
    render(0, 256 * 4);
    EXPECT_EQ(ff(116), gates) << "the poly synth's lane keeps its gate";
}

// ---------------------------------------------------------------------------------------------
// Sound and modulation.

TEST_F(VintagePoly, FilterCoefficientsAreClampedAtBothEnds)
{
    auto coeffs = [&](float freq, float reso) {
        s.vintagePolyWriteFilter(freq, reso);
        return std::vector<float>{ff(96), ff(97), ff(98), ff(99), ff(100)};
    };
    EXPECT_EQ(coeffs(30000, 0.3f), coeffs(23520, 0.3f));
    EXPECT_EQ(coeffs(5, 0.3f), coeffs(20, 0.3f));
    EXPECT_EQ(coeffs(NAN, 0.3f), coeffs(23520, 0.3f)) << "no number is the top, never a NaN filter";
    // Resonance -1 floors Q at 0.1: alpha = sin(w) / 0.2.
    const auto c = coeffs(1000, -1.0f);
    const double w = 1000.0 * 2.0 * std::numbers::pi / 48000.0, alpha = std::sin(w) / 0.2;
    EXPECT_NEAR(c[4], (1.0 - alpha) / (1.0 + alpha), 1e-6);
    EXPECT_EQ(s.vintagePolyFilterFreqFromKnob(0.0f), 20.0f);
    EXPECT_NEAR(s.vintagePolyFilterFreqFromKnob(1.0f), 20000.0f, 0.01f);

    s.vintagePolyActivateModulation(3000, -1.0f);
    EXPECT_FLOAT_EQ(cb()->psResonanceQ.load(), 0.5f);
    s.vintagePolyUpdateModBase(4000, 2.0f);
    EXPECT_FLOAT_EQ(cb()->psResonanceQ.load(), 20.0f);
    EXPECT_FLOAT_EQ(cb()->psBaseCutoff.load(), 4000.0f);
}

TEST_F(VintagePoly, KeyTrackingMovesTheCutoffWithTheNote)
{
    s.vintagePolySetFilterTrack(true, 1000.0f);
    s.vintagePolyNoteOn(81, 100);
    const std::vector<float> tracked{ff(96), ff(97), ff(98), ff(99), ff(100)};
    s.vintagePolyWriteFilter(2000.0f, 0.0f);
    EXPECT_EQ(tracked, (std::vector<float>{ff(96), ff(97), ff(98), ff(99), ff(100)})) << "an octave above A4";
}

TEST_F(VintagePoly, SettersWriteTheirSlotsContextsAndFields)
{
    s.vintagePolySetOscShape(true, true);
    EXPECT_EQ(s.riroDurevParams.get()[0], 0.0f) << "saw wins over pulse";
    s.vintagePolySetOscShape(false, true);
    EXPECT_EQ(s.riroDurevParams.get()[0], 1.0f);
    s.vintagePolySetOscShape(false, false);
    EXPECT_EQ(s.riroDurevParams.get()[0], 2.0f);

    for (auto [shape, code] : std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {5, 5}, {6, 4}, {7, 0}, {-1, 0}}) {
        s.vintagePolySetLFOShape(shape);
        EXPECT_EQ(cb()->psLFOShape.load(), code) << shape;
    }
    for (auto [mode, word] : std::vector<std::pair<int64_t, uint32_t>>{{3, 3u}, {-3, 0u}, {int64_t{1} << 40, 4294967295u}}) {
        s.vintagePolySetLoudnessEnvMode(mode);
        EXPECT_EQ(s.dspHost().readFactoryUInt32(4 * 124), word) << mode;
    }
    s.vintagePolyWriteADSR(0.0f, 0.1f, 0.6f, 2.0f);
    EXPECT_EQ(ff(112), 1.0f) << "time 0 jumps in one sample";
    EXPECT_FLOAT_EQ(ff(113), 1.0f / 4800.0f);
    EXPECT_FLOAT_EQ(ff(114), 0.6f);
    EXPECT_FLOAT_EQ(ff(115), 1.0f / 96000.0f);
    s.vintagePolyWriteGain(0.9f);
    EXPECT_FLOAT_EQ(ff(128), 0.3f);
    EXPECT_EQ(ff(129), 1.0f);
    s.vintagePolySetOsc1Enabled(false);
    EXPECT_EQ(ff(22), 0.0f);
    s.vintagePolySetOsc2Enabled(true);
    EXPECT_EQ(ff(48), 0.5f);
    s.vintagePolyWriteOsc2Level(0.2f);
    EXPECT_EQ(ff(48), 0.2f) << "the last of the two writes wins";
    s.vintagePolySetLFORate(1.0f);
    EXPECT_FLOAT_EQ(cb()->psLFOInc.load(), 30.0f / 48000.0f);
    s.vintagePolySetFilterEnvMode(12);
    EXPECT_EQ(cb()->psFilterEnvMode.load(), 12);

    s.vintagePolyPushModMatrix({1, 2, 3}, {1, 2, 3, 4, 5, 6, 7, 8}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(cb()->modMatrixSource[i].load(), i < 3 ? static_cast<int64_t>(i + 1) : 0) << i;
        EXPECT_EQ(cb()->modMatrixDest[i].load(), static_cast<int64_t>(i + 1)) << i;
        EXPECT_FLOAT_EQ(cb()->modMatrixAmount[i].load(), i < 5 ? 0.1f * static_cast<float>(i + 1) : 0.0f) << i;
    }
}

// The matrix moves the running program's oscillator and gain from their base values every
// buffer, never from the last buffer's modulated value: removing the route returns the base.
TEST_F(VintagePoly, ModulationReachesTheProgramWithoutCompounding)
{
    s.vintagePolySetDoubleMode(true);
    s.vintagePolyNoteOn(69, 127);
    s.vintagePolyUpdateMod2Bases(0.5f, 0.5f, 0.25f);
    s.vintagePolyPushModMatrix({4, 4}, {1, 8}, {1.0f, 1.0f}); // velocity (1.0) to pitch 1 and amplifier
    for (int b = 0; b < 20; ++b) {
        render(0, 256);
        EXPECT_NEAR(cents(osc1(0), 440.0), 200.0, 0.01) << "buffer " << b;
        EXPECT_FLOAT_EQ(ff(128), 1.5f * 0.25f) << "buffer " << b << ": amplifier from its base";
    }
    EXPECT_NEAR(cents(osc2(0), 440.0), 0.0, 0.01) << "oscillator 2 is not a destination here";
    s.vintagePolyPushModMatrix({}, {}, {});
    render(0, 256);
    EXPECT_NEAR(osc1(0), 440.0, 1e-3) << "the base comes back";
    // The filter envelope and LFO write the running filter from the base cutoff.
    s.vintagePolyActivateModulation(1000.0f, 0.0f);
    s.vintagePolyWriteFilterEnvAmount(0.0f);
    s.vintagePolySetLFOFilterDepth(0.0f);
    render(0, 256 * 8);
    const float settled = ff(99);
    render(0, 256 * 8);
    EXPECT_FLOAT_EQ(ff(99), settled) << "a steady modulation leaves a steady filter";
}

TEST_F(VintagePoly, RebuildingSwitchesBetweenTheTwoPrograms)
{
    s.vintagePolyRebuildPipeline(false, 0.2f, 0.0f);
    EXPECT_EQ(s.instrumentMode.program(), FactoryProgram::vintagePolyNoSync(0.2f, 0.5f));
    EXPECT_EQ(s.instrumentMode.kind, Case::vintagePoly);
    EXPECT_FLOAT_EQ(ff(80), 0.2f) << "the running block holds the new program";
    s.vintagePolyRebuildPipeline(true, 0.0f, 0.4f);
    EXPECT_EQ(s.instrumentMode.program().stages[1].context[13], 0.4f) << "FM depth";
    EXPECT_EQ(s.instrumentMode.program().stages[0].pFunc, PFunction::syncMasterOscNEON);
}

// ---------------------------------------------------------------------------------------------
// Chorus.

TEST_F(InstrumentTest, ChorusActivatesWithItsDefaultSound)
{
    s.riroDurevParams.modify([](auto& p) { p[5] = 0.5f; });
    s.riroDurevDetuneCents = 3.0f;
    s.forthEnsureInstrument(FI::chorus);
    ASSERT_TRUE(s.chorusActive());
    EXPECT_EQ(s.forthInstrument, FI::chorus);
    EXPECT_FLOAT_EQ(s.riroDurevParams.get()[5], 1.0f / 2400.0f);
    EXPECT_EQ(s.riroDurevDetuneCents.get(), 15.0f);
    const auto& st = s.instrumentMode.program().stages;
    ASSERT_EQ(st.size(), 8u);
    const PFunction want[] = {PFunction::vuzuVedaOscNEON, PFunction::vuzuVedaOscNEON, PFunction::subMixNEON,
                              PFunction::sineNEON, PFunction::subMixNEON, PFunction::biquadNEON,
                              PFunction::envNEON, PFunction::gainNEON};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(st[i].pFunc, want[i]) << i;
    EXPECT_FLOAT_EQ(st[6].context[0], 1.0f / 2400.0f) << "attack 0.05 s";
    EXPECT_TRUE(st[1].writesToAux && st[3].writesToAux);
    EXPECT_TRUE(cb()->psModActive.load());
    EXPECT_TRUE(lines.has("[Chorus] NEON factory activated — 4-voice unison chorus via P30→P29→P28→P23→P28→P20→P21→P22"));

    // Activating again changes nothing, edits included.
    s.setChorusParam(9, 0.3f);
    s.activateChorus();
    EXPECT_FLOAT_EQ(s.riroDurevParams.get()[9], 0.3f);
}

TEST_F(InstrumentTest, ChorusParamsMapToThePolySynthSetters)
{
    s.forthEnsureInstrument(FI::chorus);
    struct Row {
        int64_t index;
        float value;
        std::function<float()> read;
        float want;
    } rows[] = {
        {100, 80.0f, [&] { return s.riroDurevDetuneCents.get(); }, 50.0f},
        {100, 0.2f, [&] { return s.riroDurevDetuneCents.get(); }, 1.0f},
        {5, 0.0005f, [&] { return s.riroDurevParams.get()[5]; }, 1.0f},
        {5, 0.1f, [&] { return s.riroDurevParams.get()[5]; }, 1.0f / 4800.0f},
        {8, 2.0f, [&] { return s.riroDurevParams.get()[8]; }, 1.0f / 96000.0f},
        {9, 0.6f, [&] { return ff(128); }, 0.2f},
        {28, 0.25f, [&] { return ff(48); }, 0.25f},
        {1, 2.0f, [&] { return s.riroDurevParams.get()[1]; }, 2.0f},
        {17, 0.5f, [&] { return s.riroDurevParams.get()[17]; }, 0.5f},
    };
    for (const Row& r : rows) {
        s.setChorusParam(r.index, r.value);
        EXPECT_FLOAT_EQ(r.read(), r.want) << r.index << " " << r.value;
    }
}

TEST_F(InstrumentTest, ChorusNotesSoundOnFourSpreadLanes)
{
    s.forthEnsureInstrument(FI::chorus);
    s.routeNoteOn(69, 127, 0);
    int sounding = 0;
    for (int l = 0; l < 4; ++l) sounding += ff(116 + l) == 1.0f;
    EXPECT_EQ(sounding, 4);
    s.routeNoteOff(69, 0);
    for (int l = 0; l < 4; ++l) EXPECT_EQ(ff(116 + l), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Loudness modes the envelope stage runs as the plain envelope, shaped by the render callback
// through the lanes' velocities (never compounding: always from the note's own velocity).

namespace {

class LoudnessModes : public VintagePoly {
protected:
    // Lane l's loudness factor after each of n buffers (the note played at full velocity); the
    // value written in buffer k holds for t = k x 256 / 48000 s into the note.
    std::vector<float> trace(int n, int lane = 0)
    {
        std::vector<float> v;
        for (int k = 0; k < n; ++k) {
            render(0, 256);
            v.push_back(ff(120 + lane));
        }
        return v;
    }
    static int buffersFor(double seconds) { return static_cast<int>(seconds * 48000.0 / 256.0); }
    static float lo(const std::vector<float>& v) { return *std::min_element(v.begin(), v.end()); }
    static float hi(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }
    void mode(int64_t m)
    {
        s.vintagePolySetLoudnessEnvMode(m);
        s.vintagePolyWriteADSR(0.001f, 0.1f, 0.8f, 0.01f);
    }
};

} // namespace

TEST_F(LoudnessModes, ThePlainModesLeaveTheVelocity)
{
    for (int64_t m : {0, 2, 3, 4, 9, 16}) {
        mode(m);
        s.vintagePolyNoteOn(60, 127);
        const auto v = trace(buffersFor(0.5));
        EXPECT_EQ(lo(v), 1.0f) << m;
        s.vintagePolyNoteOff(60);
        trace(4);
    }
}

TEST_F(LoudnessModes, FlipPlaysEveryOtherNoteSoft)
{
    mode(1);
    std::vector<float> first;
    for (int note = 0; note < 4; ++note) {
        s.vintagePolyNoteOn(60, 127);
        first.push_back(trace(2)[1]);
        s.vintagePolyNoteOff(60);
        trace(4);
    }
    EXPECT_EQ(first, (std::vector<float>{1.0f, 0.5f, 1.0f, 0.5f}));
}

TEST_F(LoudnessModes, LegatoNotesSwellInOverAHeldNote)
{
    mode(5);
    s.vintagePolySetDoubleMode(true); // lanes 0-1 for the first key, 2-3 for the second
    s.vintagePolyNoteOn(60, 127);
    EXPECT_EQ(trace(4)[0], 1.0f) << "a note from silence starts at once";
    s.vintagePolyNoteOn(64, 127);
    const auto v = trace(buffersFor(0.2), 2);
    EXPECT_NEAR(v[0], 0.4f, 0.01f);
    EXPECT_EQ(v.back(), 1.0f);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

TEST_F(LoudnessModes, RandomDrawsOneLoudnessPerNote)
{
    mode(6);
    std::set<float> draws;
    for (int note = 0; note < 6; ++note) {
        s.vintagePolyNoteOn(60, 127);
        const auto v = trace(8);
        EXPECT_EQ(lo(v), hi(v)) << "one value for the note";
        EXPECT_GE(v[0], 0.4f);
        EXPECT_LE(v[0], 1.0f);
        draws.insert(v[0]);
        s.vintagePolyNoteOff(60);
        trace(4);
    }
    EXPECT_GE(draws.size(), 4u);
}

TEST_F(LoudnessModes, DuckLowersTheOtherLanesWhenANoteStarts)
{
    mode(7);
    s.vintagePolySetDoubleMode(true);
    s.vintagePolyNoteOn(60, 127);
    trace(buffersFor(0.5));
    s.vintagePolyNoteOn(67, 127); // lanes 2-3
    const auto held = trace(buffersFor(0.5), 0);
    EXPECT_NEAR(held[1], 0.35f, 1e-6) << "ducked";
    EXPECT_EQ(held.back(), 1.0f) << "recovered after 300 ms";
    EXPECT_EQ(ff(122), 1.0f) << "the new note is not ducked";
}

TEST_F(LoudnessModes, ShapesOverTheHeldNote)
{
    struct Row {
        int64_t m;
        const char* name;
        std::function<void(const std::vector<float>&)> check; // 2 s of lane 0
    } rows[] = {
        {8, "RAMP", [](const auto& v) {
             EXPECT_NEAR(v[0], 0.1f, 0.01f);
             EXPECT_NEAR(v[buffersFor(0.5)], 0.55f, 0.01f);
             EXPECT_EQ(v[buffersFor(1.2)], 1.0f);
             EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
         }},
        {10, "BREATHE", [](const auto& v) {
             EXPECT_LT(lo(v), 0.32f);
             EXPECT_GT(hi(v), 0.98f);
         }},
        {11, "MULTI", [](const auto& v) {
             const std::vector<float> strike(v.begin(), v.begin() + buffersFor(0.25));
             EXPECT_LT(lo(strike), 0.4f);
             int strikes = 0;
             for (std::size_t k = 1; k < strike.size(); ++k) strikes += strike[k] > strike[k - 1] + 0.5f;
             EXPECT_EQ(strikes, 1) << "one more strike within 250 ms";
         }},
        {12, "S&H", [](const auto& v) {
             EXPECT_EQ(v[1], v[buffersFor(0.09)]) << "held for 100 ms";
             EXPECT_GE(std::set<float>(v.begin(), v.end()).size(), 5u);
             EXPECT_GE(lo(v), 0.3f);
         }},
        {13, "STAIR", [](const auto& v) {
             EXPECT_EQ(v[buffersFor(0.05)], 0.25f);
             EXPECT_EQ(v[buffersFor(0.15)], 0.5f);
             EXPECT_EQ(v[buffersFor(0.25)], 0.75f);
             EXPECT_EQ(v[buffersFor(0.45)], 1.0f);
         }},
        {14, "BOUNCE", [](const auto& v) {
             EXPECT_LT(lo(v), 0.3f);
             const std::vector<float> early(v.begin(), v.begin() + buffersFor(0.5)), late(v.end() - buffersFor(0.5), v.end());
             EXPECT_GT(hi(early), 0.8f);
             EXPECT_LT(hi(late), 0.5f) << "the bounces die away";
         }},
        {15, "CHAOS", [](const auto& v) {
             EXPECT_GE(lo(v), 0.2f);
             EXPECT_GE(std::set<float>(v.begin(), v.end()).size(), 50u) << "moves every buffer";
             float step = 0;
             for (std::size_t k = 1; k < v.size(); ++k) step = std::max(step, std::fabs(v[k] - v[k - 1]));
             EXPECT_LE(step, 0.1f + 1e-6f);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mode(r.m);
        s.vintagePolyNoteOn(60, 127);
        r.check(trace(buffersFor(2.0)));
        s.vintagePolyNoteOff(60);
        trace(4);
    }
}

TEST_F(LoudnessModes, AReleasedNoteKeepsItsLastLoudness)
{
    mode(13);
    s.vintagePolyNoteOn(60, 127);
    trace(buffersFor(0.15));
    s.vintagePolyNoteOff(60);
    const auto v = trace(4);
    EXPECT_EQ(v.back(), 0.5f) << "the release starts where the note was";
}

// The arpeggiator sounds from a fresh activation, after another program left its lane values.
TEST_F(InstrumentTest, VintagePolyArpeggiatorSoundsAfterAnotherInstrument)
{
    s.forthEnsureInstrument(FI::chorus);
    s.forthEnsureInstrument(FI::vintagePoly);
    s.arpChordIntervals = {0};
    s.vintagePolySetArpEnabled(true);
    s.routeNoteOn(60, 127, 0);
    EXPECT_EQ(ff(116), 1.0f);
    EXPECT_EQ(ff(120), 1.0f) << "lane 0 at the key's velocity";
    const auto out = render(0, 256 * 8);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f);
}

// The panel's tab, the controller button and note routing name the instrument alike, so showing
// the tab or pressing the button selects it and a routed note shows its tab.
TEST_F(InstrumentTest, TheVintagePolyHasOneTabName)
{
    EXPECT_EQ(forthinstrument::tabName(FI::vintagePoly), "vintagepoly");
    EXPECT_EQ(EngineState::lcxlButtonTab(57), "vintagepoly");
    EXPECT_EQ(EngineState::lcxlButtonInstrument(57), FI::vintagePoly);
    s.activateInstrumentForTab("vintagepoly");
    EXPECT_EQ(s.instrumentMode.kind, Case::vintagePoly);
    EXPECT_EQ(s.forthInstrument, FI::vintagePoly);
}
