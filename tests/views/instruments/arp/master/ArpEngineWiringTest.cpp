// The master arpeggiator's engine wiring on a headless engine with the real DSP host: each
// field change makes exactly its one engine call with its conversion, guarded handlers skip
// while a preset is applied, controllers pair and are stored, the whole-pattern transfer, the
// full push of a preset and the editor's appear and disappear handlers.
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

#include "state/ArpFixture.h"
#include "bridge/ZelvarEngine.h"
#include "views/instruments/arp/master/ArpEngineWiring.h"

namespace zv::test {
namespace {

using S = ArpPatternEditorState;
using Call = ArpEngineCalls::Call;

class WiringTest : public ArpTest {
protected:
    void SetUp() override
    {
        ArpTest::SetUp();
        calls.setTrace([this](const Call& c) { seen.push_back(c); });
        wiring.start();
    }
    void edit(const std::function<void(S&)>& change)
    {
        seen.clear();
        change(model);
        model.announce();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Call& c : seen) out.push_back(c.name);
        return out;
    }
    // A controller moved just now that nothing maps yet.
    void moveUnmappedController(uint8_t cc)
    {
        s.lastUnmappedCC = cc;
        s.lastUnmappedCCTime = QDateTime::currentDateTimeUtc();
    }

    S model;
    ArpEngineCalls calls{s};
    ArpEngineWiring wiring{model, calls};
    std::vector<Call> seen;
};

double f32(double v) { return double(float(v)); }

TEST_F(WiringTest, EachFieldChangeMakesItsOneCallWithItsConversion)
{
    struct Row {
        const char* what;
        std::function<void(S&)> change;
        std::vector<Call> expected;
    };
    const std::vector<Row> rows = {
        {"patternEnabled", [](S& m) { m.patternEnabled = true; }, {{"setArpEnabled", {1}}}},
        {"direction asPlayed", [](S& m) { m.direction = S::Direction::asPlayed; }, {{"setArpPattern", {5}}}},
        {"direction chord", [](S& m) { m.direction = S::Direction::chord; }, {{"setArpPattern", {6}}}},
        {"rate", [](S& m) { m.rate = S::Rate::eighthTriplet; }, {{"setArpRate", {2}}}},
        {"octaveRange", [](S& m) { m.octaveRange = 7; }, {{"setArpOctaves", {7}}}},
        {"gateLength", [](S& m) { m.gateLength = 55; }, {{"setArpGate", {55}}, {"tryAutoPairCC", {4}}}},
        {"swing", [](S& m) { m.swing = 20; }, {{"setArpSwing", {20}}, {"tryAutoPairCC", {6}}}},
        {"isLatched", [](S& m) { m.isLatched = true; }, {{"setArpLatch", {1}}}},
        {"selectedShape", [](S& m) { m.selectedShape = 1; }, {{"setArpShape", {1}}, {"tryAutoPairCC", {8}}}},
        {"saturation", [](S& m) { m.saturation = 40; }, {{"setArpSaturation", {f32(0.4)}}, {"tryAutoPairCC", {9}}}},
        {"breatheDepth", [](S& m) { m.breatheDepth = 50; }, {{"setArpBreathe", {0.5}}, {"tryAutoPairCC", {43}}}},
        {"attackMs", [](S& m) { m.attackMs = 20; }, {{"setArpAttack", {20}}}},
        {"decayMs", [](S& m) { m.decayMs = 300; }, {{"setArpDecay", {300}}}},
        {"sustainLevel", [](S& m) { m.sustainLevel = 40; }, {{"setArpSustain", {f32(0.4)}}}},
        {"releaseMs", [](S& m) { m.releaseMs = 250; }, {{"setArpRelease", {250}}}},
        {"detuneAmount", [](S& m) { m.detuneAmount = 80; }, {{"setArpDetune", {f32(0.8)}}}},
        {"filterCutoff", [](S& m) { m.filterCutoff = 900; }, {{"setArpFilterCutoff", {900}}}},
        {"filterResonance", [](S& m) { m.filterResonance = 100; }, {{"setArpFilterResonance", {10.5}}}},
        {"filterEnvDepth", [](S& m) { m.filterEnvDepth = 30; }, {{"setArpFilterEnvDepth", {f32(0.3)}}}},
        {"filterEnvDecay", [](S& m) { m.filterEnvDecay = 10; }, {{"setArpFilterEnvDecay", {10}}}},
        {"chaos", [](S& m) { m.chaos = 10; }, {{"setArpChaos", {f32(0.1)}}, {"tryAutoPairCC", {51}}}},
        {"drift", [](S& m) { m.drift = 12; }, {{"setArpDrift", {f32(0.12)}}, {"tryAutoPairCC", {52}}}},
        {"evolution", [](S& m) { m.evolution = 7; }, {{"setArpEvolution", {7}}, {"tryAutoPairCC", {53}}}},
        {"euclideanRotation", [](S& m) { m.euclideanRotation = 3; }, {{"setArpEuclidean", {16, 0, 3}}}},
        {"euclideanPulses", [](S& m) { m.euclideanPulses = 5; }, {{"setArpEuclidean", {16, 5, 3}}}},
        {"euclideanSteps", [](S& m) { m.euclideanSteps = 8; }, {{"setArpEuclidean", {8, 5, 3}}}},
        {"mpeEnabled", [](S& m) { m.mpeEnabled = true; }, {{"setArpMPEEnabled", {1}}}},
        {"chordMode", [](S& m) { m.chordMode = 2; }, {{"setArpChordMode", {2}}}},
        {"bpm", [](S& m) { m.bpm = 120; }, {{"setArpTempo", {120}}}},
        {"isSequenceMode off", [](S& m) { m.isSequenceMode = true; m.announce(); m.isSequenceMode = false; },
         {{"clearArpSequence", {}}}},
        {"modLFORate", [](S& m) { m.modLFORate = 2; }, {{"setArpModLFORate", {2}}}},
        {"modLFOShape", [](S& m) { m.modLFOShape = 9; }, {{"setArpModLFOShape", {9}}}},
        {"modFilterDepth", [](S& m) { m.modFilterDepth = 25; }, {{"setArpModFilterDepth", {0.25}}}},
        {"modTremoloDepth", [](S& m) { m.modTremoloDepth = 8; }, {{"setArpModTremoloDepth", {f32(0.08)}}}},
        {"velocitySensitivity", [](S& m) { m.velocitySensitivity = 60; }, {{"setArpVelocitySensitivity", {f32(0.6)}}}},
        {"arpGain", [](S& m) { m.arpGain = 50; }, {{"setArpGain", {0.5}}}},
        {"accentAmount", [](S& m) { m.accentAmount = 40; }, {{"setArpAccentAmount", {f32(0.4)}}}},
        {"accentThreshold", [](S& m) { m.accentThreshold = 0; }, {{"setArpAccentThreshold", {0}}}},
        {"accentDecay", [](S& m) { m.accentDecay = 50; }, {{"setArpAccentDecay", {0.5}}}},
        {"glideRate", [](S& m) { m.glideRate = 20; }, {{"setArpGlideRate", {f32(0.2)}}}},
        {"velToFilterEnv", [](S& m) { m.velToFilterEnv = 30; }, {{"setArpVelToFilterEnv", {f32(0.3)}}}},
        {"isPlaying off", [](S& m) { m.isPlaying = true; m.announce(); m.isPlaying = false; },
         {{"setArpEnabled", {0}}}},
        // Shown and edited only: nothing reaches the engine.
        {"velocityMode", [](S& m) { m.velocityMode = S::VelocityMode::accent; }, {}},
        {"humanize", [](S& m) { m.humanize = 40; }, {}},
        {"patternLength", [](S& m) { m.patternLength = 24; }, {}},
        {"selectedStep", [](S& m) { m.selectedStep = 4; }, {}},
        {"steps", [](S& m) { m.steps[2].transpose = 5; }, {}},
        {"same value again", [](S& m) { m.bpm = 120; }, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        edit(r.change);
        // The middle announce of a two-step row reports the first half; keep only the last calls.
        const auto tail = std::vector<Call>(seen.end() - std::min(seen.size(), r.expected.size()), seen.end());
        if (std::string(r.what).find(" off") == std::string::npos) {
            EXPECT_EQ(seen.size(), r.expected.size());
        }
        ASSERT_EQ(tail.size(), r.expected.size());
        for (std::size_t i = 0; i < tail.size(); ++i) {
            EXPECT_EQ(tail[i].name, r.expected[i].name);
            ASSERT_EQ(tail[i].args.size(), r.expected[i].args.size()) << tail[i].name;
            for (std::size_t a = 0; a < tail[i].args.size(); ++a)
                EXPECT_NEAR(tail[i].args[a], r.expected[i].args[a], 1e-6) << tail[i].name;
        }
    }
}

TEST_F(WiringTest, TheEngineGetsTheConvertedValues)
{
    struct Row {
        const char* what;
        std::function<void(S&)> change;
        std::function<double()> engine;
        double expected;
    };
    const std::vector<Row> rows = {
        {"octaves 7", [](S& m) { m.octaveRange = 7; }, [this] { return double(s.arpOctaveRange); }, 4},
        {"octaves 0", [](S& m) { m.octaveRange = 0; }, [this] { return double(s.arpOctaveRange); }, 1},
        {"as played", [](S& m) { m.direction = S::Direction::asPlayed; }, [this] { return double(cb()->arpStepDirection.load()); }, 5},
        {"gate", [](S& m) { m.gateLength = 55; }, [this] { return double(cb()->arpStepGateLength.load()); }, 0.55},
        {"detune 80", [](S& m) { m.detuneAmount = 80; }, [this] { return double(cb()->arpStepDetune.load()); }, 0.5},
        {"threshold 0", [](S& m) { m.accentThreshold = 0; }, [this] { return double(cb()->arpAccentThreshold.load()); }, 0.1},
        {"decay 0", [](S& m) { m.accentDecay = 0; }, [this] { return double(cb()->arpAccentDecay.load()); }, 0.7},
        {"decay 50", [](S& m) { m.accentDecay = 50; }, [this] { return double(cb()->arpAccentDecay.load()); }, 0.84},
        {"decay 150", [](S& m) { m.accentDecay = 150; }, [this] { return double(cb()->arpAccentDecay.load()); }, 0.98},
        {"env decay 10", [](S& m) { m.filterEnvDecay = 10; }, [this] { return double(cb()->arpFilterEnvDecay.load()); }, 0.01},
        {"env decay 21.33", [](S& m) { m.filterEnvDecay = 21.33; }, [this] { return double(cb()->arpFilterEnvDecay.load()); }, 0.01},
        {"env decay 1000", [](S& m) { m.filterEnvDecay = 1000; }, [this] { return double(cb()->arpFilterEnvDecay.load()); },
         std::pow(0.01, 1 / 46.875)},
        {"mpe", [](S& m) { m.mpeEnabled = true; }, [this] { return double(cb()->arpMPEEnabled.load()); }, 1},
        {"chaos 30", [](S& m) { m.chaos = 30; }, [this] { return double(cb()->arpStepChaos.load()); }, 0.3},
        {"sensitivity 60", [](S& m) { m.velocitySensitivity = 60; }, [this] { return double(cb()->arpVelocitySensitivity.load()); }, 0.6},
        {"glide 20", [](S& m) { m.glideRate = 20; }, [this] { return double(cb()->arpGlideRate.load()); }, 0.2},
        {"env depth 150", [](S& m) { m.filterEnvDepth = 150; }, [this] { return double(cb()->arpFilterEnvDepth.load()); }, 1},
    };
    for (const Row& r : rows) {
        edit(r.change);
        EXPECT_NEAR(r.engine(), r.expected, 1e-5) << r.what;
    }
}

TEST_F(WiringTest, GuardedHandlersSkipWhileAPresetIsApplied)
{
    edit([](S& m) {
        m.isApplyingPreset = true;
        m.bpm = 99;          // guarded
        m.swing = 12;        // not guarded
        m.arpGain = 20;      // not guarded
        m.direction = S::Direction::down; // guarded
    });
    EXPECT_EQ(names(), (std::vector<std::string>{"setArpSwing", "tryAutoPairCC", "setArpGain"}));
    EXPECT_EQ(s.arpBaseBPM, 120) << "the tempo was not sent";
    // A whole preset: the full push runs once, and afterwards the handlers find the flag down.
    model.isApplyingPreset = false;
    edit([](S& m) { m.applyPreset(S::PatternPreset::zigzag); });
    const std::vector<std::string> pushed = names();
    EXPECT_EQ(std::count(pushed.begin(), pushed.end(), "setArpStepRatchet"), 32);
    EXPECT_EQ(std::count(pushed.begin(), pushed.end(), "setArpPattern"), 1);
    EXPECT_EQ(s.arpBaseBPM, 170);
    EXPECT_EQ(cb()->arpStepDirection.load(), 2);
    // The active preset applied again still reaches the engine: its plain pattern replaces edits.
    edit([](S& m) { m.steps[1].transpose = 7; });
    ZV_ARP_CALL(calls, setArpStepTranspose, 1, 7);
    edit([](S& m) { m.applyPreset(S::PatternPreset::zigzag); });
    EXPECT_EQ(cb()->arpStepTranspose[1], 0);
}

TEST_F(WiringTest, APairedControllerIsStoredAndDrivesItsParameter)
{
    moveUnmappedController(21);
    edit([](S& m) { m.gateLength = 40; });
    EXPECT_EQ(model.ccGate, 21);
    EXPECT_EQ(s.engine->ccToParamMap[21], 4u);
    // Without a recently moved controller nothing changes.
    edit([](S& m) { m.swing = 10; });
    EXPECT_EQ(model.ccSwing, 0);
    moveUnmappedController(30);
    s.lastUnmappedCCTime = QDateTime::currentDateTimeUtc().addSecs(-3);
    edit([](S& m) { m.chaos = 10; });
    EXPECT_EQ(model.ccChaos, 0) << "a controller moved too long ago is not paired";
}

TEST_F(WiringTest, TheWholePatternReachesTheEngineClamped)
{
    model.steps[0] = {0, true, 127, 1.5, -30, 150, 0, true, 7};
    model.steps[31] = {31, true, 64, 0.25, 12, 40, 3, false, 2};
    seen.clear();
    syncAllStepDataFrom(model, calls);
    EXPECT_EQ(seen.size(), 32u * 8u);
    EXPECT_EQ(seen[0], (Call{"setArpStepVelocity", {0, 1.0}}));
    EXPECT_FLOAT_EQ(cb()->arpStepVelocities[0], 1.0f);
    EXPECT_FLOAT_EQ(cb()->arpStepGates[0], 1.0f);
    EXPECT_EQ(cb()->arpStepTranspose[0], -24);
    EXPECT_EQ(cb()->arpStepProbabilities[0], 100);
    EXPECT_EQ(cb()->arpStepRatchets[0], 1);
    EXPECT_EQ(cb()->arpStepShapes[0], 3);
    EXPECT_TRUE(cb()->arpStepTies[0]);
    EXPECT_NEAR(cb()->arpStepVelocities[31], 64.0 / 127.0, 1e-6);
    EXPECT_EQ(cb()->arpStepTranspose[31], 12);
    EXPECT_EQ(cb()->arpStepRatchets[31], 3);
    EXPECT_FALSE(cb()->arpStepEnabled[5]);
}

TEST_F(WiringTest, AppearingPushesTheModelUnlessKeysAreHeld)
{
    s.arpHeldNotes = {60, 64};
    wiring.appear();
    EXPECT_EQ(model.heldNotes, (std::vector<int64_t>{60, 64}));
    EXPECT_TRUE(s.arpHeldNotes.empty());
    EXPECT_EQ(model.activePreset, S::PatternPreset::pulseDrive);
    EXPECT_TRUE(model.patternEnabled && model.isPlaying);
    EXPECT_EQ(s.forthInstrument, FI::arp);
    const std::vector<std::string> order = names();
    const std::vector<std::string> pushed(order.begin() + 1, order.begin() + 30);
    EXPECT_EQ(order.front(), "releaseArpeggiator");
    EXPECT_EQ(pushed.front(), "setArpChordMode");
    EXPECT_EQ(pushed[18], "setArpGate");
    EXPECT_EQ(pushed.back(), "setArpVelToFilterEnv");
    EXPECT_EQ(order[30], "setArpStepVelocity");
    EXPECT_EQ(std::count(order.begin(), order.end(), "setArpSequence"), 0);
    EXPECT_EQ(cb()->arpStepEnabled[15], true);

    // With a key held on the arpeggiator only the held notes are copied.
    edit([](S& m) { m.isPlaying = false; });
    seen.clear();
    s.arpHeldNotes = {48};
    s.arpPhysicallyHeldKeys = {48};
    wiring.appear();
    EXPECT_EQ(model.heldNotes, (std::vector<int64_t>{48}));
    EXPECT_TRUE(seen.empty()) << "no release, no preset, no push";
    EXPECT_FALSE(model.isPlaying);
    EXPECT_EQ(s.arpHeldNotes, (std::vector<uint8_t>{48}));
    EXPECT_EQ(s.arpPhysicallyHeldKeys.size(), 1u);

    // With the sequence mode on, the line follows the steps.
    s.arpPhysicallyHeldKeys.clear();
    model.isSequenceMode = true;
    wiring.appear();
    const auto n = names();
    const auto seq = std::find(n.begin(), n.end(), "setArpSequence");
    ASSERT_NE(seq, n.end());
    EXPECT_GT(seq - std::find(n.begin(), n.end(), "setArpStepShape"), 0);
    EXPECT_EQ(seen[std::size_t(seq - n.begin())].args.size(), 83u);
    EXPECT_EQ(model.activePreset, S::PatternPreset::pulseDrive) << "a model with a preset keeps its values";
}

TEST_F(WiringTest, DisappearingEndsTheNotesAndClearsHeldKeys)
{
    s.forthEnsureInstrument(FI::arp);
    s.arpNoteOn(57, 100);
    s.arpPhysicallyHeldKeys.insert(57);
    ASSERT_TRUE(cb()->arpStepActive.load());
    wiring.disappear();
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_FALSE(cb()->arpStepGateOpen.load());
    EXPECT_TRUE(s.arpHeldNotes.empty());
    EXPECT_TRUE(s.arpPhysicallyHeldKeys.empty());
    EXPECT_EQ(s.forthInstrument, FI::arp) << "the arpeggiator stays current";
}

TEST_F(WiringTest, StoppingWhileAnotherInstrumentIsCurrentLeavesItAlone)
{
    edit([](S& m) { m.isPlaying = true; });
    ASSERT_EQ(s.forthInstrument, FI::arp);
    s.forthEnsureInstrument(FI::synth);
    edit([](S& m) { m.isPlaying = false; });
    EXPECT_EQ(s.forthInstrument, FI::synth);
}

} // namespace
} // namespace zv::test
