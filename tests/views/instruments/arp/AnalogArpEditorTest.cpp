// The analog step arpeggiator editor's logic against a recording engine: the first appearance's
// call sequence and the later ones, one call per field change, the step poll, the header and
// status texts at their boundaries, every lane tap, the pattern tools on a fixed pattern, the
// random tools with a seeded generator, the factory patterns and the four memories.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "RecordingArpEngine.h"
#include "views/instruments/arp/analog/AnalogArpEditor.h"

namespace zv::test {
namespace {

using Param = AnalogArpEditor::Param;
using Lane = AnalogArpEditor::Lane;
using Calls = std::vector<std::string>;

ArpRandom::Source seeded(uint64_t seed)
{
    auto gen = std::make_shared<std::mt19937_64>(seed);
    return [gen] { return (*gen)(); };
}

class AnalogEditorTest : public ::testing::Test {
protected:
    AnalogArpModel m;
    RecordingArpEngine e;
    AnalogArpEditor ed{m, e, seeded(7)};
};

TEST_F(AnalogEditorTest, FirstAppearancePushesTheWholeModelInItsFixedOrder)
{
    ed.appear();
    const Calls head = {
        "forthEnsureInstrument(23)", "setAnalogArpGain(0.25)", "setAnalogArpTempo(120)",
        "setAnalogArpFilterCutoff(2400)", "setAnalogArpFilterResonance(4)", "setAnalogArpFilterEnvDepth(0.6)",
        "setAnalogArpFilterEnvDecay(150)", "setAnalogArpGlideRate(0.3)", "setAnalogArpAccent(0.4)",
        "setAnalogArpSwing(0)", "setAnalogArpDrift(0.15)", "setAnalogArpLFORate(1.2)",
        "setAnalogArpLFOFilterDepth(0.15)", "setAnalogArpShape(0)", "setAnalogArpSaturation(0.2)",
        "setAnalogArpAttack(3)", "setAnalogArpDecay(200)", "setAnalogArpSustain(0.3)", "setAnalogArpRelease(120)",
        "setAnalogArpGate(50)", "setAnalogArpLFOShape(0)", "setAnalogArpStepCount(8)",
        "setAnalogArpOctaveRange(1)", "setAnalogArpLatched(false)", "storeArpStepDirection(0)",
    };
    ASSERT_EQ(e.calls.size(), head.size() + 16 * 6);
    EXPECT_EQ(Calls(e.calls.begin(), e.calls.begin() + long(head.size())), head);
    // The steps go interleaved by step, all sixteen, also those beyond the step count.
    for (int i = 0; i < 16; ++i) {
        const auto at = head.size() + size_t(i) * 6;
        const std::string k = std::to_string(i);
        EXPECT_EQ(e.calls[at], "setAnalogArpStepEnabled(" + k + ",true)");
        EXPECT_EQ(e.calls[at + 1], "setAnalogArpStepAccent(" + k + ",false)");
        EXPECT_EQ(e.calls[at + 2], "setAnalogArpStepTie(" + k + ",false)");
        EXPECT_EQ(e.calls[at + 3], "setAnalogArpStepTranspose(" + k + ",0)");
        EXPECT_EQ(e.calls[at + 4], "setAnalogArpStepRatchet(" + k + ",1)");
        EXPECT_EQ(e.calls[at + 5], "setAnalogArpStepProbability(" + k + ",100)");
    }
}

TEST_F(AnalogEditorTest, LaterAppearancesKeepTheEngineAndOnlyMakeTheInstrumentCurrent)
{
    ed.appear();
    ed.set(Param::cutoff, 900);
    e.take();
    // A new editor on the same model (the tab was left and opened again).
    AnalogArpEditor again(m, e);
    again.appear();
    EXPECT_EQ(e.take(), Calls{"forthEnsureInstrument(23)"});
    EXPECT_EQ(m.cutoff, 900);
    // Another instrument played meanwhile: its activation reset the sound, so all of it goes again.
    e.current = ForthInstrument::synth;
    again.appear();
    const Calls calls = e.take();
    ASSERT_EQ(calls.size(), 25u + 96u);
    EXPECT_EQ(calls[3], "setAnalogArpFilterCutoff(900)");
}

TEST_F(AnalogEditorTest, AGainTheEngineCouldNotTakeIsSentOnceTheFactoryRuns)
{
    e.factory = false;
    ed.appear();
    e.take();
    ed.set(Param::gain, 0.6);
    EXPECT_EQ(e.take(), Calls{"setAnalogArpGain(0.6)"});
    ed.factoryRuns(); // not running yet: nothing
    EXPECT_TRUE(e.take().empty());
    e.factory = true;
    ed.factoryRuns();
    EXPECT_EQ(e.take(), Calls{"setAnalogArpGain(0.6)"});
    ed.factoryRuns(); // delivered: nothing more
    EXPECT_TRUE(e.take().empty());
}

TEST_F(AnalogEditorTest, EachFieldChangeMakesExactlyOneConvertedCall)
{
    struct Row {
        Param p;
        double v;
        const char* call;
    };
    const Row rows[] = {
        {Param::tempo, 121, "setAnalogArpTempo(121)"},
        {Param::shapeIndex, 3, "setAnalogArpShape(3)"},
        {Param::saturation, 50, "setAnalogArpSaturation(0.5)"},
        {Param::drift, 40, "setAnalogArpDrift(0.4)"},
        {Param::cutoff, 880, "setAnalogArpFilterCutoff(880)"},
        {Param::resonance, 19.5, "setAnalogArpFilterResonance(19.5)"},
        {Param::filterEnvDepth, 25, "setAnalogArpFilterEnvDepth(0.25)"},
        {Param::filterEnvDecay, 300, "setAnalogArpFilterEnvDecay(300)"},
        {Param::lfoRate, 2.5, "setAnalogArpLFORate(2.5)"},
        {Param::lfoFilterDepth, 75, "setAnalogArpLFOFilterDepth(0.75)"},
        {Param::lfoShape, 4, "setAnalogArpLFOShape(4)"},
        {Param::gain, 0.5, "setAnalogArpGain(0.5)"},
        {Param::gateLength, 80, "setAnalogArpGate(80)"},
        {Param::swing, 30, "setAnalogArpSwing(30)"},
        {Param::glideRate, 10, "setAnalogArpGlideRate(0.1)"},
        {Param::accent, 90, "setAnalogArpAccent(0.9)"},
        {Param::attackMs, 12, "setAnalogArpAttack(12)"},
        {Param::decayMs, 700, "setAnalogArpDecay(700)"},
        {Param::sustainLevel, 60, "setAnalogArpSustain(0.6)"},
        {Param::releaseMs, 400, "setAnalogArpRelease(400)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        ed.set(r.p, r.v);
        EXPECT_EQ(e.take(), Calls{r.call});
        EXPECT_EQ(ed.value(r.p), r.v);
        ed.set(r.p, r.v); // the same value again sends nothing
        EXPECT_TRUE(e.take().empty());
    }
}

TEST_F(AnalogEditorTest, SequenceControlsCallTheirSetterOnEveryWrite)
{
    ed.setStepCount(8.4);
    ed.setStepCount(8.9);
    ed.setStepCount(9.0);
    EXPECT_EQ(e.take(), (Calls{"setAnalogArpStepCount(8)", "setAnalogArpStepCount(8)", "setAnalogArpStepCount(9)"}));
    ed.setDirection(4);
    ed.setOctaveRange(3);
    ed.toggleLatch();
    ed.toggleLatch();
    EXPECT_EQ(e.take(), (Calls{"storeArpStepDirection(4)", "setAnalogArpOctaveRange(3)", "setAnalogArpLatched(true)",
                               "setAnalogArpLatched(false)"}));
    EXPECT_EQ(m.direction, 4);
    EXPECT_EQ(m.octaveRange, 3);
}

TEST_F(AnalogEditorTest, ThePollCopiesThePlayingStepAndSaysWhenItMoved)
{
    EXPECT_FALSE(ed.pollStep()); // -1 stays -1
    e.playingStep = 5;
    EXPECT_TRUE(ed.pollStep());
    EXPECT_EQ(m.playingStep, 5);
    EXPECT_FALSE(ed.pollStep());
    e.playingStep = -1;
    EXPECT_TRUE(ed.pollStep());
    EXPECT_EQ(m.playingStep, -1);
}

TEST_F(AnalogEditorTest, HeaderSubtitleAndBadgeFollowTheirBoundaries)
{
    EXPECT_EQ(ed.headerSubtitle(), QString("sweep · glide · drift · accent · breathe"));
    EXPECT_FALSE(ed.selfOscillating());
    struct Row {
        std::function<void(AnalogArpModel&)> set;
        const char* subtitle;
        bool selfOsc;
    };
    const Row rows[] = {
        {[](AnalogArpModel& x) { x.resonance = 18; }, "sweep · glide · drift · accent · breathe", false},
        {[](AnalogArpModel& x) { x.resonance = 18.01; }, "Self-oscillating. The filter sings.", true},
        {[](AnalogArpModel& x) { x.filterEnvDepth = x.glideRate = x.drift = x.accent = x.lfoFilterDepth = 5; },
         "Pure sequence.", false},
        {[](AnalogArpModel& x) {
             x.filterEnvDepth = x.glideRate = x.drift = x.lfoFilterDepth = 5;
             x.accent = 5.01;
         },
         "accent", false},
        {[](AnalogArpModel& x) {
             x.filterEnvDepth = x.glideRate = x.drift = x.accent = x.lfoFilterDepth = 0;
             x.resonance = 25;
         },
         "Self-oscillating. The filter sings.", true},
    };
    for (const Row& r : rows) {
        AnalogArpModel fresh;
        r.set(fresh);
        AnalogArpEditor x(fresh, e);
        SCOPED_TRACE(r.subtitle);
        EXPECT_EQ(x.headerSubtitle(), QString(r.subtitle));
        EXPECT_EQ(x.selfOscillating(), r.selfOsc);
    }
}

TEST_F(AnalogEditorTest, StatusPillsAndReadouts)
{
    auto text = [](const std::vector<AnalogArpEditor::Pill>& pills) {
        QStringList out;
        for (const auto& p : pills) out << p.label + " " + p.value;
        return out.join(", ");
    };
    EXPECT_EQ(text(ed.statusPills()), "OSC SAW, CUT 2400, Q 4.0, OCT 1");
    struct Row {
        double cutoff;
        int64_t shape;
        bool latched;
        const char* pills;
    };
    const Row rows[] = {
        {9999, 3, false, "OSC SQR, CUT 9999, Q 4.0, OCT 1"},
        {10000, 7, false, "OSC SQR, CUT 10k, Q 4.0, OCT 1"},
        {15000, 1, true, "OSC SIN, CUT 15k, Q 4.0, OCT 1, LATCH ON"},
        {20000, 2, false, "OSC TRI, CUT 20k, Q 4.0, OCT 1"},
    };
    for (const Row& r : rows) {
        m.cutoff = r.cutoff;
        m.shapeIndex = r.shape;
        m.isLatched = r.latched;
        EXPECT_EQ(text(ed.statusPills()), r.pills);
    }
    EXPECT_EQ(AnalogArpEditor::percentOrOff(0.5), "OFF");
    EXPECT_EQ(AnalogArpEditor::percentOrOff(1), "1%");
    EXPECT_EQ(AnalogArpEditor::percentOrOff(99.9), "99%");
    EXPECT_EQ(AnalogArpEditor::percentText(20.9), "20%");
    EXPECT_EQ(AnalogArpEditor::cutoffText(999), "999 Hz");
    EXPECT_EQ(AnalogArpEditor::cutoffText(2400), "2.4k");
    EXPECT_EQ(AnalogArpEditor::resonanceText(18), "18.0");
    EXPECT_EQ(AnalogArpEditor::resonanceText(18.5), QString("18.5 ") + AnalogArpEditor::kSelfOscWord);
    EXPECT_EQ(AnalogArpEditor::msText(0.1), "0ms");
}

TEST_F(AnalogEditorTest, EachLaneTapWritesItsNextValueAndCallsItsSetterOnce)
{
    struct Row {
        Lane lane;
        const char* setter;
        std::vector<std::string> values; // after each tap from the default
    };
    const Row rows[] = {
        {Lane::accent, "setAnalogArpStepAccent", {"true", "false"}},
        {Lane::tie, "setAnalogArpStepTie", {"true", "false"}},
        {Lane::transpose, "setAnalogArpStepTranspose", {"12", "-12", "0", "12"}},
        {Lane::ratchet, "setAnalogArpStepRatchet", {"2", "3", "4", "1"}},
        {Lane::probability, "setAnalogArpStepProbability", {"75", "50", "25", "100"}},
    };
    for (const Row& r : rows) {
        for (const std::string& v : r.values) {
            ed.tapLane(r.lane, 2);
            EXPECT_EQ(e.take(), Calls{std::string(r.setter) + "(2," + v + ")"});
        }
    }
    // A value only the tools make goes to 0, and 60 % goes to 100.
    m.stepTranspose[4] = 7;
    ed.tapLane(Lane::transpose, 4);
    m.stepProbability[4] = 60;
    ed.tapLane(Lane::probability, 4);
    EXPECT_EQ(e.take(), (Calls{"setAnalogArpStepTranspose(4,0)", "setAnalogArpStepProbability(4,100)"}));
}

TEST_F(AnalogEditorTest, CellsOutOfRangeOrOffIgnoreTaps)
{
    ed.tapStep(11); // beyond the 8 steps
    for (Lane lane : {Lane::accent, Lane::tie, Lane::transpose, Lane::ratchet, Lane::probability})
        ed.tapLane(lane, 11);
    ed.tapLane(Lane::tie, 7); // the last step in range has nothing to tie into
    EXPECT_TRUE(e.take().empty());
    ed.tapStep(2);
    EXPECT_EQ(e.take(), Calls{"setAnalogArpStepEnabled(2,false)"});
    for (Lane lane : {Lane::accent, Lane::tie, Lane::transpose, Lane::ratchet, Lane::probability})
        ed.tapLane(lane, 2);
    EXPECT_TRUE(e.take().empty());
    ed.tapStep(2);
    EXPECT_EQ(e.take(), Calls{"setAnalogArpStepEnabled(2,true)"});
    m.stepCount = 1;
    EXPECT_FALSE(ed.laneEditable(Lane::tie, 0));
    EXPECT_TRUE(ed.laneEditable(Lane::accent, 0));
}

// A fixed pattern: steps as a string of lanes per step, for the tools' table.
struct Steps {
    std::string on, acc, tie;
    std::vector<int64_t> tr, rat, prob;
};

void load(AnalogArpModel& m, const Steps& s)
{
    for (size_t i = 0; i < 16; ++i) {
        m.stepEnabled[i] = s.on[i] == 'x';
        m.stepAccents[i] = s.acc[i] == 'x';
        m.stepTies[i] = s.tie[i] == 'x';
        m.stepTranspose[i] = s.tr[i];
        m.stepRatchets[i] = s.rat[i];
        m.stepProbability[i] = s.prob[i];
    }
}

Steps read(const AnalogArpModel& m)
{
    Steps s;
    for (size_t i = 0; i < 16; ++i) {
        s.on += m.stepEnabled[i] ? 'x' : '.';
        s.acc += m.stepAccents[i] ? 'x' : '.';
        s.tie += m.stepTies[i] ? 'x' : '.';
        s.tr.push_back(m.stepTranspose[i]);
        s.rat.push_back(m.stepRatchets[i]);
        s.prob.push_back(m.stepProbability[i]);
    }
    return s;
}

TEST_F(AnalogEditorTest, PatternToolsOnAFixedPattern)
{
    const Steps start{"xx.x.xx.x.......", "x..x............", ".x...x..x.......",
                      {12, 0, 0, -12, 0, 7, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0},
                      {1, 2, 1, 1, 3, 1, 1, 4, 2, 1, 1, 1, 1, 1, 1, 1},
                      {100, 75, 100, 50, 100, 100, 25, 100, 75, 100, 100, 100, 100, 100, 100, 100}};
    struct Row {
        const char* name;
        void (AnalogArpEditor::*tool)();
        Steps want;
        int64_t stepCount;
        size_t calls;
    };
    const Row rows[] = {
        {"invert", &AnalogArpEditor::invertPattern,
         {"..x.x..xx.......", "................", "........x.......",
          start.tr, start.rat, start.prob},
         8, 8 + 2 * 5},
        {"shift left", &AnalogArpEditor::shiftPatternLeft,
         {"x.x.xx.xx.......", "..x....x........", "x...x...x.......",
          {0, 0, -12, 0, 7, 0, 0, 12, 5, 0, 0, 0, 0, 0, 0, 0},
          {2, 1, 1, 3, 1, 1, 4, 1, 2, 1, 1, 1, 1, 1, 1, 1},
          {75, 100, 50, 100, 100, 25, 100, 100, 75, 100, 100, 100, 100, 100, 100, 100}},
         8, 8 * 6},
        {"shift right", &AnalogArpEditor::shiftPatternRight,
         {".xx.x.xxx.......", ".x..x...........", "..x...x.x.......",
          {0, 12, 0, 0, -12, 0, 7, 0, 5, 0, 0, 0, 0, 0, 0, 0},
          {4, 1, 2, 1, 1, 3, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1},
          {100, 100, 75, 100, 50, 100, 100, 25, 75, 100, 100, 100, 100, 100, 100, 100}},
         8, 8 * 6},
        {"double", &AnalogArpEditor::doublePattern,
         {"xx.x.xx.xx.x.xx.", "x..x....x..x....", ".x...x...x...x..",
          {12, 0, 0, -12, 0, 7, 0, 0, 12, 0, 0, -12, 0, 7, 0, 0},
          {1, 2, 1, 1, 3, 1, 1, 4, 1, 2, 1, 1, 3, 1, 1, 4},
          {100, 75, 100, 50, 100, 100, 25, 100, 100, 75, 100, 50, 100, 100, 25, 100}},
         16, 8 * 6 + 1},
        {"mirror", &AnalogArpEditor::mirrorPattern,
         {".xx.x.xxx.......", "....x..x........", "..x...x.x.......",
          {0, 0, 7, 0, -12, 0, 0, 12, 5, 0, 0, 0, 0, 0, 0, 0},
          {4, 1, 1, 3, 1, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1},
          {100, 25, 100, 100, 50, 100, 75, 100, 75, 100, 100, 100, 100, 100, 100, 100}},
         8, 8 * 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AnalogArpModel x;
        load(x, start);
        x.activeTab = AnalogArpModel::Tab::presets;
        RecordingArpEngine rec;
        AnalogArpEditor tool(x, rec);
        (tool.*r.tool)();
        const Steps got = read(x);
        EXPECT_EQ(got.on, r.want.on);
        EXPECT_EQ(got.acc, r.want.acc);
        EXPECT_EQ(got.tie, r.want.tie);
        EXPECT_EQ(got.tr, r.want.tr);
        EXPECT_EQ(got.rat, r.want.rat);
        EXPECT_EQ(got.prob, r.want.prob);
        EXPECT_EQ(x.stepCount, r.stepCount);
        EXPECT_EQ(rec.calls.size(), r.calls);
        EXPECT_EQ(x.activeTab, AnalogArpModel::Tab::sequence);
    }
}

TEST_F(AnalogEditorTest, ShiftOnOneStepDoesNothingAndClearLeavesSixteenPlainSteps)
{
    m.stepCount = 1;
    m.activeTab = AnalogArpModel::Tab::presets;
    ed.shiftPatternLeft();
    ed.shiftPatternRight();
    EXPECT_TRUE(e.take().empty());
    EXPECT_EQ(m.activeTab, AnalogArpModel::Tab::presets);
    m.stepEnabled[3] = false;
    m.stepRatchets[9] = 3;
    ed.clearPattern();
    EXPECT_EQ(e.take().size(), 96u);
    EXPECT_EQ(read(m).on, std::string(16, 'x'));
    EXPECT_EQ(m.stepRatchets[9], 1);
}

TEST_F(AnalogEditorTest, RandomIsReproducibleWithASeedAndKeepsItsRules)
{
    AnalogArpModel a, b;
    RecordingArpEngine ea, eb;
    AnalogArpEditor ra(a, ea, seeded(42)), rb(b, eb, seeded(42));
    ra.randomizePattern();
    rb.randomizePattern();
    EXPECT_EQ(ea.calls, eb.calls);
    ASSERT_EQ(ea.calls.size(), 16u * 6 + 1);
    EXPECT_EQ(ea.calls.back(), "setAnalogArpStepEnabled(0,true)");
    for (uint64_t seed = 1; seed < 40; ++seed) {
        AnalogArpModel x;
        RecordingArpEngine rx;
        AnalogArpEditor r(x, rx, seeded(seed));
        r.randomizePattern();
        EXPECT_TRUE(x.stepEnabled[0]);
        EXPECT_FALSE(x.stepTies[15]);
        for (size_t i = 0; i < 16; ++i) {
            if (!x.stepEnabled[i] || (i == 0 && !x.stepAccents[0] && x.stepProbability[0] == 100)) continue;
            EXPECT_TRUE(x.stepTranspose[i] == 0 || x.stepTranspose[i] == 12 || x.stepTranspose[i] == -12);
            EXPECT_TRUE(x.stepRatchets[i] >= 1 && x.stepRatchets[i] <= 3);
            EXPECT_TRUE(x.stepProbability[i] == 100 || x.stepProbability[i] == 75 || x.stepProbability[i] == 50);
        }
    }
}

TEST_F(AnalogEditorTest, MutateMakesAQuarterOfTheStepsInChangesWithinTheActiveSteps)
{
    for (int64_t n : {1, 7, 8, 12, 16}) {
        for (uint64_t seed = 1; seed < 30; ++seed) {
            AnalogArpModel x;
            x.stepCount = n;
            RecordingArpEngine rx;
            AnalogArpEditor r(x, rx, seeded(seed));
            r.mutatePattern();
            EXPECT_LE(rx.calls.size(), size_t(std::max<int64_t>(1, n / 4)));
            for (const std::string& c : rx.calls) {
                EXPECT_EQ(c.find("Probability"), std::string::npos);
                const int64_t step = std::stoll(c.substr(c.find('(') + 1));
                EXPECT_LT(step, n);
            }
        }
    }
}

TEST_F(AnalogEditorTest, FactoryPatternsLoadWithTheirSuggestions)
{
    const auto& patterns = EngineState::analogPatterns();
    ASSERT_EQ(patterns.size(), 8u);
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.name);
        m.stepRatchets[3] = 4;
        m.stepProbability[5] = 25;
        e.take();
        ed.loadPattern(p);
        const Calls calls = e.take();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "applyAnalogPattern(" + p.name + ")");
        for (size_t i = 0; i < 16; ++i) {
            EXPECT_EQ(m.stepEnabled[i], i < p.steps.size() && p.steps[i]);
            EXPECT_EQ(m.stepAccents[i], i < p.accents.size() && p.accents[i]);
            EXPECT_EQ(m.stepTies[i], i < p.ties.size() && p.ties[i]);
            EXPECT_EQ(m.stepTranspose[i], i < p.transpose.size() ? p.transpose[i] : 0);
            EXPECT_EQ(m.stepRatchets[i], 1);
            EXPECT_EQ(m.stepProbability[i], 100);
        }
        EXPECT_EQ(m.stepCount, p.stepCount);
        ASSERT_TRUE(p.suggestedTempo && p.suggestedGate && p.suggestedCutoff && p.suggestedResonance);
        EXPECT_EQ(m.tempo, double(*p.suggestedTempo));
        EXPECT_EQ(m.gateLength, double(*p.suggestedGate));
        EXPECT_EQ(m.cutoff, double(*p.suggestedCutoff));
        EXPECT_EQ(m.resonance, double(*p.suggestedResonance));
        EXPECT_NE(std::find(calls.begin(), calls.end(), "setAnalogArpStepCount(" + std::to_string(p.stepCount) + ")"),
                  calls.end());
        // Each changed field goes to the engine once.
        for (const char* setter : {"setAnalogArpGate(", "setAnalogArpFilterCutoff(", "setAnalogArpFilterResonance("})
            EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [setter](const std::string& c) { return c.rfind(setter, 0) == 0; }), 1);
    }
}

TEST_F(AnalogEditorTest, FourMemoriesSaveAndRecallTheLanes)
{
    m.activeTab = AnalogArpModel::Tab::spirit;
    ed.recallPattern(2); // empty: nothing, the tab stays
    EXPECT_TRUE(e.take().empty());
    EXPECT_EQ(m.activeTab, AnalogArpModel::Tab::spirit);
    m.stepEnabled[1] = false;
    m.stepTranspose[0] = 12;
    ed.savePattern(2);
    EXPECT_TRUE(ed.slotFilled(2));
    EXPECT_FALSE(ed.slotFilled(0));
    m.stepRatchets[0] = 4;
    ed.savePattern(2); // the second save replaces the first
    EXPECT_TRUE(e.take().empty());
    EXPECT_EQ(m.activeTab, AnalogArpModel::Tab::spirit);
    ed.clearPattern();
    m.stepCount = 4;
    e.take();
    ed.recallPattern(2);
    EXPECT_EQ(e.take().size(), 96u);
    EXPECT_FALSE(m.stepEnabled[1]);
    EXPECT_EQ(m.stepTranspose[0], 12);
    EXPECT_EQ(m.stepRatchets[0], 4);
    EXPECT_EQ(m.stepCount, 4); // a recall keeps the length
    EXPECT_EQ(m.activeTab, AnalogArpModel::Tab::sequence);
    // A slot with only its pattern reads the other lanes as neutral.
    m.patternMemory[3] = AnalogArpModel::filled(true);
    ed.recallPattern(3);
    EXPECT_EQ(m.stepTranspose[0], 0);
    EXPECT_EQ(m.stepRatchets[0], 1);
}

} // namespace
} // namespace zv::test
