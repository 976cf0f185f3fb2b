// The master arpeggiator: held keys to the step list, the clock's order and timing, the 128-step
// cap, latch, the Euclidean rhythm and its controller setters.
#include <algorithm>
#include <numeric>

#include "ArpFixture.h"
#include "support/LineCapture.h"

using namespace zv;
using namespace zv::test;

namespace {

struct ListRow {
    const char* what;
    std::vector<uint8_t> keys; // in the order pressed; the clock starts with all of them held
    int64_t octaves;
    int64_t chordMode;
    uint32_t direction;
    std::vector<int> list;  // the list, as notes
    std::vector<int> heard; // the notes of the first steps, in the order the clock plays them
};

} // namespace

TEST_F(ArpTest, HeldKeysBecomeTheListInEveryDirectionOctaveRangeAndChordMode)
{
    const ListRow rows[] = {
        {"rising", {60, 64, 67}, 1, 0, 0, {60, 64, 67}, {60, 64, 67, 60, 64, 67}},
        {"falling", {60, 64, 67}, 1, 0, 1, {60, 64, 67}, {67, 64, 60, 67, 64, 60}},
        {"up and down", {60, 64, 67}, 1, 0, 2, {60, 64, 67}, {60, 64, 67, 64, 60, 64, 67}},
        {"down and up from the top", {60, 64, 67}, 1, 0, 3, {60, 64, 67}, {67, 64, 60, 64, 67, 64}},
        {"first as pressed", {67, 60, 64}, 1, 0, 5, {60, 64, 67}, {67, 64, 67, 60, 64}},
        {"rising (6)", {64, 60, 67}, 1, 0, 6, {60, 64, 67}, {60, 64, 67, 60}},
        {"two octaves", {60, 64, 67}, 2, 0, 0, {60, 64, 67, 72, 76, 79}, {60, 64, 67, 72, 76, 79, 60}},
        {"four octaves, repeats once", {60, 72}, 4, 0, 0, {60, 72, 84, 96, 108}, {60, 72, 84, 96, 108, 60}},
        {"spanning five octaves", {30, 60, 90}, 1, 0, 0, {30, 60}, {30, 60, 30}},
        {"one key, minor", {60}, 1, 0, 0, {60, 63, 67, 72}, {60, 63, 67, 72, 60}},
        {"one key, major", {60}, 1, 1, 0, {60, 64, 67, 72}, {60, 64, 67, 72}},
        {"one key, sus4", {60}, 1, 2, 0, {60, 65, 67, 72}, {60, 65, 67, 72}},
        {"one key, diminished", {60}, 1, 3, 0, {60, 63, 66, 72}, {60, 63, 66, 72}},
        {"one key, fifths over three octaves", {60}, 3, 4, 0, {60, 67, 72, 79, 84, 91, 96}, {60, 67, 72, 79, 84, 91, 96}},
        {"one key, octaves", {48}, 4, 5, 1, {48, 60, 72, 84, 96}, {96, 84, 72, 60, 48}},
        {"one key, unknown mode", {60}, 1, 9, 0, {60, 63, 67, 72}, {60, 63, 67, 72}},
    };
    for (const ListRow& row : rows) {
        SCOPED_TRACE(row.what);
        s.forthEnsureInstrument(FI::arp);
        ASSERT_TRUE(s.factoryActive.get());
        s.setArpRate(5);
        s.setArpTempo(300); // 1200 samples a step
        s.setArpOctaves(static_cast<uint32_t>(row.octaves));
        s.setArpChordMode(row.chordMode);
        s.setArpPattern(row.direction);
        s.arpHeldNotes.assign(row.keys.begin(), row.keys.end() - 1);
        s.arpNoteOn(row.keys.back(), 100);
        EXPECT_EQ(listNotes(), row.list);
        const auto steps = clock(static_cast<int64_t>(row.heard.size()) * 1200 / 256 + 1);
        ASSERT_GE(steps.size(), row.heard.size());
        EXPECT_EQ(steps.front().buffer, -1) << "the first step sounds with the key";
        std::vector<int> heard = notesOf(steps);
        heard.resize(row.heard.size());
        EXPECT_EQ(heard, row.heard);
        for (uint8_t k : row.keys) s.arpNoteOff(k);
        EXPECT_FALSE(cb()->arpStepActive.load());
    }
}

TEST_F(ArpTest, RandomDirectionDrawsFromTheClocksSeed)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpPattern(4);
    s.setArpRate(5);
    s.setArpTempo(300);
    s.arpHeldNotes = {60, 62, 64, 65};
    cb()->arpStepRngSeed = 12345u;
    s.arpNoteOn(67, 100);
    const auto steps = clock(12 * 1200 / 256 + 1);
    uint32_t seed = 12345u;
    const int list[] = {60, 62, 64, 65, 67};
    std::vector<int> expected{60};
    for (std::size_t k = 1; k < steps.size(); ++k) expected.push_back(list[xorshift32(seed) % 5]);
    EXPECT_EQ(notesOf(steps), expected);
}

TEST_F(ArpTest, AListNeverExceeds128Steps)
{
    s.forthEnsureInstrument(FI::arp);
    std::vector<int64_t> offsets(200);
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = static_cast<int64_t>(i % 25) - 12;
    offsets[127] = 300; // beyond an Int8: kept as 127 semitones
    s.setArpSequence(offsets);
    EXPECT_EQ(cb()->arpSequenceLength.load(), 128);
    s.setArpRate(5);
    s.setArpTempo(300); // 1200 samples a step
    s.arpNoteOn(40, 100);
    ASSERT_EQ(cb()->arpStepNoteCount.load(), 128);
    auto near = [](float got, int note) { EXPECT_NEAR(got / hzOf(note), 1.0, 1e-5) << note; };
    near(cb()->arpStepNoteFreqs[0], 40 - 12);
    near(cb()->arpStepNoteFreqs[126], 40 + 126 % 25 - 12);
    near(cb()->arpStepNoteFreqs[127], 40 + 127);
    // The clock wraps after the 128th step.
    const auto steps = clock(130 * 1200 / 256 + 1);
    ASSERT_GE(steps.size(), 130u);
    EXPECT_EQ(steps[127].index, 127);
    EXPECT_EQ(steps[128].index, 0);
    EXPECT_EQ(steps[129].index, 1);

    // A sequence replaces the held intervals; clearing it brings them back at the next rewrite.
    s.arpNoteOn(43, 100);
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 128);
    s.clearArpSequence();
    EXPECT_EQ(listNotes(), (std::vector<int>{40, 43}));
}

namespace {

struct TimingRow {
    float bpm;
    uint32_t rate;
    int64_t samples; // per step
};

} // namespace

TEST_F(ArpTest, StepsFallWhereTempoAndRateSay)
{
    const TimingRow rows[] = {
        {120, 3, 6000}, {60, 3, 12000}, {300, 5, 1200}, {133, 3, 5413},
        {90, 0, 32000}, {200, 4, 2400}, {100, 1, 14400}, {160, 2, 6000}, {120, 9, 6000},
    };
    for (const TimingRow& row : rows) {
        for (int64_t frames : {256, 100}) {
            SCOPED_TRACE(std::to_string(row.bpm) + " BPM, rate " + std::to_string(row.rate) + ", buffers of " +
                         std::to_string(frames));
            s.forthEnsureInstrument(FI::arp);
            s.setArpRate(row.rate);
            s.setArpTempo(row.bpm);
            ASSERT_EQ(cb()->arpStepSamplesPerStep.load(), row.samples);
            s.arpNoteOn(60, 100);
            const int64_t count = 6;
            const auto steps = clock(count * row.samples / frames + 1, frames);
            ASSERT_EQ(static_cast<int64_t>(steps.size()), count + 1);
            // Step k comes in the buffer that reaches k steps of samples: never more than one
            // buffer early, never late, and without drifting.
            for (int64_t k = 1; k <= count; ++k)
                EXPECT_EQ(steps[static_cast<std::size_t>(k)].buffer, (k * row.samples + frames - 1) / frames - 1) << k;
            s.arpNoteOff(60);
        }
    }
    // A tempo of nothing leaves the step as it was.
    s.setArpTempo(0);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 6000);
}

TEST_F(ArpTest, TheClockFollowsTheProjectTempo)
{
    s.setProjectBPM(90);
    s.forthEnsureInstrument(FI::arp);
    EXPECT_EQ(s.arpBaseBPM, 90.0f);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 8000);
    s.setArpRate(5);
    s.setProjectBPM(150);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 2400);
    // The drone keeps its own rate in cycles per second.
    s.forthEnsureInstrument(FI::droneArp);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 12000); // 0.5 Hz at twice the rate
    s.setProjectBPM(100);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 12000);
}

TEST_F(ArpTest, ReleasingAndLatching)
{
    s.forthEnsureInstrument(FI::arp);
    s.arpNoteOn(60, 100);
    s.arpNoteOn(64, 100);
    EXPECT_EQ(fb(arpvoice::kGate), 1.0f);
    s.arpNoteOff(60);
    EXPECT_EQ(listNotes(), (std::vector<int>{64, 67, 71, 76}));
    s.arpNoteOff(64);
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_FALSE(cb()->arpStepGateOpen.load());
    EXPECT_EQ(fb(arpvoice::kGate), 0.0f);
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 4) << "the count stays";

    // Latched: releasing keeps the arpeggio; a key pressed with none down replaces it.
    s.setArpLatch(true);
    s.arpNoteOn(60, 100);
    s.arpNoteOn(64, 100);
    s.arpNoteOff(60);
    s.arpNoteOff(64);
    EXPECT_TRUE(cb()->arpStepActive.load());
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{60, 64}));
    s.arpNoteOn(67, 100);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{67}));
    // All notes off stops a latched arpeggio too.
    s.allNotesOff();
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_TRUE(s.arpHeldNotes.empty());
}

TEST_F(ArpTest, FirstStepHonoursTheStepSettings)
{
    s.forthEnsureInstrument(FI::arp);
    // A disabled first step: the clock starts without a note.
    s.setArpStepEnabled(0, false);
    s.arpNoteOn(60, 127);
    EXPECT_TRUE(cb()->arpStepActive.load());
    EXPECT_EQ(retrigger(), 0u);
    s.arpNoteOff(60);
    s.setArpStepEnabled(0, true);
    // Step velocities start at 0.8: the key's velocity is ignored until a step's is 0.
    s.setArpVelocitySensitivity(1.0f);
    s.setArpGain(0.5f);
    s.setArpStepTranspose(0, 7);
    s.setArpDetune(0.5f);
    s.arpNoteOn(60, 127);
    EXPECT_FLOAT_EQ(cb()->arpCurrentVelGain.load(), 0.5f * 0.8f);
    EXPECT_NEAR(fb(arpvoice::kOscFreq), hzOf(67.5), 1e-3);
    s.arpNoteOff(60);
    s.setArpStepVelocity(0, 0.0f);
    s.arpNoteOn(60, 127);
    EXPECT_FLOAT_EQ(cb()->arpCurrentVelGain.load(), 0.5f);
}

TEST_F(ArpTest, StepSettersClampAndIgnoreOutsideIndexes)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpStepTranspose(3, 40);
    s.setArpStepRatchet(4, 9);
    s.setArpStepProbability(5, -3);
    s.setArpStepShape(6, 7);
    s.setArpStepVelocity(7, 2.0f);
    s.setArpStepGate(8, std::nanf(""));
    EXPECT_EQ(cb()->arpStepTranspose[3], 24);
    EXPECT_EQ(cb()->arpStepRatchets[4], 4);
    EXPECT_EQ(cb()->arpStepProbabilities[5], 0);
    EXPECT_EQ(cb()->arpStepShapes[6], 3);
    EXPECT_EQ(cb()->arpStepVelocities[7], 1.0f);
    EXPECT_EQ(cb()->arpStepGates[8], 0.0f);
    for (int64_t k : {-1, 128, 1000}) {
        s.setArpStepTranspose(k, 5);
        s.setArpStepEnabled(k, false);
    }
    EXPECT_EQ(cb()->arpStepTranspose[127], 0);
    EXPECT_TRUE(cb()->arpStepEnabled[127]);
    s.setArpRate(9);
    EXPECT_EQ(s.arpRateMultiplier, 1.0f) << "an unknown rate is 1, not the last entry";
    s.setArpAccentDecay(0.5f);
    EXPECT_FLOAT_EQ(cb()->arpAccentDecay.load(), 0.84f);
    s.setArpAccentDecay(3.0f);
    EXPECT_FLOAT_EQ(cb()->arpAccentDecay.load(), 0.98f);
    s.setArpFilterEnvDecay(1000);
    EXPECT_NEAR(cb()->arpFilterEnvDecay.load(), std::pow(0.01f, 1.0f / 46.875f), 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Euclidean rhythms.

namespace {

// Rhythms from the known table of Euclidean rhythms, as necklaces ('x' a pulse).
struct KnownRhythm {
    int64_t pulses, steps;
    const char* necklace;
};

bool sameNecklace(const std::vector<bool>& pattern, const std::string& necklace)
{
    const std::size_t n = necklace.size();
    if (pattern.size() != n) return false;
    for (std::size_t r = 0; r < n; ++r) {
        bool all = true;
        for (std::size_t i = 0; i < n && all; ++i) all = pattern[(i + r) % n] == (necklace[i] == 'x');
        if (all) return true;
    }
    return false;
}

std::string text(const std::vector<bool>& p)
{
    std::string t;
    for (bool b : p) t += b ? 'x' : '.';
    return t;
}

} // namespace

TEST_F(ArpTest, EuclideanPatternsMatchTheKnownRhythms)
{
    const KnownRhythm known[] = {
        {2, 5, "x.x.."},     {3, 4, "x.xx"},         {3, 5, "x.x.x"},        {3, 7, "x.x.x.."},
        {3, 8, "x..x..x."},  {4, 7, "x.x.x.x"},      {4, 9, "x.x.x.x.."},    {4, 11, "x..x..x..x."},
        {5, 6, "x.xxxx"},    {5, 7, "x.xx.xx"},      {5, 8, "x.xx.xx."},     {5, 9, "x.x.x.x.x"},
        {5, 11, "x.x.x.x.x.."}, {5, 12, "x..x.x..x.x."}, {5, 16, "x..x..x..x..x..."},
        {7, 8, "x.xxxxxx"},  {7, 12, "x.xx.x.xx.x."}, {7, 16, "x..x.x.x..x.x.x."},
        {9, 16, "x.xx.x.x.xx.x.x."}, {11, 24, "x..x.x.x.x.x..x.x.x.x.x."},
        {13, 24, "x.xx.x.x.x.x.xx.x.x.x.x."},
    };
    for (const KnownRhythm& k : known) {
        const auto p = EngineState::bjorklund(k.steps, k.pulses);
        SCOPED_TRACE(std::to_string(k.pulses) + " of " + std::to_string(k.steps) + ": " + text(p));
        EXPECT_TRUE(sameNecklace(p, k.necklace));
        EXPECT_TRUE(p.front()) << "a pulse on the first step";
        EXPECT_EQ(std::count(p.begin(), p.end(), true), k.pulses);
    }
    EXPECT_EQ(text(EngineState::bjorklund(8, 3)), "x..x..x.");
    EXPECT_EQ(text(EngineState::bjorklund(8, 5)), "x.x.xx.x");
    EXPECT_EQ(text(EngineState::bjorklund(4, 0)), "....");
    EXPECT_EQ(text(EngineState::bjorklund(3, 5)), "...");
    EXPECT_EQ(text(EngineState::bjorklund(4, 4)), "xxxx");
    EXPECT_TRUE(EngineState::bjorklund(0, 0).empty());
}

TEST_F(ArpTest, MasterEuclideanMaskTurnsAndClamps)
{
    s.forthEnsureInstrument(FI::arp);
    auto mask = [&](int64_t n) {
        std::vector<bool> m;
        for (int64_t i = 0; i < n; ++i) m.push_back(cb()->arpEuclideanMask[i]);
        return text(m);
    };
    s.setArpEuclidean(8, 3, 1);
    EXPECT_EQ(mask(8), "..x..x.x");
    EXPECT_TRUE(cb()->arpEuclideanEnabled.load());
    s.setArpEuclidean(8, 3, -1);
    const std::string minusOne = mask(8);
    s.setArpEuclidean(8, 3, 7);
    EXPECT_EQ(mask(8), minusOne);
    EXPECT_EQ(mask(10).substr(8), "xx") << "steps past the rhythm are pulses";
    s.setArpEuclidean(0, 3, 0);
    EXPECT_EQ(mask(128), std::string(128, 'x')) << "no steps are one step";
    s.setArpEuclidean(200, 64, 0);
    EXPECT_EQ(cb()->arpEuclideanLength.load(), 128);
    s.setArpEuclidean(8, 0, 0);
    EXPECT_FALSE(cb()->arpEuclideanEnabled.load());
    EXPECT_EQ(mask(4), "x.x.") << "switched off, the mask stays";
}

TEST_F(ArpTest, UnderARhythmStepsSoundOnThePulsesAndTheNotesMoveWithThem)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpRate(5);
    s.setArpTempo(300);
    s.setArpEuclidean(8, 3, 0); // x..x..x.
    s.arpNoteOn(60, 100);       // one key: 60 63 67 72
    const Heard h = heard(15 * 1200 / 256);
    EXPECT_EQ(h.ticks, (std::vector<int64_t>{0, 3, 6, 8, 11, 14}));
    EXPECT_EQ(h.notes, (std::vector<int>{60, 63, 67, 72, 60, 63}));
}

TEST_F(ArpTest, ControllerIdsReachTheSetters)
{
    s.forthEnsureInstrument(FI::arp);
    EXPECT_TRUE(s.applyArpControl(3, 1.0f));
    EXPECT_EQ(s.arpOctaveRange, 4);
    s.routeCC(5, 0.5f); // tempo 40...280
    EXPECT_EQ(s.arpBaseBPM, 160.0f);
    s.routeCC(10, 0.0f); // cutoff 20 Hz
    EXPECT_EQ(s.arpLastCutoff, 20.0f);
    s.routeCC(11, 1.0f);
    EXPECT_EQ(s.arpLastResonance, 30.0f);
    s.routeCC(12, 0.0f); // attack 0.1 ms: instant
    EXPECT_EQ(fb(256), 1.0f);
    s.routeCC(14, 0.25f);
    EXPECT_EQ(fb(264), 0.25f);
    s.routeCC(43, 0.5f);
    EXPECT_EQ(fb(384), 0.5f);
    EXPECT_EQ(fb(388), 0.75f);
    s.routeCC(17, 0.5f);
    s.routeCC(19, 0.5f);
    EXPECT_TRUE(cb()->arpModActive.load());
    EXPECT_FLOAT_EQ(cb()->arpModLFOInc.load(), 10.0f / 48000.0f);
    s.routeCC(8, 1.0f);
    EXPECT_EQ(EngineState::arpCurrentShape, 3);
    EXPECT_EQ(arpvoice::currentShape(s.dspHost()), 3);
}

TEST_F(ArpTest, ChangingTheShapeKeepsTheArpeggioGoing)
{
    s.forthEnsureInstrument(FI::arp);
    s.arpNoteOn(60, 100);
    s.arpNoteOn(64, 100);
    s.setArpShape(2);
    EXPECT_EQ(arpvoice::currentShape(s.dspHost()), 2);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{60, 64}));
    EXPECT_TRUE(cb()->arpStepActive.load());
    EXPECT_EQ(listNotes(), (std::vector<int>{60, 64}));
    s.setArpShape(2); // the same shape rebuilds nothing
    EXPECT_EQ(lines.count("[Factory] Switched to"), 1);
}

TEST_F(ArpTest, NoteOnLogsItsLine)
{
    s.forthEnsureInstrument(FI::arp);
    s.arpNoteOn(60, 100);
    testing::internal::CaptureStderr();
    s.arpNoteOn(64, 90);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[ARP] noteOn=64 vel=90 notes=[60, 64] octRange=1 latched=false\n"), std::string::npos) << err;
}

TEST_F(ArpTest, SwingStepShapesAndStepGates)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpRate(5);
    s.setArpTempo(300); // 1200 samples a step
    s.setArpSwing(50);  // on-beats 1500, off-beats 900
    s.setArpStepShape(1, 2);
    s.setArpStepGate(2, 0.25f);
    s.arpNoteOn(60, 100);
    const auto steps = clock(5000 / 100, 100);
    ASSERT_GE(steps.size(), 5u);
    const int64_t at[] = {-1, 1500, 2400, 3900, 4800};
    for (std::size_t k = 1; k < 5; ++k) EXPECT_EQ(steps[k].buffer, (at[k] + 99) / 100 - 1) << k;
    // Step 1 took the triangle; the others keep what runs.
    EXPECT_EQ(arpvoice::currentShape(s.dspHost()), 2);
    EXPECT_EQ(cb()->arpStepShapes[3], -1);
    // Step 2's own gate: closed a quarter of the way through its 1500 samples.
    s.arpNoteOff(60);
    s.setArpSwing(0);
    s.arpNoteOn(60, 100);
    const auto again = clock(2 * 1200 / 100 + 4, 100); // to step 2 and 400 samples into it
    ASSERT_EQ(again.size(), 3u);
    EXPECT_FALSE(cb()->arpStepGateOpen.load());
}
