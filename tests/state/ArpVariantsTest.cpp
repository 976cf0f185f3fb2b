// The quick, Euclidean, chord, drone, random and bass arpeggiators: how each turns keys into held
// notes and a list, its own settings, and its rhythm or rate on the shared step clock.
#include <random>
#include <set>

#include "ArpFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

std::string maskText(AudioCallbackState& c, int64_t n)
{
    std::string t;
    for (int64_t i = 0; i < n; ++i) t += c.arpEuclideanMask[i] ? 'x' : '.';
    return t;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Quick.

TEST_F(ArpTest, QuickArpFollowsTheMastersListSettings)
{
    s.forthEnsureInstrument(FI::arp);
    s.setArpOctaves(2);
    s.setArpChordMode(4); // 0 7 12
    s.forthEnsureInstrument(FI::quickArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::quickArp);
    const auto& st = s.instrumentMode.program().stages;
    EXPECT_EQ(st[0].pFunc, PFunction::oscillator);
    EXPECT_FLOAT_EQ(st[1].context[0], 1.0f);
    EXPECT_FLOAT_EQ(st[3].context[0], 0.0069444445f);
    EXPECT_FLOAT_EQ(st[3].context[1], 0.00017361112f);
    EXPECT_FLOAT_EQ(st[3].context[2], 0.5f);
    EXPECT_FLOAT_EQ(st[3].context[3], 0.00020833334f);

    s.quickArpNoteOn(60, 127);
    EXPECT_EQ(listNotes(), (std::vector<int>{60, 67, 72, 79, 84}));
    EXPECT_FLOAT_EQ(fb(arpvoice::kGain), 0.3f) << "velocity / 127 times the base gain";
    s.quickArpNoteOn(64, 127);
    EXPECT_EQ(listNotes(), (std::vector<int>{60, 64, 72, 76}));
    s.quickArpNoteOff(60);
    s.quickArpNoteOff(64);
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 0);
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_EQ(fb(arpvoice::kGate), 0.0f);
}

TEST_F(ArpTest, QuickArpSoundSettings)
{
    s.forthEnsureInstrument(FI::quickArp);
    s.setQuickArpFilterResonance(100);
    EXPECT_EQ(EngineState::quickArpFilterQ, 10.0f);
    s.setQuickArpFilterResonance(0);
    EXPECT_EQ(EngineState::quickArpFilterQ, 0.5f);
    s.setQuickArpAttack(0);
    EXPECT_EQ(fb(256), 1.0f);
    s.setQuickArpDecay(0);
    EXPECT_EQ(fb(260), 0.0f);
    s.setQuickArpRelease(0);
    EXPECT_EQ(fb(268), 0.0f);
    s.setQuickArpRelease(100);
    EXPECT_FLOAT_EQ(fb(268), 1.0f / 4800.0f);
    s.setQuickArpSaturation(2);
    EXPECT_EQ(fb(128), 7.0f);
    s.setQuickArpFilterCutoff(1e6f);
    EXPECT_EQ(EngineState::quickArpFilterCutoff, 20000.0f);
    s.setQuickArpShape(1);
    EXPECT_EQ(arpvoice::currentShape(s.dspHost()), 1);
    s.setQuickArpGain(3);
    EXPECT_EQ(cb()->arpBaseGain.load(), 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Euclidean.

TEST_F(ArpTest, EuclideanPatternAndRotation)
{
    s.forthEnsureInstrument(FI::euclideanArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::euclideanArp);
    struct Row {
        int64_t pulses, steps, rotation;
        int64_t storedSteps, storedPulses;
        const char* mask;
    } rows[] = {
        {5, 8, 0, 8, 5, "x.x.xx.x"},  {5, 8, 1, 8, 5, ".x.xx.xx"},  {3, 8, -1, 8, 3, ".x..x..x"},
        {3, 8, 7, 8, 3, ".x..x..x"},  {12, 8, 0, 8, 8, "xxxxxxxx"}, {-3, 8, 0, 8, 0, "........"},
        {4, 40, 0, 32, 4, "x.......x.......x.......x......."}, {1, 0, 0, 1, 1, "x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.pulses) + " of " + std::to_string(r.steps) + " turned " + std::to_string(r.rotation));
        s.setEuclideanRotation(r.rotation);
        s.setEuclideanPattern(r.pulses, r.steps);
        EXPECT_EQ(EngineState::euclideanSteps, r.storedSteps);
        EXPECT_EQ(EngineState::euclideanPulses, r.storedPulses);
        EXPECT_EQ(maskText(*cb(), r.storedSteps), r.mask);
        EXPECT_EQ(cb()->arpEuclideanLength.load(), r.storedSteps);
        EXPECT_TRUE(cb()->arpEuclideanEnabled.load());
    }
}

TEST_F(ArpTest, EuclideanRhythmGatesTheSteps)
{
    s.setEuclideanPattern(3, 8);
    s.setEuclideanRotation(2); // .x..x.x.
    s.forthEnsureInstrument(FI::euclideanArp);
    EXPECT_EQ(maskText(*cb(), 8), ".x..x.x.") << "activation applies the stored rhythm";
    s.setEuclideanArpTempo(480); // 1500 samples a step
    s.euclideanArpNoteOn(60, 100); // one key: the master's chord, 60 63 67 72
    EXPECT_EQ(retrigger(), 0u) << "the rhythm rests on its first step";
    EXPECT_TRUE(cb()->arpStepActive.load());
    const Heard h = heard(11 * 1500 / 256);
    EXPECT_EQ(h.ticks, (std::vector<int64_t>{1, 4, 6, 9}));
    EXPECT_EQ(h.notes, (std::vector<int>{63, 67, 72, 60}));
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 4) << "the list keeps just the notes";

    // The rhythm is the Euclidean arpeggiator's: others step without it.
    s.forthEnsureInstrument(FI::quickArp);
    EXPECT_FALSE(cb()->arpEuclideanEnabled.load());
    s.setEuclideanPattern(5, 8);
    EXPECT_FALSE(cb()->arpEuclideanEnabled.load());
    EXPECT_EQ(EngineState::euclideanPulses, 5);
}

TEST_F(ArpTest, EuclideanVoiceSettings)
{
    s.forthEnsureInstrument(FI::euclideanArp);
    const auto& st = s.instrumentMode.program().stages;
    ASSERT_EQ(st.size(), 7u);
    EXPECT_EQ(st[1].pFunc, PFunction::recurrence);
    EXPECT_TRUE(st[1].writesToAux);
    EXPECT_EQ(st[3].pFunc, PFunction::envelope);
    s.setEuclideanFilterQ(100);
    EXPECT_EQ(EngineState::euclideanFilterQ, 30.0f);
    s.setEuclideanFilterQ(0);
    EXPECT_EQ(EngineState::euclideanFilterQ, 0.5f);
    s.setEuclideanFilterCenter(30000);
    EXPECT_EQ(EngineState::euclideanFilterCenter, 20000.0f);
    s.setEuclideanModFreq(10);
    EXPECT_EQ(EngineState::euclideanModFreq, 50.0f);
    const float w = 50.0f * 6.283185f / 48000.0f;
    EXPECT_FLOAT_EQ(fb(128), 2.0f * std::cos(w));
    EXPECT_FLOAT_EQ(fb(140), -std::sin(w));
    s.setEuclideanModDepth(0.5f);
    EXPECT_EQ(fb(192), 0.5f);
    EXPECT_EQ(fb(196), 0.75f);
    s.setEuclideanSaturation(1);
    EXPECT_EQ(fb(384), 7.0f);
    // Band-pass at 0 dB peak: b0 = α / a0, b1 = 0, b2 = -b0.
    s.setEuclideanFilterCenter(1000);
    EXPECT_EQ(fb(324), 0.0f);
    EXPECT_FLOAT_EQ(fb(328), -fb(320));
}

// ---------------------------------------------------------------------------------------------
// Chord.

TEST_F(ArpTest, ChordShapes)
{
    using T = EngineState::ChordArpType;
    struct Row {
        T type;
        const char* raw;
        uint8_t key;
        std::vector<uint8_t> held;
        std::vector<int> list;
    } rows[] = {
        {T::major, "Major", 60, {60, 64, 67, 72}, {60, 64, 67, 72}},
        {T::minor, "Minor", 60, {60, 63, 67, 72}, {60, 63, 67, 72}},
        {T::seventh, "7th", 60, {60, 64, 67, 70}, {60, 64, 67, 70}},
        {T::diminished, "Dim", 60, {60, 63, 66, 69}, {60, 63, 66, 69}},
        {T::augmented, "Aug", 60, {60, 64, 68, 72}, {60, 64, 68, 72}},
        {T::sus4, "Sus4", 60, {60, 65, 67, 72}, {60, 65, 67, 72}},
        {T::sus2, "Sus2", 60, {60, 62, 67, 72}, {60, 62, 67, 72}},
        // One note left: the master's chord intervals make the list.
        {T::major, "Major", 125, {125}, {125, 128, 132, 137}},
        {T::diminished, "Dim", 120, {120, 123, 126}, {120, 123, 126}},
    };
    s.forthEnsureInstrument(FI::chordArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::chordArp);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.raw);
        EXPECT_STREQ(EngineState::chordArpTypeRawValue(r.type), r.raw);
        EXPECT_EQ(EngineState::chordArpTypeFromRaw(r.raw), r.type);
        s.setChordArpType(r.type);
        s.chordArpNoteOn(r.key, 100);
        EXPECT_EQ(s.arpHeldNotes, r.held);
        EXPECT_EQ(listNotes(), r.list);
        s.chordArpNoteOff(r.key);
        EXPECT_TRUE(s.arpHeldNotes.empty());
    }
    EXPECT_EQ(EngineState::chordArpTypeFromRaw("major"), std::nullopt);
    EXPECT_EQ(EngineState::chordArpTypes().size(), 7u);

    // A type changed while a key is held: the release takes the new type's notes only.
    s.setChordArpType(T::major);
    s.chordArpNoteOn(60, 100);
    s.setChordArpType(T::minor);
    s.chordArpNoteOff(60);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{64}));
    EXPECT_TRUE(cb()->arpStepActive.load());
}

// ---------------------------------------------------------------------------------------------
// Drone.

TEST_F(ArpTest, DroneRateIsCyclesPerSecond)
{
    s.forthEnsureInstrument(FI::droneArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::droneArp);
    EXPECT_EQ(cb()->arpStepSamplesPerStep.load(), 24000) << "0.5 Hz";
    struct Row {
        float in, rate, bpm;
        int64_t samples;
    } rows[] = {{0.5f, 0.5f, 30, 24000}, {4, 4, 240, 3000}, {0.001f, 0.01f, 0.6f, 1200000}, {50, 10, 600, 1200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        s.setDroneRate(r.in);
        EXPECT_FLOAT_EQ(EngineState::droneArpRate, r.rate);
        EXPECT_FLOAT_EQ(s.arpBaseBPM, r.bpm);
        EXPECT_NEAR(static_cast<double>(cb()->arpStepSamplesPerStep.load()), static_cast<double>(r.samples), 1.0);
    }
    s.setDroneRate(4);
    s.droneArpNoteOn(48, 100);
    const auto steps = clock(4 * 3000 / 256 + 1);
    EXPECT_EQ(notesOf(steps), (std::vector<int>{48, 51, 55, 60, 48}));
}

// ---------------------------------------------------------------------------------------------
// Random.

TEST_F(ArpTest, RandomListStaysWithinItsNotes)
{
    s.forthEnsureInstrument(FI::randomArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::randomArp);
    int64_t draws = 0;
    std::mt19937 generator(7);
    s.arpRandomSource = [&] {
        ++draws;
        return static_cast<uint32_t>(generator());
    };
    s.setRandomArpChaos(0);
    s.randomArpNoteOn(60, 100);
    s.randomArpNoteOn(64, 100);
    EXPECT_EQ(listNotes(), (std::vector<int>{60, 64, 72, 76})) << "no chaos, no shuffle";
    EXPECT_EQ(draws, 0);
    s.setRandomArpChaos(0.5f);
    EXPECT_EQ(draws, 8) << "four swaps of two draws";

    for (uint32_t seed = 1; seed <= 40; ++seed) {
        generator.seed(seed);
        s.setRandomArpChaos(static_cast<float>(seed % 10) / 9.0f);
        auto list = listNotes();
        std::sort(list.begin(), list.end());
        EXPECT_EQ(list, (std::vector<int>{60, 64, 72, 76})) << seed;
    }
    // Octaves above 127 are left out.
    s.randomArpNoteOff(60);
    s.randomArpNoteOff(64);
    s.setRandomArpOctaveRange(4);
    s.randomArpNoteOn(100, 100);
    s.randomArpNoteOn(110, 100);
    auto high = listNotes();
    std::sort(high.begin(), high.end());
    EXPECT_EQ(high, (std::vector<int>{100, 110, 112, 122, 124}));
    // The clock plays only those notes.
    s.setRandomArpOctaveRange(7);
    EXPECT_EQ(EngineState::randomArpOctaveRange, 4);
    const std::set<int> allowed{100, 110, 112, 122, 124};
    for (int note : notesOf(clock(60))) EXPECT_TRUE(allowed.count(note)) << note;
}

TEST_F(ArpTest, RandomNoteOnLogsItsLine)
{
    s.forthEnsureInstrument(FI::randomArp);
    testing::internal::CaptureStderr();
    s.randomArpNoteOn(60, 100);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[RandomArp] noteOn=60 vel=100 held=[60] chaos=0.5 octRange=2\n"), std::string::npos) << err;
}

// ---------------------------------------------------------------------------------------------
// Bass.

TEST_F(ArpTest, BassKeysFoldIntoTheLockedOctave)
{
    s.forthEnsureInstrument(FI::bassArp);
    ASSERT_EQ(s.instrumentMode.kind, Case::bassArp);
    s.bassArpNoteOn(64, 127);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{28}));
    s.bassArpNoteOn(40, 127);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{28})) << "one pitch class, one note";
    s.bassArpNoteOn(55, 127);
    EXPECT_EQ(listNotes(), (std::vector<int>{28, 31}));
    s.bassArpNoteOff(40);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{31})) << "either key releases it";
    s.bassArpNoteOff(55);
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_EQ(cb()->arpStepNoteCount.load(), 4) << "the count stays";

    struct Row {
        int64_t lock;
        uint8_t key;
        uint8_t held;
    } rows[] = {{0, 11, 11}, {6, 71, 83}, {9, 60, 72}, {-2, 61, 1}};
    for (const Row& r : rows) {
        s.setBassArpOctaveLock(r.lock);
        s.bassArpNoteOn(r.key, 100);
        EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{r.held})) << r.lock;
        s.bassArpNoteOff(r.key);
    }
    // The first step's gain follows the velocity sensitivity.
    s.setBassArpOctaveLock(2);
    cb()->arpVelocitySensitivity = 0.5f;
    s.bassArpNoteOn(36, 127 / 2);
    const float v = static_cast<float>(127 / 2) / 127.0f;
    EXPECT_FLOAT_EQ(cb()->arpCurrentVelGain.load(), 0.12f * (1.0f - 0.5f + v * 0.5f));
}
