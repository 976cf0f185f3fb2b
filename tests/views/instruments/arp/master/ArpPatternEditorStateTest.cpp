// The master arpeggiator's pattern model without an engine: defaults, step toggling and paging
// over 32 steps, the ten presets, the seeded randomiser, the Euclidean ring's pulses and the
// readouts.
#include <gtest/gtest.h>

#include <set>

#include "views/instruments/arp/master/ArpPatternEditorState.h"
#include "views/instruments/arp/master/MasterArpFormat.h"

namespace zv::test {
namespace {

using S = ArpPatternEditorState;

TEST(ArpPatternModel, StartsWithTheDefaults)
{
    const S s;
    struct Row {
        const char* field;
        double value, expected;
    };
    const Row rows[] = {
        {"patternLength", double(s.patternLength), 16}, {"scrollOffset", double(s.scrollOffset), 0},
        {"octaveRange", double(s.octaveRange), 2},       {"gateLength", s.gateLength, 70},
        {"swing", s.swing, 50},                          {"humanize", s.humanize, 0},
        {"selectedShape", double(s.selectedShape), 3},   {"saturation", s.saturation, 30},
        {"breatheDepth", s.breatheDepth, 8},             {"attackMs", s.attackMs, 10},
        {"decayMs", s.decayMs, 150},                     {"sustainLevel", s.sustainLevel, 10},
        {"releaseMs", s.releaseMs, 100},                 {"detuneAmount", s.detuneAmount, 0},
        {"filterCutoff", s.filterCutoff, 2000},          {"filterResonance", s.filterResonance, 0},
        {"bpm", s.bpm, 162},                             {"chaos", s.chaos, 0},
        {"drift", s.drift, 5},                           {"evolution", s.evolution, 0},
        {"filterEnvDepth", s.filterEnvDepth, 50},        {"filterEnvDecay", s.filterEnvDecay, 150},
        {"chordMode", double(s.chordMode), 0},           {"euclideanSteps", double(s.euclideanSteps), 16},
        {"euclideanPulses", double(s.euclideanPulses), 0}, {"euclideanRotation", double(s.euclideanRotation), 0},
        {"velocitySensitivity", s.velocitySensitivity, 80}, {"arpGain", s.arpGain, 35},
        {"accentAmount", s.accentAmount, 0},             {"accentThreshold", s.accentThreshold, 70},
        {"accentDecay", s.accentDecay, 30},              {"glideRate", s.glideRate, 0},
        {"velToFilterEnv", s.velToFilterEnv, 0},         {"modLFORate", s.modLFORate, 0},
        {"modLFOShape", double(s.modLFOShape), 0},       {"modFilterDepth", s.modFilterDepth, 0},
        {"modTremoloDepth", s.modTremoloDepth, 0},       {"currentPlayStep", double(s.currentPlayStep), 0},
        {"ccGate", double(s.ccGate), 0},                 {"ccEvolution", double(s.ccEvolution), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, r.expected) << r.field;
    EXPECT_FALSE(s.isSequenceMode || s.isApplyingPreset || s.mpeEnabled || s.isPlaying || s.isLatched ||
                 s.patternEnabled);
    EXPECT_EQ(s.direction, S::Direction::up);
    EXPECT_EQ(s.rate, S::Rate::sixteenth);
    EXPECT_EQ(s.velocityMode, S::VelocityMode::fixed);
    EXPECT_FALSE(s.selectedStep.has_value());
    EXPECT_FALSE(s.activePreset.has_value());
    EXPECT_TRUE(s.heldNotes.empty());
    EXPECT_TRUE(s.detectedChordName.empty());
    ASSERT_EQ(s.steps.size(), 32u);
    for (int64_t i = 0; i < 32; ++i) EXPECT_EQ(s.steps[std::size_t(i)], (S::Step{i, false, 100, 0.8, 0, 100, 1, false, -1}));
}

TEST(ArpPatternModel, LateNightLineIsFixedAndInRange)
{
    EXPECT_EQ(S::lateNightSequence.size(), 83u);
    int high = 0;
    for (int64_t v : S::lateNightSequence) {
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 24);
        high += v >= 12;
    }
    EXPECT_GT(high, 83 / 2) << "most of the line lies an octave up";
}

TEST(ArpPatternModel, TogglesOnlyStepsOfThePattern)
{
    S s;
    s.toggleStep(20);
    EXPECT_FALSE(s.steps[20].enabled);
    EXPECT_FALSE(s.selectedStep.has_value()) << "beyond the length nothing changes";
    s.toggleStep(3);
    EXPECT_TRUE(s.steps[3].enabled);
    s.toggleStep(3);
    EXPECT_FALSE(s.steps[3].enabled);
    EXPECT_EQ(s.selectedStep, 3);
    s.patternLength = 32;
    s.toggleStep(31);
    EXPECT_TRUE(s.steps[31].enabled);
    s.toggleStep(32);
    s.toggleStep(-1);
    EXPECT_EQ(s.selectedStep, 31);
}

TEST(ArpPatternModel, PagesBetweenTheHalves)
{
    struct Row {
        int64_t length, from;
        bool right;
        int64_t to;
        bool canLeft, canRight;
    };
    const Row rows[] = {
        {32, 0, true, 16, true, false}, {32, 16, true, 16, true, false}, {32, 16, false, 0, false, true},
        {20, 0, true, 4, true, false},  {16, 0, true, 0, false, false},  {8, 0, true, 0, false, false},
        {17, 0, false, 0, false, true},
    };
    for (const Row& r : rows) {
        S s;
        s.patternLength = r.length;
        s.scrollOffset = r.from;
        r.right ? s.scrollRight() : s.scrollLeft();
        EXPECT_EQ(s.scrollOffset, r.to) << r.length << " from " << r.from;
        EXPECT_EQ(s.canScrollLeft(), r.canLeft) << r.length << " from " << r.from;
        EXPECT_EQ(s.canScrollRight(), r.canRight) << r.length << " from " << r.from;
    }
    S s;
    s.scrollOffset = 16;
    EXPECT_EQ(s.visibleBegin(), 16);
    EXPECT_EQ(s.visibleEnd(), 32) << "the window is not cut at the pattern length";
}

TEST(ArpPatternModel, EveryPresetSetsItsValuesAndAPlainPattern)
{
    struct Row {
        S::PatternPreset preset;
        int64_t chord;
        double bpm;
        S::Direction dir;
        S::Rate rate;
        int64_t octaves;
        double gate;
        int64_t shape;
        double swing, cutoff, resonance, accent, glide;
        bool sequence;
    };
    using P = S::PatternPreset;
    using D = S::Direction;
    using R = S::Rate;
    const Row rows[] = {
        {P::pulseDrive, 0, 162, D::up, R::sixteenth, 2, 65, 3, 0, 1800, 15, 40, 0, false},
        {P::fallingOctaves, 0, 130, D::down, R::eighth, 3, 80, 3, 0, 800, 10, 60, 30, false},
        {P::brightRunner, 1, 162, D::up, R::sixteenth, 2, 75, 0, 0, 4000, 20, 30, 0, false},
        {P::tripletDrift, 3, 100, D::up, R::eighthTriplet, 1, 85, 3, 0, 600, 15, 70, 50, false},
        {P::zigzag, 0, 170, D::upDown, R::sixteenthTriplet, 2, 40, 0, 0, 1200, 50, 90, 0, false},
        {P::slowBloom, 1, 90, D::up, R::eighth, 3, 95, 1, 0, 3000, 0, 15, 60, false},
        {P::steadyMotor, 0, 148, D::up, R::sixteenth, 2, 70, 3, 30, 1500, 10, 50, 15, false},
        {P::rapidFire, 1, 175, D::up, R::thirtySecond, 2, 50, 2, 0, 5000, 0, 20, 0, false},
        {P::darkPulse, 3, 140, D::up, R::sixteenth, 1, 75, 0, 0, 400, 80, 80, 20, false},
        {P::lateNight, 0, 108, D::up, R::eighth, 1, 95, 1, 0, 4500, 12, 25, 40, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(S::name(r.preset));
        S s;
        s.steps[3] = {3, false, 7, 0.2, 5, 30, 3, true, 2};
        s.steps[20].enabled = true;
        s.isSequenceMode = !r.sequence;
        s.applyPreset(r.preset);
        EXPECT_EQ(s.activePreset, r.preset);
        EXPECT_FALSE(s.isApplyingPreset);
        EXPECT_EQ(s.chordMode, r.chord);
        EXPECT_EQ(s.bpm, r.bpm);
        EXPECT_EQ(s.direction, r.dir);
        EXPECT_EQ(s.rate, r.rate);
        EXPECT_EQ(s.octaveRange, r.octaves);
        EXPECT_EQ(s.gateLength, r.gate);
        EXPECT_EQ(s.selectedShape, r.shape);
        EXPECT_EQ(s.swing, r.swing);
        EXPECT_EQ(s.filterCutoff, r.cutoff);
        EXPECT_EQ(s.filterResonance, r.resonance);
        EXPECT_EQ(s.accentAmount, r.accent);
        EXPECT_EQ(s.glideRate, r.glide);
        EXPECT_EQ(s.isSequenceMode, r.sequence);
        for (int64_t i = 0; i < 16; ++i) EXPECT_EQ(s.steps[std::size_t(i)], (S::Step{i, true, 100, 0.8, 0, 100, 1, false, -1}));
        EXPECT_TRUE(s.steps[20].enabled) << "steps beyond the length keep their values";
        EXPECT_FALSE(s.steps[21].enabled);
        EXPECT_EQ(s.arpGain, 35) << "no preset touches the gain";
        EXPECT_EQ(s.patternLength, 16);
    }
}

TEST(ArpPatternModel, OnlyLateNightTouchesTheModulation)
{
    S s;
    s.applyPreset(S::PatternPreset::lateNight);
    EXPECT_TRUE(s.isSequenceMode);
    EXPECT_EQ(s.modLFORate, 0.8);
    EXPECT_EQ(s.modFilterDepth, 25);
    EXPECT_EQ(s.modTremoloDepth, 8);
    s.applyPreset(S::PatternPreset::darkPulse);
    EXPECT_FALSE(s.isSequenceMode);
    EXPECT_EQ(s.modLFORate, 0.8);
    EXPECT_EQ(s.modFilterDepth, 25);
    EXPECT_EQ(s.modTremoloDepth, 8);
    S longer;
    longer.patternLength = 32;
    longer.applyPreset(S::PatternPreset::zigzag);
    for (const auto& st : longer.steps) EXPECT_TRUE(st.enabled);
}

TEST(ArpPatternModel, SeededRandomiserKeepsRangesAndDensity)
{
    S s;
    s.patternLength = 32;
    s.steps[0].id = 0;
    s.seed(7);
    int on = 0, ratchets = 0, transposed = 0;
    const int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        s.randomizePattern(0.6);
        for (const auto& st : s.steps) {
            on += st.enabled;
            EXPECT_GE(st.velocity, 1);
            EXPECT_LE(st.velocity, 127);
            EXPECT_GE(st.gate, 0.05);
            EXPECT_LE(st.gate, 1.0);
            EXPECT_TRUE(st.probability == 100 || (st.probability >= 10 && st.probability <= 90));
            EXPECT_TRUE(st.ratchet == 1 || (st.ratchet >= 2 && st.ratchet <= 4));
            EXPECT_TRUE(st.transpose >= -12 && st.transpose <= 12);
            EXPECT_TRUE(st.shape >= -1 && st.shape <= 3);
            ratchets += st.ratchet > 1;
            transposed += st.transpose != 0;
        }
    }
    const double n = 32.0 * rounds;
    EXPECT_NEAR(on / n, 0.6, 0.05);
    EXPECT_NEAR(ratchets / n, 0.3, 0.05);
    EXPECT_NEAR(transposed / n, 0.35 * 24.0 / 25.0, 0.05);

    // The same seed rolls the same pattern; density 0 switches every step of the length off.
    S a, b;
    a.seed(42);
    b.seed(42);
    a.randomizePattern(0.6);
    b.randomizePattern(0.6);
    EXPECT_EQ(a.steps, b.steps);
    a.applyPreset(S::PatternPreset::pulseDrive);
    a.randomizePattern(0);
    for (int64_t i = 0; i < 16; ++i) EXPECT_FALSE(a.steps[std::size_t(i)].enabled);
    EXPECT_EQ(a.steps[16], (S::Step{16})) << "steps beyond the length are not rolled";
    EXPECT_EQ(a.activePreset, S::PatternPreset::pulseDrive);
}

TEST(ArpPatternModel, ClearResetsAllThirtyTwoSteps)
{
    S s;
    s.patternLength = 8;
    s.seed(3);
    s.randomizePattern(1);
    s.steps[30].enabled = true;
    s.clearSteps();
    for (int64_t i = 0; i < 32; ++i) EXPECT_EQ(s.steps[std::size_t(i)], (S::Step{i}));
    EXPECT_EQ(s.patternLength, 8);
}

TEST(ArpPatternModel, EuclideanPulsesSpreadAndRotate)
{
    struct Row {
        int64_t n, k, rot;
        std::set<int64_t> on;
    };
    const Row rows[] = {
        {8, 3, 0, {0, 3, 6}},
        {16, 5, 0, {0, 4, 7, 10, 13}},
        {12, 5, 0, {0, 3, 5, 8, 10}},
        {8, 3, 1, {2, 5, 7}},
        {8, 1, 1, {7}},
        {8, 3, 8, {0, 3, 6}},
        {8, 3, 9, {2, 5, 7}},
        {8, 3, -2, {0, 3, 6}},
        {8, 0, 0, {}},
        {1, 1, 0, {0}},
        {0, 1, 0, {0}},
    };
    for (const Row& r : rows) {
        const auto on = masterarp::euclideanPulses(r.n, r.k, r.rot);
        std::set<int64_t> got;
        for (std::size_t i = 0; i < on.size(); ++i)
            if (on[i]) got.insert(int64_t(i));
        EXPECT_EQ(got, r.on) << "E(" << r.k << "," << r.n << ") rotated " << r.rot;
    }
    EXPECT_EQ(masterarp::euclideanPulses(16, 20, 0), std::vector<bool>(16, true)) << "more pulses than steps";
}

TEST(ArpPatternModel, ReadoutsFormatAsShown)
{
    using namespace masterarp;
    struct Row {
        QString got, expected;
    };
    const Row rows[] = {
        {wholePercent(69.9), "69%"},   {wholePercent(100), "100%"},  {wholePercent(0), "0%"},
        {wholePercent(12.9), "12%"},   {detune(12.7), "12c"},        {milliseconds(0.1), "0ms"},
        {milliseconds(150), "150ms"},  {cutoff(9999.6), "10000 Hz"}, {cutoff(10000), "10.0k"},
        {cutoff(20000), "20.0k"},      {lfoRate(0.009), "OFF"},      {lfoRate(0.01), "0.0 Hz"},
        {lfoRate(20), "20.0 Hz"},      {percentOrOff(0.99), "OFF"},  {percentOrOff(1), "1%"},
        {accentDecay(19.9), "SNAPPY"}, {accentDecay(20), "20%"},     {accentDecay(70), "70%"},
        {accentDecay(70.1), "BLOOM"},  {transpose(12, "st"), "+12st"}, {transpose(0, "st"), "0st"},
        {transpose(-5, "st"), "-5st"}, {transpose(7), "+7"},         {gatePercent(0.8), "80%"},
        {tempo(162), "162"},           {tempo(120.6), "121"},        {pageLabel(0, 16), "PAGE 1/1"},
        {pageLabel(4, 20), "PAGE 1/2"}, {pageLabel(16, 32), "PAGE 2/2"}, {shapeMark(-1), ""},
        {shapeMark(0), "S"},           {shapeMark(3), "#"},          {shapeMark(9), "#"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.got, r.expected);
    EXPECT_EQ(truncated(63.9), 63);
    EXPECT_EQ(truncated(-3.7), -3);
}

TEST(ArpPatternModel, DirectionsAndRatesHaveTheirEngineIndexes)
{
    EXPECT_EQ(S::patternIndex(S::Direction::asPlayed), 5u);
    EXPECT_EQ(S::patternIndex(S::Direction::order), 5u);
    EXPECT_EQ(S::patternIndex(S::Direction::chord), 6u);
    EXPECT_EQ(S::rateIndex(S::Rate::eighthTriplet), 2u);
    EXPECT_EQ(S::presetFromName("Late Night"), S::PatternPreset::lateNight);
    EXPECT_FALSE(S::presetFromName("late night").has_value());
}

} // namespace
} // namespace zv::test
