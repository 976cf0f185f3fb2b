// The effect graph of the engine state: modulation routes, the rebuilt graph text and its offsets,
// the text read back into the effects bus, live compilation, and the effects heard from the
// insert slots, the mixer's sliders and the instrument's chain through the render callback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/HostAudioCallback.h"
#include "state/EngineState.h"
#include "support/GraphSource.h"
#include "support/Tones.h"

namespace zv::test {
namespace {

using FI = ForthInstrument;

class EffectGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainEvents();
        useHeadlessHost(s, home);
        s.forthConsoleLog = [this](const std::string& line) { console.push_back(line); };
    }

    // Waits for the bus, then the console lines it sent.
    void settle()
    {
        ASSERT_TRUE(s.effectsBus().waitIdle());
        drainEvents();
    }
    std::vector<std::string> busNodes() { return s.effectsBus().liveNodes(); }
    int linesStartingWith(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& l : console) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    TempHome home;
    EngineState s{48000, 256};
    std::vector<std::string> console;
};

TEST_F(EffectGraph, ModulationRoutesFollowTheirTables)
{
    s.forthInstrument = FI::synth;
    ASSERT_TRUE(s.addModRoute("LFO1", "Cutoff", 0.4f));
    ASSERT_EQ(s.modRouteCount(), 1);
    const auto& r = s.currentModRoutes()[0];
    EXPECT_EQ(r.rate, 2.0f);
    EXPECT_EQ(r.depth, 0.4f);
    EXPECT_EQ(r.shape, 1.0f);
    EXPECT_EQ(r.destIndex, 7) << "base 0: no earlier rebuild, no route yet";
    EXPECT_EQ(r.center, 5000.0f);
    EXPECT_EQ(r.sourceName, "LFO1");
    EXPECT_EQ(s.effectParamOffsets.at("instrument"), 5);

    ASSERT_TRUE(s.addModRoute("mystery", "pan", 1.0f));
    EXPECT_EQ(s.currentModRoutes()[1].destIndex, 5 + 2) << "the layout before the route is added";
    EXPECT_EQ(s.currentModRoutes()[1].rate, 1.0f);
    EXPECT_EQ(s.effectParamOffsets.at("instrument"), 10);
    EXPECT_EQ(s.mapDestToIndex("Something Else"), (std::pair<int64_t, float>{11, 0.5f}));

    for (int i = 2; i < 8; ++i) ASSERT_TRUE(s.addModRoute("lfo-fast", "q", 0.1f));
    EXPECT_FALSE(s.canAddModRoute());
    EXPECT_FALSE(s.addModRoute("lfo2", "gain", 0.5f));
    EXPECT_EQ(s.modRouteCount(), 8);
    EXPECT_EQ(linesStartingWith("[MOD] Maximum 8 routes reached"), 1);
    EXPECT_FALSE(s.removeModRoute(8));
    EXPECT_EQ(s.modRouteCount(), 8);
    EXPECT_TRUE(s.removeModRoute(0));
    EXPECT_EQ(s.currentModRoutes()[0].destName, "pan");
}

TEST_F(EffectGraph, SculptorRoutesAndLFOs)
{
    EXPECT_FALSE(s.addSculptorLFORoute(0, "cutoff", 0.5f)) << "names match exactly";
    EXPECT_FALSE(s.addSculptorLFORoute(4, "Cutoff", 0.5f));
    ASSERT_TRUE(s.addSculptorLFORoute(0, "Cutoff", 0.5f));
    const auto& r = s.currentModRoutes()[0];
    EXPECT_EQ(r.destIndex, 29);
    EXPECT_EQ(r.center, 5000.0f);
    EXPECT_EQ(r.sourceName, "LFO 1");
    EXPECT_EQ(r.rate, 2.0f);
    ASSERT_TRUE(s.addSculptorLFORoute(1, "Gain", 0.2f));
    s.updateSculptorLFO(1, 3.0f, std::nullopt);
    EXPECT_EQ(s.sculptorLFOs.get()[1].rate, 3.0f);
    EXPECT_EQ(s.sculptorLFOs.get()[1].shape, 2.0f);
    EXPECT_EQ(s.currentModRoutes()[1].rate, 3.0f);
    EXPECT_EQ(s.currentModRoutes()[1].shape, 2.0f);
    EXPECT_EQ(s.currentModRoutes()[0].rate, 2.0f) << "LFO 1's route is not LFO 2's";
    s.updateSculptorLFO(7, 9.0f, 9.0f);
    EXPECT_EQ(s.sculptorLFOs.get()[3].rate, 8.0f);
}

// The graph texts exactly as the rebuild writes them, their offsets, and the same text read back
// into the effects bus.
TEST_F(EffectGraph, RebuiltTextsAreReadBackIntoTheBus)
{
    struct Case {
        const char* what;
        std::function<void(EngineState&)> setUp;
        std::string text;
        std::map<std::string, int64_t> offsets;
        std::vector<std::string> bus;
    };
    const std::string mod = "EFX-MOD graph-add ";
    const Case cases[] = {
        {"drums, two routes, the delay on",
         [](EngineState& st) {
             st.modRoutes = {ModRoute{}, ModRoute{}};
             st.forthInstrument = FI::drums;
             st.fxChainEnabled["delay"] = true;
         },
         mod + mod + "EFX-DRUMS graph-add EFX-DELAY graph-add ",
         {{"mod-0", 0}, {"mod-1", 5}, {"instrument", 10}, {"delay", 20}},
         {"delay EFX-DELAY"}},
        {"the sculptor: four LFO nodes, the instrument at 20, the first chain effect at 62",
         [](EngineState& st) {
             st.forthInstrument = FI::sculptor;
             st.fxChainEnabled["reverb"] = true;
             st.fxChainEnabled["pitch-shift"] = true;
         },
         mod + mod + mod + mod +
             "EFX-SCULPT-OSC graph-add EFX-STAGE-P1 graph-add EFX-STAGE-P2 graph-add EFX-STAGE-P3 graph-add "
             "EFX-STAGE-P4 graph-add EFX-STAGE-P5 graph-add EFX-STAGE-P6 graph-add EFX-STAGE-P7 graph-add "
             "EFX-MASTER graph-add EFX-REVERB graph-add EFX-PITCH-SHIFT graph-add ",
         {{"lfo-0", 0}, {"lfo-1", 5}, {"lfo-2", 10}, {"lfo-3", 15}, {"instrument", 20}, {"reverb", 62},
          {"pitch-shift", 65}},
         {"reverb EFX-REVERB", "pitch-shift EFX-PITCH-SHIFT"}},
        {"the synth with the morpher and two insert slots; an enabled slot without an effect adds nothing",
         [](EngineState& st) {
             st.forthInstrument = FI::synth;
             st.fxChainEnabled["morpher"] = true;
             st.setInsertEffect(2, "Compressor");
             st.setInsertEffect(0, "Delay");
             st.fxChainEnabled["insert-3"] = true;
             st.rebuildFullGraph();
         },
         "EFX-SYNTH graph-add EFX-MORPHER graph-add EFX-DELAY graph-add EFX-COMPRESSOR graph-add ",
         {{"instrument", 0}, {"morpher", 10}, {"insert-0", 14}, {"insert-2", 17}},
         {"morpher EFX-MORPHER", "insert-0 EFX-DELAY", "insert-2 EFX-COMPRESSOR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineState st(48000, 256);
        std::vector<std::string> lines;
        st.forthConsoleLog = [&](const std::string& l) { lines.push_back(l); };
        c.setUp(st);
        st.rebuildFullGraph();
        EXPECT_EQ(st.forthGraphSetup, c.text);
        EXPECT_EQ(st.effectParamOffsets, c.offsets);
        EXPECT_EQ(st.graphChainLatencyFrames, 0u);
        ASSERT_TRUE(st.effectsBus().waitIdle());
        EXPECT_EQ(st.effectsBus().liveNodes(), c.bus);
        ASSERT_TRUE(waitFor([&] { return !lines.empty(); }, 5000));
        EXPECT_EQ(lines.back().rfind("Compiled graph in ", 0), 0u) << lines.back();
    }
}

TEST_F(EffectGraph, InstrumentsWithoutAnEffectWordKeepTheTextButTheInsertsPlay)
{
    s.forthInstrument = FI::synth;
    s.rebuildFullGraph();
    const std::string before = s.forthGraphSetup;
    ASSERT_EQ(before, "EFX-SYNTH graph-add ");
    for (FI k : {FI::arcade, FI::voice, FI::wavetable, FI::none}) {
        s.forthInstrument = k;
        s.setInsertEffect(1, "Tremolo");
        EXPECT_EQ(s.forthGraphSetup, before);
        EXPECT_EQ(s.effectParamOffsets.count("insert-1"), 0u);
        settle();
        EXPECT_EQ(busNodes(), std::vector<std::string>{"insert-1 EFX-TREMOLO"});
        s.setInsertEffect(1, std::nullopt);
        settle();
        EXPECT_TRUE(busNodes().empty());
    }
}

TEST_F(EffectGraph, CompiledGraphsPlayAfterTheRebuiltEffects)
{
    s.forthInstrument = FI::synth;
    s.setInsertEffect(0, "Gain Utility");
    const auto ms = s.forthCompileGraph("EFX-BIQUAD graph-add\nEFX-SINE graph-add\nEFX-COMPRESSOR graph-add\n");
    ASSERT_TRUE(ms);
    EXPECT_GE(*ms, 0.0);
    settle();
    EXPECT_EQ(busNodes(),
              (std::vector<std::string>{"insert-0 EFX-GAIN", "program-0 EFX-BIQUAD", "program-2 EFX-COMPRESSOR"}));
    EXPECT_GE(linesStartingWith("Compiled graph in "), 2);

    // An unknown word fails with its line, and the graph before it plays on.
    console.clear();
    EXPECT_FALSE(s.forthCompileGraph("EFX-GAIN graph-add\nEFX-FOO graph-add\n"));
    settle();
    EXPECT_EQ(console, std::vector<std::string>{"Graph compile failed: line 2: unknown word EFX-FOO"});
    EXPECT_EQ(busNodes().size(), 3u);

    // From a worker thread, as the node graph editor calls it: the line arrives on the main thread.
    console.clear();
    std::optional<double> fromWorker;
    std::thread worker([&] { fromWorker = s.forthCompileGraph("EFX-GAIN graph-add\n"); });
    worker.join();
    EXPECT_TRUE(fromWorker);
    ASSERT_TRUE(waitFor([&] { return !console.empty(); }, 5000));
    EXPECT_EQ(console[0].rfind("Compiled graph in ", 0), 0u);
    settle();
    EXPECT_EQ(busNodes(), (std::vector<std::string>{"insert-0 EFX-GAIN", "program-0 EFX-GAIN"}));

    console.clear();
    EXPECT_FALSE(s.forthCompileEmitter("wf-nop"));
    s.forthStart();
    EXPECT_EQ(console, (std::vector<std::string>{"Emitter compile failed: not available (no emitter compiler is built)",
                                                 "Mono engine removed — audio routes through factory DSPHost"}));
}

// ---------------------------------------------------------------------------------------------
// Heard through the render callback of a headless engine.

class EffectsHeard : public EffectGraph {
protected:
    void SetUp() override
    {
        EffectGraph::SetUp();
        ASSERT_TRUE(s.engine->startHeadless());
        cb = s.engine->callbackState.get();
        ASSERT_NE(cb, nullptr);
        ASSERT_EQ(cb->effectsBus.load(), &s.effectsBus()) << "the engine's callback runs the state's bus";
        cb->masterGain = 1.0f;
        cb->smeMasterEQEnabled = false;
        cb->sendReturnA = 0.0f;
        cb->sendReturnB = 0.0f;
        cb->running = true;
    }

    void play(std::vector<float> signal, bool looping = true)
    {
        source = std::move(signal);
        playStereoSource(*s.engine->graphState, source, looping);
    }

    std::vector<float> render(size_t frames)
    {
        std::vector<float> all(frames * 2);
        for (size_t done = 0; done < frames; done += 256)
            hostAudioCallback(nullptr, all.data() + 2 * done, uint32_t(std::min<size_t>(256, frames - done)), 0);
        return all;
    }

    AudioCallbackState* cb = nullptr;
    std::vector<float> source;
};

TEST_F(EffectsHeard, AnInsertLowPassFiltersAndRemovingItRestoresTheInput)
{
    const auto levels = [&] {
        play(stereoTone({{1000, 0.4}, {8000, 0.4}}, 48000));
        const auto y = channelOf(render(14400), 0);
        return std::pair{dB(amplitudeAt(y, 1000, 4800, 9600) / 0.4), dB(amplitudeAt(y, 8000, 4800, 9600) / 0.4)};
    };
    s.setInsertEffect(0, "EQ Parametric");
    ASSERT_TRUE(s.setInsertFilter(0, FilterShape::lowPass, 2000.0f, 0.0f, 0.7071f));
    settle();
    const auto [low, high] = levels();
    EXPECT_NEAR(low, 0.0, 0.5);
    EXPECT_LE(high, -20.0);

    s.setInsertEffect(0, std::nullopt);
    settle();
    const auto [low2, high2] = levels();
    EXPECT_NEAR(low2, 0.0, 0.1);
    EXPECT_NEAR(high2, 0.0, 0.1);
    EXPECT_FALSE(s.setInsertFilter(0, FilterShape::lowPass, 2000.0f, 0.0f, 0.7071f)) << "the slot is empty";
}

TEST_F(EffectsHeard, PanelValuesReachTheRunningEffectWithoutARebuild)
{
    s.setInsertEffect(3, "Gain Utility");
    settle();
    const uint64_t applied = s.effectsBus().appliedCount();
    s.setInsertParam(3, 0, 0.25f);
    play(stereoTone({{1000, 0.4}}, 48000));
    const auto y = channelOf(render(9600), 0);
    EXPECT_NEAR(dB(amplitudeAt(y, 1000, 4800, 4800) / 0.4), dB(0.25), 0.01);
    EXPECT_EQ(s.effectsBus().appliedCount(), applied) << "a value changes through its atomic, not a swap";
}

TEST_F(EffectsHeard, TheInstrumentChainIsHeardInItsOwnOrder)
{
    // The chain stores the delay as [mix, time in samples, feedback].
    s.fxChainEnabled["delay"] = true;
    s.fxChainParams["delay"] = {1.0f, 2400.0f, 0.0f};
    s.forthInstrument = FI::synth;
    s.rebuildFullGraph();
    settle();
    play(stereoImpulse(0.5f, 48000), false);
    const auto y = channelOf(render(4800), 0);
    EXPECT_EQ(y[0], 0.0f);
    EXPECT_NEAR(y[2400], 0.5f, 1e-6f);
    EXPECT_EQ(y[4799], 0.0f) << "feedback 0: one repeat";
}

// Every catalogue effect in a slot, every parameter set from the mixer's sliders at 0, 0.5 and 1:
// the output stays finite and bounded, and the slider reads back where it was put.
TEST_F(EffectsHeard, MixerSliderPositionsKeepEveryEffectBounded)
{
    play(stereoTone({{220, 0.7}, {5000, 0.7}}, 48000));
    for (const std::string& name : EngineState::availableInsertEffectNames()) {
        SCOPED_TRACE(name);
        s.setInsertEffect(0, name);
        settle();
        const auto def = EngineState::insertDef(name);
        for (int64_t i = 0; i < def->paramCount; ++i) {
            for (float position : {0.0f, 0.5f, 1.0f}) {
                s.setInsertParamPosition(0, i, position);
                EXPECT_NEAR(s.insertParamPosition(0, i), position, 1e-4f);
                for (float v : render(512)) {
                    ASSERT_TRUE(std::isfinite(v)) << "param " << i << " at " << position;
                    ASSERT_LE(std::fabs(v), 1.0f) << "param " << i << " at " << position;
                }
            }
        }
    }
    EXPECT_EQ(cb->nanReportCount.load(), 0);
}

} // namespace
} // namespace zv::test
