// The demo player driven through time by hand (an injected clock and direct ticks) on a headless
// engine: when steps run, how sweeps interpolate, what ending a run restores, where the steps'
// calls land; and the shape of the built-in library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "InstrumentFixture.h"
#include "state/DemoScript.h"
#include "state/DemoSequence.h"
#include "support/FeatureDoubles.h"

namespace zv::test {
namespace {

using namespace demoscript;

class DemoPlayer : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        s.demoClock = [this] { return now; };
    }
    // Moves the clock to t seconds after the start and runs one tick.
    void tickAt(double t)
    {
        now = start + t;
        s.tickDemo();
    }
    void startAt0(const DemoSequence& seq)
    {
        now = start;
        s.startDemo(seq);
    }
    float cutoffHz() const { return *s.storedDemoParam("filterCutoff") * 20000.0f; }

    double start = 1000.0;
    double now = 0;
};

DemoSequence script(std::vector<DemoStep> steps, double duration = 5)
{
    return DemoSequence{"Test Script", duration, DemoCategory::synth, std::move(steps)};
}

TEST_F(DemoPlayer, StepsRunOnTheFirstTickAtOrAfterTheirTimeInListOrder)
{
    startAt0(script({say(0, "zero"), set(0, "lfoDepth", 0.25f), say(0.5, "half"), set(0.5, "lfoDepth", 0.5f),
                     // Listed after a later step: it waits for that one.
                     say(2, "two"), say(1, "one listed late"), say(2.5, "last")}));
    EXPECT_TRUE(s.demoPlaying.get());
    EXPECT_EQ(s.demoMessage.get(), "Test Script") << "nothing runs inside startDemo";
    EXPECT_EQ(s.demoStepIndex, 0);
    ASSERT_TRUE(s.demoTimer) << "a 60 Hz timer drives the run";
    EXPECT_EQ(s.demoTimer->interval(), 16);

    struct Tick {
        double t;
        const char* message;
        int64_t nextStep;
        float lfoDepth;
    };
    const Tick ticks[] = {
        {0.0167, "zero", 2, 0.25f},
        {0.49, "zero", 2, 0.25f},
        {0.5, "half", 4, 0.5f},
        {1.5, "half", 4, 0.5f}, // the step at 1 s is behind the one at 2 s
        {2.2, "one listed late", 6, 0.5f},
        {4.0, "last", 7, 0.5f},
    };
    for (const Tick& k : ticks) {
        tickAt(k.t);
        EXPECT_EQ(s.demoMessage.get(), k.message) << "at " << k.t;
        EXPECT_EQ(s.demoStepIndex, k.nextStep) << "at " << k.t;
        EXPECT_FLOAT_EQ(*s.storedDemoParam("lfoDepth"), k.lfoDepth) << "at " << k.t;
        EXPECT_NEAR(s.demoProgress.get(), k.t / 5.0, 1e-6);
    }
}

TEST_F(DemoPlayer, SweepsFollowASmoothstepFromTheTickThatStartedThem)
{
    // Created late, on a tick at 0.5 s, though its step is due at 0.25 s.
    startAt0(script({sweep(0.25, "filterCutoff", 0.15f, 0.9f, 2)}));
    tickAt(0.5);
    ASSERT_EQ(s.demoActiveSweeps.size(), 1u);
    EXPECT_DOUBLE_EQ(s.demoActiveSweeps[0].startTime, 0.5);
    EXPECT_DOUBLE_EQ(s.demoActiveSweeps[0].endTime, 2.5);
    EXPECT_NEAR(cutoffHz(), 3000.0f, 3.0f) << "applied at t = 0 on its first tick";

    tickAt(1.0); // t = 0.25, smoothstep 0.15625
    EXPECT_NEAR(cutoffHz(), 5343.75f, 5.0f);
    tickAt(1.5); // t = 0.5
    EXPECT_NEAR(cutoffHz(), 10500.0f, 10.0f);
    tickAt(2.5); // exactly at its end: t = 1
    EXPECT_NEAR(cutoffHz(), 18000.0f, 18.0f);
    EXPECT_EQ(s.demoActiveSweeps.size(), 1u);

    s.setRiroDurevFilterFromCutoff(1234.0f);
    tickAt(2.51);
    EXPECT_TRUE(s.demoActiveSweeps.empty()) << "dropped on the first tick after its end";
    EXPECT_NEAR(cutoffHz(), 1234.0f, 2.0f) << "and not applied again";
}

TEST_F(DemoPlayer, LaterSweepsOnOneKeyWin)
{
    startAt0(script({sweep(0, "lfoDepth", 0, 1, 2), sweep(0, "lfoDepth", 0.5f, 0.5f, 2)}));
    tickAt(1.0);
    EXPECT_FLOAT_EQ(*s.storedDemoParam("lfoDepth"), 0.5f);
}

TEST_F(DemoPlayer, EndingARunSilencesAndClearsEverything)
{
    // By reaching the duration, by stopDemo, and by starting another run.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        startAt0(script({on(0, 60, 100), on(0, 64, 100), sweep(0, "lfoDepth", 0, 1, 10)}, 2));
        tickAt(0.1);
        ASSERT_TRUE(std::any_of(s.riroDurevVoiceNotes.get().begin(), s.riroDurevVoiceNotes.get().end(),
                                [](uint8_t n) { return n != 0; }));
        const QPointer<QTimer> timer = s.demoTimer;
        if (way == 0) {
            tickAt(1.0);
            EXPECT_TRUE(s.demoPlaying.get());
            tickAt(2.0);
        } else if (way == 1) {
            s.stopDemo();
        } else {
            startAt0(script({}, 1));
            EXPECT_TRUE(s.demoPlaying.get());
            EXPECT_EQ(s.demoMessage.get(), "Test Script");
            EXPECT_FLOAT_EQ(s.demoProgress.get(), 0.0f);
            EXPECT_NE(s.demoTimer, timer);
            s.stopDemo();
        }
        EXPECT_FALSE(s.demoPlaying.get());
        EXPECT_EQ(s.demoMessage.get(), "");
        EXPECT_FLOAT_EQ(s.demoProgress.get(), 0.0f);
        EXPECT_EQ(s.demoSequence, nullptr);
        EXPECT_EQ(s.demoStepIndex, 0);
        EXPECT_TRUE(s.demoActiveSweeps.empty());
        EXPECT_FALSE(s.demoTimer);
        for (uint8_t n : s.riroDurevVoiceNotes.get()) EXPECT_EQ(n, 0) << "all notes off";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(timer.isNull()) << "the old timer is gone";
    }
}

TEST_F(DemoPlayer, TheTimerPlaysARunToItsEndByItself)
{
    s.demoClock = EngineState::steadySeconds;
    s.startDemo(script({say(0.05, "started"), say(0.2, "Done")}, 0.3));
    EXPECT_TRUE(waitFor([&] { return s.demoMessage.get() == "started"; }, 5000));
    EXPECT_TRUE(waitFor([&] { return !s.demoPlaying.get(); }, 5000));
    EXPECT_EQ(s.demoMessage.get(), "");
}

TEST_F(DemoPlayer, UnknownKeysChangeNothing)
{
    const auto before = s.riroDurevParams.get();
    s.applyDemoParam("filtercutoff", 0.9f);
    s.applyDemoParam("", 0.9f);
    EXPECT_EQ(s.riroDurevParams.get(), before);
    EXPECT_FALSE(EngineState::knowsDemoParam("filtercutoff"));
    EXPECT_TRUE(EngineState::knowsDemoParam("choirSFGain"));
}

TEST_F(DemoPlayer, StepsReachTheirOperations)
{
    Trace trace;
    s.features().vocal.install(std::make_shared<TracingVocal>(trace));
    s.features().installInstrument(Case::sculptor, std::make_shared<TracingInstrument>(trace, "sculptor"));
    startAt0(script({vowel(0, ChoirVowel::oh), codec(0, 14, 0.4f), dimension(0, 74, 25), set(0, "choirRd", 1.8f),
                     set(0, "choirSFGain", 6), set(0, "choirWavetableBlend", 0.7f),
                     at(0, DemoAction::SculptorParam{9, 800}), say(0, "hello"), activateRiroDurev(0)}));
    tickAt(0.02);
    EXPECT_EQ(trace, (Trace{"vowel 3", "codec 14 0.400000", "dimension 74 25.000000", "rd 1.800000",
                            "singersFormant 3000.000000 15.000000 6.000000", "param sculptor 9 800.000000"}));
    EXPECT_FLOAT_EQ(s.wavetableBlend.get(), 0.7f);
    EXPECT_EQ(s.demoMessage.get(), "hello");
    EXPECT_TRUE(s.riroDurevActive());
}

TEST_F(DemoPlayer, SculptorHarmonicListsReachTheSculptorAsSixteenAmplitudes)
{
    // "Synth to Sculptor" names eight harmonics per set; the setter takes sixteen.
    Trace trace;
    s.features().installInstrument(Case::sculptor, std::make_shared<TracingInstrument>(trace, "sculptor"));
    const DemoSequence& seq = DemoSequence::synthToSculptor();
    std::vector<std::vector<float>> sets;
    for (const DemoStep& step : seq.steps)
        if (auto* h = std::get_if<DemoAction::SculptorHarmonics>(&step.action.kind)) sets.push_back(h->amplitudes);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[2], (std::vector<float>{0.5f, 0, 0.8f, 0, 0.6f, 0, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    ASSERT_TRUE(s.setSculptorHarmonics(sets[0]));
    ASSERT_EQ(trace.size(), 17u);
    EXPECT_EQ(trace[0], "param sculptor 1 1.000000") << "the additive morph";
    EXPECT_EQ(trace[1], "param sculptor 26 1.000000");
    EXPECT_EQ(trace[8], "param sculptor 33 0.150000");
    EXPECT_EQ(trace[16], "param sculptor 41 0.000000");

    trace.clear();
    EXPECT_FALSE(s.setSculptorHarmonics({1, 0.5f})) << "any other length is not taken";
    EXPECT_TRUE(trace.empty());
}

// ---------------------------------------------------------------------------------------------
// The library.

TEST(DemoLibrary, TwentySevenScriptsInPickerOrderWithTheirShape)
{
    struct Row {
        const char* name;
        DemoCategory category;
        double duration;
        std::size_t steps;
    };
    using C = DemoCategory;
    const Row table[] = {
        {"Subtractive Sweep", C::synth, 8, 19},     {"Wave Sculptor", C::synth, 10, 18},
        {"Rhythm Builder", C::synth, 12, 43},       {"Resonance Dive", C::synth, 9, 18},
        {"Detune Drift", C::synth, 10, 19},         {"Pluck Machine", C::synth, 8, 69},
        {"Ambient Wash", C::synth, 15, 29},         {"Fifths Stack", C::synth, 12, 26},
        {"Sub Bass Rumble", C::synth, 10, 28},      {"Synth to Sculptor", C::multiInstrument, 16, 27},
        {"Choir + Synth Layer", C::multiInstrument, 18, 30}, {"Full Track Build", C::multiInstrument, 20, 59},
        {"Vowel Journey", C::vocal, 14, 22},        {"Codec Explorer", C::vocal, 16, 24},
        {"Choir Voice Leading", C::vocal, 16, 41},  {"Singer Construction", C::vocal, 18, 39},
        {"Vocal Range", C::vocal, 14, 32},          {"Cathedral Pad", C::vocal, 20, 35},
        {"Gregorian Chant", C::vocal, 22, 50},      {"Ghost Choir", C::vocal, 18, 39},
        {"Choir as Synth Pad", C::vocal, 16, 48},   {"Breath Cycle", C::vocal, 20, 41},
        {"Overtone Choir", C::vocal, 16, 27},       {"Cluster Cloud", C::vocal, 16, 43},
        {"Whale Song", C::vocal, 24, 41},           {"Didgeridoo", C::vocal, 18, 46},
        {"Unison Swell", C::vocal, 16, 45},
    };
    const auto& all = DemoSequence::allSequences();
    ASSERT_EQ(all.size(), std::size(table));
    EXPECT_EQ(&DemoSequence::allSequences(), &all) << "built once";
    EXPECT_EQ(&DemoSequence::clusterCloud(), &all[23]);
    EXPECT_EQ(DemoSequence::named("Whale Song"), &all[24]);
    EXPECT_EQ(DemoSequence::named("whale song"), nullptr);

    for (std::size_t i = 0; i < all.size(); ++i) {
        const DemoSequence& seq = all[i];
        const Row& row = table[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(seq.name, row.name);
        EXPECT_EQ(seq.category, row.category);
        EXPECT_EQ(seq.duration, row.duration);
        ASSERT_EQ(seq.steps.size(), row.steps);

        // Opens at 0 with a message; ends with "Done" in its last half second after an
        // all-notes-off; every step lies inside the run.
        EXPECT_EQ(seq.steps.front().time, 0.0);
        EXPECT_TRUE(std::holds_alternative<DemoAction::Message>(seq.steps.front().action.kind));
        const auto* done = std::get_if<DemoAction::Message>(&seq.steps.back().action.kind);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->text, "Done");
        EXPECT_GE(seq.steps.back().time, seq.duration - 0.5);
        EXPECT_LT(seq.steps.back().time, seq.duration);
        const auto lastOff = std::find_if(seq.steps.rbegin(), seq.steps.rend(), [](const DemoStep& st) {
            return std::holds_alternative<DemoAction::AllNotesOff>(st.action.kind);
        });
        ASSERT_NE(lastOff, seq.steps.rend());

        int backwards = 0;
        bool fadesGain = false, restoresGain = false;
        for (std::size_t k = 0; k < seq.steps.size(); ++k) {
            const DemoStep& st = seq.steps[k];
            EXPECT_LT(st.time, seq.duration);
            if (k > 0 && st.time < seq.steps[k - 1].time) ++backwards;
            std::string key;
            if (auto* p = std::get_if<DemoAction::ParamSet>(&st.action.kind)) {
                key = p->keyPath;
                if (key == "choirGain" && p->value == 0.8f && fadesGain) restoresGain = true;
            }
            if (auto* p = std::get_if<DemoAction::ParamSweep>(&st.action.kind)) {
                key = p->keyPath;
                if (key == "choirGain" && p->to == 0) fadesGain = true;
                EXPECT_LE(st.time + p->duration, seq.duration + 1e-9) << key;
            }
            if (!key.empty()) {
                EXPECT_TRUE(EngineState::knowsDemoParam(key)) << key;
                if (row.category == C::synth) {
                    EXPECT_FALSE(key.starts_with("choir")) << key;
                }
            }
            if (row.category == C::synth) {
                EXPECT_FALSE(std::holds_alternative<DemoAction::SwitchInstrument>(st.action.kind));
                EXPECT_FALSE(std::holds_alternative<DemoAction::ActivateChoir>(st.action.kind));
            }
            if (auto* h = std::get_if<DemoAction::SculptorHarmonics>(&st.action.kind)) {
                EXPECT_EQ(h->amplitudes.size(), 16u);
            }
        }
        EXPECT_EQ(backwards, row.name == std::string("Cluster Cloud") ? 1 : 0);
        EXPECT_EQ(fadesGain, restoresGain) << "a choir faded out is set back to 0.8";
    }
}

TEST(DemoLibrary, CategoriesByRawValue)
{
    EXPECT_EQ(democategory::fromRaw("Multi-Instrument"), DemoCategory::multiInstrument);
    EXPECT_EQ(democategory::fromRaw("Vocal"), DemoCategory::vocal);
    EXPECT_EQ(democategory::fromRaw("synth"), std::nullopt);
    EXPECT_STREQ(democategory::rawValue(DemoCategory::synth), "Synth");
}

} // namespace
} // namespace zv::test
