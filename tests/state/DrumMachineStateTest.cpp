// The drum machine editor's model without an engine: defaults, range checks, the grid, pattern
// tools, the chain, pads and keys.
#include <gtest/gtest.h>

#include "state/DrumMachineState.h"
#include "support/EventLoop.h"

namespace zv {
namespace {

using DM = DrumMachineState;

int activeCount(const DM& dm, int pattern, int fromStep = 0, int toStep = 64)
{
    int n = 0;
    for (int v = 0; v < 16; ++v)
        for (int s = fromStep; s < toStep; ++s) n += dm.step(pattern, v, s).active ? 1 : 0;
    return n;
}

TEST(DrumMachineState, StartsWithItsDefaults)
{
    DM dm;
    EXPECT_EQ(activeCount(dm, 0) + activeCount(dm, 7), 0);
    EXPECT_EQ(dm.step(3, 15, 63), DrumStep{});
    EXPECT_EQ(dm.step(3, 15, 63).velocity, 100);
    EXPECT_FALSE(dm.playing());
    EXPECT_EQ(dm.tempo(), 120.0);
    EXPECT_EQ(dm.swing(), 0.0);
    EXPECT_EQ(dm.patternLength(), 16);
    EXPECT_EQ(dm.selectedVoice(), 0);
    EXPECT_EQ(dm.currentPattern(), 0);
    EXPECT_EQ(dm.selectedKit(), "Booming");
    EXPECT_EQ(dm.editMode(), DM::EditMode::pattern);
    EXPECT_TRUE(dm.activePads().empty());
    EXPECT_FALSE(dm.chainEnabled());
    EXPECT_EQ(dm.patternChain(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(dm.copySource());
    const std::vector<std::pair<const char*, float>> defaults = {
        {"pitch", 0},  {"pitchDecay", 100}, {"decay", 607}, {"noise", 0}, {"tone", 10010},
        {"drive", 0}, {"filter", 18002},   {"level", 80},  {"pan", 0}};
    for (int v = 0; v < 16; ++v)
        for (const auto& [id, value] : defaults) EXPECT_FLOAT_EQ(dm.voiceParams()[v].at(id), value) << v << id;
}

TEST(DrumMachineState, LengthsAreEightSixteenThirtyTwoOrSixtyFourOnly)
{
    struct Case {
        int length;
        int want;
    };
    const Case cases[] = {{8, 8}, {32, 32}, {64, 64}, {16, 16}, {12, 16}, {0, 16}, {-16, 16}, {128, 16}};
    DM dm;
    for (const Case& k : cases) {
        dm.setPatternLength(k.length);
        EXPECT_EQ(dm.patternLength(), k.want) << k.length;
    }
}

TEST(DrumMachineState, GridEditsStayInsideTheCurrentPatternAndLength)
{
    DM dm;
    struct Case {
        int voice, step;
        bool changes;
    };
    const Case cases[] = {{0, 0, true},  {15, 15, true}, {5, 2, true},  {3, 20, false},
                          {-1, 0, false}, {16, 0, false}, {0, -1, false}, {0, 16, false}};
    for (const Case& k : cases) {
        const auto before = dm.steps();
        dm.toggleStep(k.voice, k.step);
        EXPECT_EQ(dm.steps() != before, k.changes) << k.voice << "," << k.step;
    }
    dm.selectPattern(8);
    dm.selectPattern(-1);
    EXPECT_EQ(dm.currentPattern(), 0);
    dm.selectPattern(2);
    dm.toggleStep(1, 1);
    EXPECT_TRUE(dm.step(2, 1, 1).active);
    EXPECT_FALSE(dm.step(0, 1, 1).active);
}

TEST(DrumMachineState, AccentSetsTheStepsVelocityAndNeedsAnActiveStep)
{
    DM dm;
    dm.toggleAccent(4, 4); // off: nothing
    EXPECT_EQ(dm.step(0, 4, 4), DrumStep{});
    dm.toggleStep(4, 4);
    dm.toggleAccent(4, 4);
    EXPECT_TRUE(dm.step(0, 4, 4).accent);
    EXPECT_EQ(dm.step(0, 4, 4).velocity, 127);
    dm.toggleStep(4, 4); // off and on again sounds as before
    dm.toggleStep(4, 4);
    EXPECT_EQ(dm.step(0, 4, 4), (DrumStep{true, true, 127}));
    dm.toggleAccent(4, 4);
    EXPECT_EQ(dm.step(0, 4, 4), (DrumStep{true, false, 100}));
}

TEST(DrumMachineState, CopyPasteAndClear)
{
    DM dm;
    dm.toggleStep(0, 0);
    dm.copyOrPaste(); // COPY on A
    EXPECT_EQ(dm.copySource(), 0);
    dm.toggleStep(2, 3); // A edited after COPY
    dm.selectPattern(1);
    dm.copyOrPaste(); // PASTE on B
    EXPECT_FALSE(dm.copySource());
    EXPECT_EQ(dm.steps()[1], dm.steps()[0]);
    EXPECT_TRUE(dm.step(1, 2, 3).active);

    dm.copyOrPaste(); // COPY and PASTE on one pattern change nothing
    dm.copyOrPaste();
    EXPECT_EQ(dm.steps()[1], dm.steps()[0]);

    dm.setPatternLength(64);
    dm.toggleStep(7, 50);
    dm.setPatternLength(16);
    dm.clearPattern(1); // all 64 steps, whatever the length
    EXPECT_EQ(activeCount(dm, 1), 0);
    EXPECT_EQ(activeCount(dm, 0), 2);
    dm.clearPattern(8);
    dm.copyPattern(0, 9);
    dm.copyPattern(-1, 0);
    EXPECT_EQ(activeCount(dm, 0), 2);
}

TEST(DrumMachineState, RandomFillsAtThreeDensitiesWithinTheVelocities)
{
    struct Case {
        const char* name;
        double density;
        uint8_t lo, hi;
        int minActive, maxActive; // of 256 steps
    };
    const Case cases[] = {
        {"Low (30%)", 0.3, 60, 100, 40, 120},
        {"Medium (50%)", 0.5, 70, 110, 90, 170},
        {"High (70%)", 0.7, 80, 120, 140, 220},
        {"none", 0.0, 60, 100, 0, 0},
        {"over 1 acts as 1", 1.5, 120, 60, 256, 256},
        {"both velocities 0 give 1", 1.0, 0, 0, 256, 256},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DM dm;
        dm.seedRandom(7);
        dm.selectPattern(3);
        dm.setPatternLength(64);
        dm.toggleStep(0, 40); // beyond the length once it is 16 again
        dm.setPatternLength(16);
        dm.randomizePattern(3, k.density, k.lo, k.hi);
        const int n = activeCount(dm, 3, 0, 16);
        EXPECT_GE(n, k.minActive);
        EXPECT_LE(n, k.maxActive);
        EXPECT_TRUE(dm.step(3, 0, 40).active);
        EXPECT_EQ(activeCount(dm, 3, 16, 64), 1);
        for (int p : {0, 1, 2, 4, 7}) EXPECT_EQ(activeCount(dm, p), 0);
        const int lo = std::max(1, int(std::min(k.lo, k.hi))), hi = std::max(1, int(std::max(k.lo, k.hi)));
        for (int v = 0; v < 16; ++v)
            for (int s = 0; s < 16; ++s) {
                const DrumStep& st = dm.step(3, v, s);
                if (!st.active) continue;
                EXPECT_GE(st.velocity, lo);
                EXPECT_LE(st.velocity, hi);
            }
        // The same seed gives the same pattern.
        DM again;
        again.seedRandom(7);
        again.selectPattern(3);
        again.randomizePattern(3, k.density, k.lo, k.hi);
        for (int v = 0; v < 16; ++v)
            for (int s = 0; s < 16; ++s) EXPECT_EQ(again.step(3, v, s).active, dm.step(3, v, s).active);
    }
    DM dm;
    dm.randomizePattern(8, 1.0, 60, 100);
    EXPECT_EQ(activeCount(dm, 0), 0);
}

TEST(DrumMachineState, DensityZeroKeepsAccentsAndVelocities)
{
    DM dm;
    dm.toggleStep(1, 1);
    dm.toggleAccent(1, 1);
    dm.randomizePattern(0, 0.0, 60, 100);
    EXPECT_EQ(dm.step(0, 1, 1), (DrumStep{false, true, 127}));
}

TEST(DrumMachineState, PadKeysTriggerTheirPadAndLightItForATenthOfASecond)
{
    struct Case {
        char key;
        int pad; // -1: not a pad key
    };
    const Case cases[] = {{'z', 0}, {'x', 1}, {'c', 2},  {'v', 3},  {'a', 4},  {'s', 5},  {'d', 6},
                          {'f', 7}, {'q', 8}, {'w', 9},  {'e', 10}, {'r', 11}, {'1', 12}, {'2', 13},
                          {'3', 14}, {'4', 15}, {'Z', -1}, {'p', -1}, {' ', -1}, {'5', -1}};
    for (const Case& k : cases) {
        DM dm;
        dm.selectVoice(7);
        dm.handleKeyPress(k.key);
        if (k.pad < 0) {
            EXPECT_TRUE(dm.activePads().empty()) << k.key;
            EXPECT_EQ(dm.selectedVoice(), 7);
            continue;
        }
        EXPECT_EQ(dm.activePads(), std::set<int>{k.pad}) << k.key;
        EXPECT_EQ(dm.selectedVoice(), k.pad);
        EXPECT_EQ(DM::padKeys.at(k.pad)[0], char(std::toupper(k.key)));
    }
    DM dm;
    dm.triggerPad(9);
    dm.triggerPad(16);
    dm.triggerPad(-1);
    EXPECT_EQ(dm.activePads(), std::set<int>{9});
    EXPECT_TRUE(test::waitFor([&] { return dm.activePads().empty(); }, 5000));
    EXPECT_EQ(dm.selectedVoice(), 9);
}

TEST(DrumMachineState, ChainEdits)
{
    DM dm;
    dm.setChainEnabled(true);
    for (int p : {4, 8, -1}) dm.appendToChain(p);
    EXPECT_EQ(dm.patternChain(), (std::vector<int>{0, 1, 2, 3, 4}));
    while (dm.patternChain().size() < 31) dm.appendToChain(7);
    dm.appendToChain(6);
    EXPECT_EQ(dm.patternChain().size(), 32u);
    dm.appendToChain(5);
    EXPECT_EQ(dm.patternChain().size(), 32u);
    EXPECT_EQ(dm.patternChain().back(), 6);

    struct Case {
        std::vector<int> chain;
        int tap;
        std::vector<int> want;
    };
    const Case cases[] = {{{0, 1, 0}, 2, {0, 1}}, {{0, 1, 0}, 0, {1, 0}}, {{0, 1, 0}, 3, {0, 1, 0}}, {{2}, 0, {}}};
    for (const Case& k : cases) {
        DM c;
        while (!c.patternChain().empty()) c.removeFromChain(0);
        for (int p : k.chain) c.appendToChain(p);
        c.removeFromChain(k.tap);
        EXPECT_EQ(c.patternChain(), k.want);
    }
    dm.setChainEnabled(false); // the list stays
    EXPECT_EQ(dm.patternChain().size(), 32u);
}

TEST(DrumMachineState, VoiceParamsKindAndEditModeWithoutAnEngine)
{
    DM dm;
    dm.setVoiceParam(3, "pitch", 12);
    dm.setVoiceParam(16, "pitch", 12);
    dm.setVoiceParam(3, "custom", 5);
    EXPECT_FLOAT_EQ(dm.voiceParam(3, "pitch"), 12);
    EXPECT_FLOAT_EQ(dm.voiceParam(3, "custom"), 5);
    EXPECT_FLOAT_EQ(dm.voiceParam(2, "pitch"), 0);
    dm.selectKit("Anything");
    EXPECT_EQ(dm.selectedKit(), "Anything");
    dm.toggleEditMode();
    EXPECT_EQ(dm.editMode(), DM::EditMode::sound);
    dm.toggleEditMode();
    EXPECT_EQ(dm.editMode(), DM::EditMode::pattern);
    dm.play();
    EXPECT_TRUE(dm.playing());
    dm.togglePlayback();
    EXPECT_FALSE(dm.playing());
    EXPECT_EQ(dm.currentStep(), 0);
}

} // namespace
} // namespace zv
