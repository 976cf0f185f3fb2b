// The drum step clock as the render callback drives it: buffer after buffer, with no program to
// sound (the published position tells which step played when, and which voices it hit).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bridge/DrumStepClock.h"
#include "state/DrumMachineState.h"
#include "support/AllocationChecker.h"

namespace zv {
namespace {

struct Played {
    int64_t at;      // first sample of the buffer the step played in
    int64_t step;
    int64_t pattern;
    uint32_t hit;
};

// Runs the clock for `samples` in buffers of `frames`, noting every step it played.
std::vector<Played> run(DrumStepClock& c, int64_t samples, int64_t frames)
{
    std::vector<Played> out;
    int64_t seen = 0;
    for (int64_t t = 0; t < samples; t += frames) {
        c.render(nullptr, nullptr, frames);
        const auto p = c.position();
        if (p.stepsPlayed != seen) {
            EXPECT_EQ(p.stepsPlayed, seen + 1) << "two steps in one buffer at " << t;
            seen = p.stepsPlayed;
            out.push_back({t, p.step, p.pattern, p.voicesHit});
        }
    }
    return out;
}

std::vector<uint8_t> table() { return std::vector<uint8_t>(DrumStepClock::kTableSize, 0); }
void set(std::vector<uint8_t>& t, int pattern, int voice, int step, uint8_t v)
{
    t[std::size_t(pattern * 1024 + voice * 64 + step)] = v;
}

// Where step n starts: a sixteenth note per step; swing delays each odd step by half the swing
// fraction of a step and the even step after it is back on the grid.
double expectedStart(double bpm, double swing, int n)
{
    const double base = 60.0 / bpm / 4.0 * 48000.0;
    return n * base + (n % 2 == 1 ? base * swing * 0.5 : 0.0);
}

TEST(DrumStepClock, StepsLandOnTheirSampleWithSwingAtEveryTempo)
{
    struct Case {
        double bpm, swing;
    };
    const Case cases[] = {{60, 0}, {120, 0}, {120, 0.5}, {137.5, 0.25}, {200, 0.75}, {300, 0.5}};
    for (const Case& k : cases) {
        for (int64_t frames : {1, 256}) {
            SCOPED_TRACE(testing::Message() << k.bpm << " BPM, swing " << k.swing << ", buffers of " << frames);
            DrumStepClock c;
            c.setTempo(float(k.bpm));
            c.setSwing(float(k.swing));
            c.start();
            const auto played = run(c, int64_t(expectedStart(k.bpm, k.swing, 17)) + 1, frames);
            ASSERT_GE(played.size(), 17u);
            for (int n = 0; n < 17; ++n) {
                const double due = expectedStart(k.bpm, k.swing, n);
                // Played at the first buffer from its sample on, so never early, and late by
                // less than a buffer.
                EXPECT_GE(double(played[std::size_t(n)].at), due - 1e-6) << "step " << n;
                EXPECT_LT(double(played[std::size_t(n)].at), due + double(frames)) << "step " << n;
                EXPECT_EQ(played[std::size_t(n)].step, n % 16);
            }
        }
    }
}

TEST(DrumStepClock, BlocksCutAtEachStepPlayItOnItsSample)
{
    // As the render callback does: each block ends where the next step is due.
    for (double bpm : {120.0, 133.0, 171.5}) {
        DrumStepClock c;
        c.setTempo(float(bpm));
        c.setSwing(0.25f);
        c.start();
        std::vector<int64_t> at;
        int64_t seen = 0;
        for (int64_t t = 0; t < 48000 * 3;) {
            int64_t n = 1024;
            if (const int64_t step = c.framesUntilNextStep(nullptr); step > 0 && step < n) n = step;
            c.render(nullptr, nullptr, n);
            if (c.position().stepsPlayed != seen) {
                seen = c.position().stepsPlayed;
                at.push_back(t);
            }
            t += n;
        }
        ASSERT_GE(at.size(), 20u);
        for (int k = 0; k < 20; ++k) {
            const double due = expectedStart(bpm, 0.25, k);
            EXPECT_GE(double(at[std::size_t(k)]), due - 1e-6) << bpm << " step " << k;
            EXPECT_LT(double(at[std::size_t(k)]), due + 1.0) << bpm << " step " << k;
        }
    }
}

TEST(DrumStepClock, EachStepHitsItsActiveVoicesAndWrapsWithinItsPattern)
{
    DrumStepClock c;
    auto t = table();
    set(t, 1, 0, 0, 100); // kick on the beat
    set(t, 1, 0, 4, 100);
    set(t, 1, 2, 0, 90);  // hat with it
    set(t, 1, 5, 7, 127);
    set(t, 0, 3, 0, 100); // another pattern: never heard
    set(t, 1, 9, 9, 100); // beyond the length of 8: never heard
    c.publishSequence(t, std::vector<uint8_t>{}, false);
    c.setPattern(1);
    c.setLength(8);
    c.start();
    const auto played = run(c, 6000 * 20, 256);
    ASSERT_GE(played.size(), 20u);
    for (std::size_t n = 0; n < 20; ++n) {
        const int64_t step = int64_t(n % 8);
        EXPECT_EQ(played[n].step, step);
        EXPECT_EQ(played[n].pattern, 1);
        const uint32_t want = step == 0 ? 0b101u : step == 4 ? 0b1u : step == 7 ? (1u << 5) : 0u;
        EXPECT_EQ(played[n].hit, want) << "step " << step;
    }
}

TEST(DrumStepClock, OutOfRangeSettingsAreIgnored)
{
    DrumStepClock c;
    c.setLength(16);
    for (int bad : {0, 12, 65, -8}) c.setLength(bad);
    c.setPattern(2);
    for (int bad : {-1, 8, 100}) c.setPattern(bad);
    c.publishSequence(std::vector<uint8_t>(100, 1), std::vector<uint8_t>{}, false); // wrong size
    c.start();
    const auto played = run(c, 6000 * 18, 256);
    ASSERT_GE(played.size(), 17u);
    EXPECT_EQ(played[16].step, 0);
    EXPECT_EQ(played[15].step, 15);
    EXPECT_EQ(played[3].pattern, 2);
    for (const Played& p : played) EXPECT_EQ(p.hit, 0u);
}

TEST(DrumStepClock, TheChainPlaysItsPatternsInOrderAndStartsOver)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> chain;
        bool on;
        std::vector<int64_t> patterns; // of the first steps of successive passes
    };
    const std::vector<Case> cases = {
        {"A C A repeats", {0, 2, 0}, true, {0, 2, 0, 0, 2, 0}},
        {"D alone", {3}, true, {3, 3, 3}},
        {"off: the current pattern", {0, 2}, false, {5, 5, 5}},
        {"on but empty: the current pattern", {}, true, {5, 5, 5}},
        {"entries outside 0...7 are dropped", {1, 9, 2}, true, {1, 2, 1, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DrumStepClock c;
        auto t = table();
        for (int p = 0; p < 8; ++p) set(t, p, p, 0, 100); // pattern p: voice p on its first step
        c.publishSequence(t, k.chain, k.on);
        c.setPattern(5);
        c.setLength(8);
        c.start();
        const auto played = run(c, int64_t(6000 * 8 * k.patterns.size()), 128);
        std::vector<int64_t> firsts;
        for (const Played& p : played)
            if (p.step == 0) {
                firsts.push_back(p.pattern);
                EXPECT_EQ(p.hit, 1u << p.pattern);
            }
        firsts.resize(k.patterns.size());
        EXPECT_EQ(firsts, k.patterns);
    }
}

TEST(DrumStepClock, StopHaltsAndPlayStartsAgainFromTheFirstStep)
{
    DrumStepClock c;
    c.start();
    run(c, 6000 * 5 + 300, 256);
    EXPECT_TRUE(c.position().running);
    EXPECT_EQ(c.position().step, 5);
    c.stop();
    c.render(nullptr, nullptr, 256);
    const int64_t count = c.position().stepsPlayed;
    for (int k = 0; k < 100; ++k) c.render(nullptr, nullptr, 256);
    EXPECT_FALSE(c.position().running);
    EXPECT_EQ(c.position().stepsPlayed, count);
    c.start();
    c.render(nullptr, nullptr, 256);
    EXPECT_EQ(c.position().step, 0);
    EXPECT_EQ(c.position().stepsPlayed, 1);
}

TEST(DrumStepClock, StepLengthsKeepEachPairOfStepsOnTheBeat)
{
    struct Case {
        double bpm, swing;
        double odd, even;
    };
    const Case cases[] = {
        {120, 0, 6000, 6000}, {120, 0.5, 7500, 4500}, {60, 0.25, 13500, 10500}, {300, 0.75, 3300, 1500},
        {-5, 0, 6000, 6000},  // not a tempo: 120
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(DrumStepClock::stepSamples(k.bpm, k.swing, 1), k.odd) << k.bpm << " " << k.swing;
        EXPECT_DOUBLE_EQ(DrumStepClock::stepSamples(k.bpm, k.swing, 2), k.even) << k.bpm << " " << k.swing;
    }
}

TEST(DrumStepClock, RenderingTakesNewPatternsWithoutAllocating)
{
    DrumStepClock c;
    auto t = table();
    set(t, 0, 0, 0, 100);
    c.start();
    c.trigger(3, 0.5f);
    {
        test::NoAllocationGuard guard("drum clock render");
        for (int k = 0; k < 400; ++k) c.render(nullptr, nullptr, 256);
    }
    c.publishSequence(t, std::vector<uint8_t>{0, 1}, true);
    test::NoAllocationGuard guard("drum clock render after a new sequence");
    for (int k = 0; k < 400; ++k) c.render(nullptr, nullptr, 256);
    EXPECT_GT(c.position().stepsPlayed, 16);
}

TEST(DrumStepClock, TheEditorKnowsWhichVoicesSoundAsNoise)
{
    for (int v = 0; v < DrumStepClock::kVoices; ++v)
        EXPECT_EQ(DrumMachineState::voiceIsNoise(v), DrumStepClock::voiceShapes()[std::size_t(v)].group != 0) << v;
}

} // namespace
} // namespace zv
