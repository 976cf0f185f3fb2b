// The wave-bend instrument on a headless engine with the real callback state, DSP host and
// factory code: the hand-off of the single cycle, the synth table and programs, the play modes,
// the flows, scanning and morphing, and the spectral controllers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "InstrumentFixture.h"
#include "support/Tones.h"

namespace zv::test {
namespace {

using PM = VuzuvedaPlayMode;

std::vector<float> sineCycle(std::size_t n, double harmonic = 1.0, double peak = 1.0)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * harmonic * double(i) / double(n)));
    return w;
}

class WaveBendTest : public InstrumentTest {
protected:
    std::vector<float> published()
    {
        const int64_t n = cb()->vuzuvedaReadableLength();
        std::vector<float> w(static_cast<std::size_t>(n));
        for (int64_t i = 0; i < n; ++i) w[static_cast<std::size_t>(i)] = cb()->vuzuvedaWaveform[i];
        return w;
    }
    double incOf(uint8_t note, double L) { return 440.0 * std::pow(2.0, (note - 69) / 12.0) / (48000.0 / L); }
    int gate(int k) { return cb()->vuzuvedaVoiceGates[k]; }
};

// Dirichlet energy of a cyclic waveform: how rough it is.
double roughness(const std::vector<float>& w)
{
    double e = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double d = double(w[(i + 1) % w.size()]) - w[i];
        e += d * d;
    }
    return e;
}

// ---------------------------------------------------------------------------------------------
// The hand-off.

TEST_F(WaveBendTest, AReaderNeverSeesALengthBeyondTheWrittenSamples)
{
    AudioCallbackState* c = cb();
    std::atomic<bool> done{false};
    std::atomic<int64_t> bad{-1}, reads{0};
    std::thread reader([&] {
        while (!done.load(std::memory_order_acquire)) {
            const int64_t L = c->vuzuvedaReadableLength();
            if (L > 0 && rt::load(c->vuzuvedaWaveform, L - 1) != static_cast<float>(L)) bad = L;
            reads.fetch_add(1, std::memory_order_relaxed);
        }
    });
    // Each cycle is one sample longer than the last, over a buffer that held only shorter ones:
    // sample i is i + 1, so the sample below a length is non-zero only once it is written.
    while (reads.load() == 0) std::this_thread::yield(); // the reader runs before the first publish
    std::vector<float> w;
    for (int64_t n = 1; n <= 4096; ++n) {
        w.push_back(static_cast<float>(n));
        s.setVuzuvedaWaveform(w);
    }
    done = true;
    reader.join();
    EXPECT_EQ(bad.load(), -1) << "a length was seen before its samples";
    EXPECT_GT(reads.load(), 0);
}

TEST_F(WaveBendTest, PublishingKeepsTheFirst4096FiniteSamplesAndIgnoresNothingToPublish)
{
    std::vector<float> big(5000, 0.5f);
    big[3] = std::nanf("");
    s.setVuzuvedaWaveform(big);
    EXPECT_EQ(cb()->vuzuvedaWaveformLength.load(), 4096);
    EXPECT_EQ(cb()->vuzuvedaWaveform[3], 0.0f) << "a non-finite sample is stored as silence";
    EXPECT_EQ(cb()->vuzuvedaWaveform[4095], 0.5f);

    s.setVuzuvedaWaveform(std::vector<float>(10, 0.25f));
    EXPECT_EQ(cb()->vuzuvedaWaveformLength.load(), 10);
    s.setVuzuvedaWaveform({});
    EXPECT_EQ(cb()->vuzuvedaWaveformLength.load(), 10) << "an empty cycle changes nothing";

    EngineState unstarted{48000, 256};
    unstarted.setVuzuvedaWaveform(std::vector<float>(10, 0.25f)); // no callback state: nothing
    EXPECT_EQ(unstarted.vuzuvedaCurrentNote.get(), 0);
}

// ---------------------------------------------------------------------------------------------
// The synth table and programs.

TEST_F(WaveBendTest, TheSynthTableHoldsTheCycleItsWrapSampleAndZeros)
{
    const std::vector<float> w512 = sineCycle(512), w2000 = sineCycle(2000);
    struct Golden {
        const std::vector<float>* w;
        std::size_t index;
        float value;
    } golden[] = {
        {&w512, 0, 0.0f},          {&w512, 128, 1.0f},         {&w512, 384, -1.0f},
        {&w512, 511, w512[511]},   {&w512, 512, 0.0f},         {&w512, 513, 0.0f},
        {&w512, 1024, 0.0f},       {&w2000, 500, 1.0f},        {&w2000, 1023, w2000[1023]},
        {&w2000, 1024, 0.0f},
    };
    for (const Golden& g : golden) {
        const std::vector<float> t = EngineState::vuzuvedaSynthTable(*g.w);
        ASSERT_EQ(t.size(), 1025u);
        EXPECT_NEAR(t[g.index], g.value, 1e-6) << g.w->size() << " samples, index " << g.index;
    }
    std::vector<float> ramp(512);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5f + float(i) / 1024.0f;
    const std::vector<float> t = EngineState::vuzuvedaSynthTable(ramp);
    EXPECT_EQ(t[512], 0.5f) << "the wrap sample repeats sample 0";
    for (std::size_t i = 513; i < 1025; ++i) ASSERT_EQ(t[i], 0.0f) << i;

    s.bakeVuzuvedaSynthTable(ramp);
    const float* region = s.dspHost().delayBuffer + DSPHost::kWaveTableFloat;
    EXPECT_EQ(region[100], ramp[100]);
    EXPECT_EQ(region[512], 0.5f);
    EXPECT_EQ(region[700], 0.0f);
}

TEST_F(WaveBendTest, TheProgramFollowsTheSwitchesRingBeforeFoldBeforeSub)
{
    using P = PFunction;
    struct Row {
        bool ring, fold, sub;
        std::vector<P> stages;
        int env;
        int layerStage;  // stage whose context float 0 holds the layer's setting (-1: none)
        float layerValue;
    } rows[] = {
        {true, true, false, {P::vuzuVedaOscNEON, P::noiseNEON, P::ringModNEON, P::biquadNEON, P::envNEON, P::gainNEON}, 4, 1, 0.4f},
        {false, true, true, {P::vuzuVedaOscNEON, P::waveFoldNEON, P::biquadNEON, P::envNEON, P::gainNEON}, 3, 1, 3.0f},
        {false, false, true, {P::vuzuVedaOscNEON, P::oscBNEON, P::subMixNEON, P::biquadNEON, P::envNEON, P::gainNEON}, 4, 2, 0.6f},
        {false, false, false, {P::vuzuVedaOscNEON, P::biquadNEON, P::envNEON, P::gainNEON}, 2, -1, 0.0f},
    };
    s.vuzuvedaRingModDepth = 0.4f;
    s.vuzuvedaFoldGain = 3.0f;
    s.vuzuvedaSubLevel = 0.6f;
    s.vuzuvedaSynthAttack = 0.0f;
    s.vuzuvedaSynthRelease = 0.0f;
    s.vuzuvedaSynthDecay = 0.5f;
    s.vuzuvedaSynthGain = 0.8f;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "ring " << r.ring << " fold " << r.fold << " sub " << r.sub);
        s.vuzuvedaRingModEnabled = r.ring;
        s.vuzuvedaFoldEnabled = r.fold;
        s.vuzuvedaSubEnabled = r.sub;
        const FactoryProgram p = s.vuzuvedaCurrentProgram();
        ASSERT_EQ(p.stages.size(), r.stages.size());
        for (std::size_t k = 0; k < r.stages.size(); ++k) EXPECT_EQ(p.stages[k].pFunc, r.stages[k]) << k;
        EXPECT_EQ(p.stages[0].context[12], 1024.0f);
        EXPECT_EQ(p.envelopeStageIndex(), r.env);
        const auto& env = p.stages[static_cast<std::size_t>(r.env)].context;
        EXPECT_EQ(env[0], 1.0f) << "attack 0 is instant";
        EXPECT_FLOAT_EQ(env[1], 1.0f / 24000.0f);
        EXPECT_EQ(env[3], 0.0f) << "release 0 holds";
        EXPECT_EQ(p.stages.back().context[0], 0.8f);
        if (r.layerStage >= 0) {
            EXPECT_EQ(p.stages[static_cast<std::size_t>(r.layerStage)].context[0], r.layerValue);
        }
        if (r.ring) {
            for (int l = 0; l < 4; ++l) EXPECT_EQ(p.stages[1].context[l], 0.4f);
            EXPECT_TRUE(p.stages[1].writesToAux);
        }
    }
}

TEST_F(WaveBendTest, SynthModeRunsTheProgramAndItsLanesAndRebuildsInPlace)
{
    s.setVuzuvedaWaveform(sineCycle(1024));
    s.activateVuzuveda();
    s.setVuzuvedaPlayMode(PM::synth);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_EQ(cb()->activeAudioPath.load(), AudioPath::factory);
    EXPECT_EQ(cb()->vuzuvedaPolyMode.load(), 3);
    EXPECT_TRUE(lines.has("[Vuzuveda] Synth mode activated (4 stages)"));
    EXPECT_NEAR(s.dspHost().delayBuffer[DSPHost::kWaveTableFloat + 256], 1.0f, 1e-6) << "the cycle was baked";

    // Notes: increment into the oscillator, gate and velocity into the envelope (stage 2).
    s.routeNoteOn(69, 127, 0);
    EXPECT_FLOAT_EQ(ff(16), 440.0f / 48000.0f);
    EXPECT_EQ(ff(16 + 32 + 4), 1.0f);
    EXPECT_EQ(ff(16 + 32 + 8), 1.0f);
    const std::vector<float> heard = render(4096, 9600);
    EXPECT_GT(amplitudeAt(heard, 440.0, 0, 9600), 0.05) << "the program plays the cycle at the note's pitch";
    EXPECT_LT(amplitudeAt(heard, 466.16, 0, 9600), 0.1 * amplitudeAt(heard, 440.0, 0, 9600));
    s.routeNoteOff(69, 0);
    EXPECT_EQ(ff(16 + 32 + 4), 0.0f);

    // The three switches rebuild the running program; each rebuild names its stage count.
    struct Step {
        bool ring, fold, sub;
        const char* line;
    } steps[] = {{false, true, false, "[Vuzuveda] Pipeline reloaded (5 stages)"},
                 {false, false, true, "[Vuzuveda] Pipeline reloaded (6 stages)"},
                 {false, false, false, "[Vuzuveda] Pipeline reloaded (4 stages)"},
                 {true, false, false, "[Vuzuveda] Pipeline reloaded (6 stages)"}};
    for (const Step& st : steps) {
        s.vuzuvedaSetRingModEnabled(st.ring);
        s.vuzuvedaSetFoldEnabled(st.fold);
        s.vuzuvedaSetSubEnabled(st.sub);
        s.reloadVuzuvedaSynthPipeline();
        EXPECT_TRUE(lines.has(st.line)) << st.line;
    }
    // Live writes land only in the program that has the stage.
    s.vuzuvedaSetFoldEnabled(true);
    s.vuzuvedaSetFoldGain(5.0f);
    EXPECT_NE(fb(128), 5.0f) << "the ring-mod program runs; the fold gain waits";
    s.vuzuvedaSetRingModDepth(0.9f);
    for (int b : {128, 132, 136, 140}) EXPECT_FLOAT_EQ(fb(b), 0.9f);

    s.setVuzuvedaPlayMode(PM::mono);
    EXPECT_FALSE(s.factoryActive.get());
    EXPECT_EQ(cb()->activeAudioPath.load(), AudioPath::waveform);
    EXPECT_TRUE(lines.has("[Vuzuveda] Synth mode deactivated"));
    lines.clear();
    s.reloadVuzuvedaSynthPipeline();
    EXPECT_FALSE(lines.has("Pipeline reloaded")) << "outside synth mode a rebuild is skipped";
}

// ---------------------------------------------------------------------------------------------
// Play modes and notes.

TEST_F(WaveBendTest, ANoteBeforeAnyWaveformDoesNothing)
{
    s.activateVuzuveda();
    for (PM m : {PM::mono, PM::poly, PM::unison}) {
        s.setVuzuvedaPlayMode(m);
        s.routeNoteOn(60, 100, 0);
        EXPECT_FALSE(cb()->vuzuvedaPlaying.load()) << EngineState::vuzuvedaPlayModeLabel(m);
        EXPECT_TRUE(s.vuzuvedaHeldNotes.get().empty());
        EXPECT_EQ(s.vuzuvedaCurrentNote.get(), 0);
    }
}

TEST_F(WaveBendTest, MonoPlaysTheLastHeldKeyAtTheLastLoudnessWithoutAPhaseReset)
{
    s.setVuzuvedaWaveform(sineCycle(1024));
    s.activateVuzuveda();
    s.routeNoteOn(60, 127, 0);
    s.routeNoteOn(64, 64, 0);
    s.routeNoteOn(64, 64, 0);
    EXPECT_EQ(s.vuzuvedaHeldNotes.get(), (std::vector<uint8_t>{60, 64})) << "one entry per key";
    EXPECT_NEAR(cb()->vuzuvedaPhaseIncrement.load(), incOf(64, 1024), 1e-9);
    render(0, 256);
    const double phase = cb()->vuzuvedaPhase.load();
    s.routeNoteOff(64, 0);
    EXPECT_EQ(s.vuzuvedaCurrentNote.get(), 60);
    EXPECT_NEAR(cb()->vuzuvedaPhaseIncrement.load(), incOf(60, 1024), 1e-9);
    EXPECT_FLOAT_EQ(cb()->vuzuvedaVelocity.load(), 64.0f / 127.0f) << "the loudness of the last note";
    EXPECT_EQ(cb()->vuzuvedaPhase.load(), phase);
    s.routeNoteOff(60, 0);
    EXPECT_FALSE(cb()->vuzuvedaPlaying.load());
    EXPECT_EQ(s.vuzuvedaCurrentNote.get(), 0);
}

TEST_F(WaveBendTest, MonoPlaysTheBentCycleAtTheNotesPitch)
{
    // A bent cycle: a sine with its peak pushed late.
    std::vector<float> w(1024);
    for (std::size_t i = 0; i < w.size(); ++i) {
        const double x = double(i) / 1024.0;
        w[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * std::pow(x, 1.4)));
    }
    s.setVuzuvedaWaveform(w);
    s.activateVuzuveda();
    s.routeNoteOn(69, 127, 0);
    const std::vector<float> out = render(256, 9600);
    EXPECT_GT(amplitudeAt(out, 440.0, 0, 9600), 0.3);
    EXPECT_LT(amplitudeAt(out, 415.3, 0, 9600), 0.05) << "a semitone below is not the pitch";
}

TEST_F(WaveBendTest, PolyVoicesTakeTheFreeOrOldestLane)
{
    s.setVuzuvedaWaveform(sineCycle(512));
    s.activateVuzuveda();
    s.setVuzuvedaPlayMode(PM::poly);
    EXPECT_EQ(cb()->vuzuvedaPolyMode.load(), 1);
    for (uint8_t n : {60, 62, 64, 65}) s.routeNoteOn(n, 100, 0);
    EXPECT_EQ(s.vuzuvedaVoiceAge, (std::vector<int64_t>{1, 2, 3, 4}));
    s.routeNoteOn(67, 100, 0);
    EXPECT_EQ(s.vuzuvedaVoiceNotes, (std::vector<uint8_t>{67, 62, 64, 65})) << "the fifth takes the oldest";
    EXPECT_NEAR(cb()->vuzuvedaVoiceIncs[0], incOf(67, 512), 1e-9);
    EXPECT_EQ(cb()->vuzuvedaVoicePhases[0], 0.0);

    s.vuzuvedaAllNotesOff();
    EXPECT_EQ(s.vuzuvedaAgeCounter, 0);
    s.routeNoteOn(60, 100, 0);
    s.routeNoteOn(60, 100, 0);
    EXPECT_EQ(s.vuzuvedaVoiceAge, (std::vector<int64_t>{1, 2, 0, 0})) << "stamps restart from 1";
    s.routeNoteOff(60, 0);
    EXPECT_EQ(gate(0), 0);
    EXPECT_EQ(gate(1), 1) << "one note-off closes only the lower voice";
    EXPECT_TRUE(cb()->vuzuvedaPlaying.load());
    s.routeNoteOff(60, 0);
    EXPECT_FALSE(cb()->vuzuvedaPlaying.load());
}

TEST_F(WaveBendTest, UnisonSpreadsFourLanesAndRestartsThemForTheRemainingKey)
{
    s.setVuzuvedaWaveform(sineCycle(1024));
    s.activateVuzuveda();
    s.setVuzuvedaPlayMode(PM::unison);
    struct Row {
        DetuneSpread spread;
        double cents[4];
    } rows[] = {{DetuneSpread::linear, {-15, -5, 5, 15}},
                {DetuneSpread::exponential, {-20, -2.5, 2.5, 20}},
                {DetuneSpread::parabolic, {-10, -1, 1, 10}}};
    for (const Row& r : rows) {
        s.vuzuvedaDetuneSpread = r.spread;
        s.routeNoteOn(69, 127, 0);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(cb()->vuzuvedaVoiceIncs[k], incOf(69, 1024) * std::pow(2.0, r.cents[k] / 1200.0), 1e-9);
            EXPECT_EQ(gate(k), 1);
        }
        s.routeNoteOff(69, 0);
    }
    s.vuzuvedaDetuneSpread = DetuneSpread::linear;
    s.routeNoteOn(60, 100, 0);
    s.routeNoteOn(64, 100, 0);
    render(0, 256);
    s.routeNoteOff(64, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cb()->vuzuvedaVoicePhases[k], 0.0) << "restarted from phase 0";
    EXPECT_EQ(s.vuzuvedaCurrentNote.get(), 60);
    EXPECT_FLOAT_EQ(cb()->vuzuvedaVoiceVels[0], 100.0f / 127.0f);
}

TEST_F(WaveBendTest, SwitchingModeSilencesFirstAndTheSameModeDoesNothing)
{
    s.setVuzuvedaWaveform(sineCycle(1024));
    s.activateVuzuveda();
    s.setVuzuvedaPlayMode(PM::unison);
    s.routeNoteOn(60, 100, 0);
    lines.clear();
    s.setVuzuvedaPlayMode(PM::unison);
    EXPECT_FALSE(lines.has("[Vuzuveda] Mode"));
    EXPECT_TRUE(cb()->vuzuvedaPlaying.load());
    s.setVuzuvedaPlayMode(PM::mono);
    EXPECT_TRUE(lines.has("[Vuzuveda] Mode → MONO"));
    EXPECT_FALSE(cb()->vuzuvedaPlaying.load());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gate(k), 0);
    EXPECT_TRUE(s.vuzuvedaHeldNotes.get().empty());
    EXPECT_EQ(cb()->vuzuvedaPolyMode.load(), 0);

    s.deactivateVuzuveda();
    EXPECT_EQ(s.instrumentMode.kind, Case::none);
    EXPECT_FALSE(s.vuzuvedaFlowTimer);
    EXPECT_EQ(s.vuzuvedaPlayMode.get(), PM::mono) << "the play mode is kept";
}

// ---------------------------------------------------------------------------------------------
// Flows.

TEST_F(WaveBendTest, CurvatureFlowRelaxesForwardAndSharpensBackward)
{
    // A rough small cycle: a sine with a little of the 40th harmonic.
    std::vector<float> start = sineCycle(256, 1, 0.3);
    const std::vector<float> rough = sineCycle(256, 40, 0.02);
    for (std::size_t i = 0; i < start.size(); ++i) start[i] += rough[i];
    for (float v : {1.0f, -1.0f}) {
        SCOPED_TRACE(v);
        s.setVuzuvedaWaveform(start);
        s.vuzuvedaSetFlowVelocity(v);
        double last = roughness(published());
        for (int tick = 0; tick < 5; ++tick) {
            s.vuzuvedaFlowTick();
            const double e = roughness(published());
            if (v > 0) EXPECT_LT(e, last) << "tick " << tick;
            else EXPECT_GT(e, last) << "tick " << tick;
            last = e;
        }
    }
    s.vuzuvedaSetFlowVelocity(0.0f);
    EXPECT_FALSE(s.vuzuvedaFlowActive.get());
    s.vuzuvedaSetFlowVelocity(2.0f);
    EXPECT_EQ(s.vuzuvedaFlowVelocity.get(), 1.0f);
    EXPECT_TRUE(s.vuzuvedaFlowActive.get());
}

TEST_F(WaveBendTest, CurvatureFlowLeavesWhatItCannotMove)
{
    s.vuzuvedaSetFlowVelocity(1.0f);
    struct Row {
        std::vector<float> w;
        int64_t mode;
        bool moves;
    } rows[] = {{{0.0f, 0.5f, -0.5f}, 0, false},
                {{0.0f, 0.5f, -0.5f, 0.2f}, 0, true},
                {sineCycle(64), 5, false},
                {sineCycle(64), 3, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w.size() << " samples, mode " << r.mode);
        s.vuzuvedaFlowMode = r.mode;
        s.setVuzuvedaWaveform(r.w);
        s.vuzuvedaStepCurvatureFlow();
        EXPECT_EQ(published() != r.w, r.moves);
    }
}

TEST_F(WaveBendTest, MomentumIsBoundedByItsStore)
{
    s.vuzuvedaFlowMode = 0;
    s.vuzuvedaMomentumEnabled = true;
    s.vuzuvedaSetFlowVelocity(1.0f);
    const std::vector<float> w = sineCycle(2048, 3, 0.5);
    s.setVuzuvedaWaveform(w);
    for (int tick = 0; tick < 3; ++tick) s.vuzuvedaStepCurvatureFlow();
    const std::vector<float> out = published();
    ASSERT_EQ(out.size(), 2048u);
    EXPECT_NE(out[500], w[500]) << "inside the store the flow moves";
    for (std::size_t i = 1024; i < 2047; ++i) ASSERT_EQ(out[i], w[i]) << "beyond the store nothing moves: " << i;
    EXPECT_EQ(s.vuzuvedaFlowMomentum.size(), 1024u);
    const float peak = *std::max_element(out.begin(), out.end());
    EXPECT_LE(peak, 1.0f);
}

TEST_F(WaveBendTest, TheSurfaceSwingsAroundItsTargetAndOutputsTheFlowedAnchor)
{
    s.setVuzuvedaWaveform(sineCycle(128, 1, 0.8));
    s.vuzuvedaSetSurfaceAnchorA();
    EXPECT_TRUE(lines.has("[CurvatureFlow] Anchor A set (128 samples)"));
    s.vuzuvedaFlowBaseT = 0.2f;
    s.vuzuvedaFlowTick();
    EXPECT_NEAR(s.vuzuvedaFlowCurrentT, 0.6f, 1e-6) << "4 steps of +0.15";
    EXPECT_EQ(published(), s.vuzuvedaFlowStateA) << "without anchor B the output is the flowed anchor A";
    EXPECT_NE(s.vuzuvedaFlowStateA, s.vuzuvedaFlowAnchor);
    s.vuzuvedaFlowTick();
    EXPECT_NEAR(s.vuzuvedaFlowCurrentT, -0.15f, 1e-6) << "5 steps of -0.15";
    s.vuzuvedaResetSurface();
    EXPECT_EQ(published(), s.vuzuvedaFlowAnchor);
    EXPECT_EQ(s.vuzuvedaFlowCurrentT, 0.0f);
}

TEST_F(WaveBendTest, MorphAtItsEndsIsItsSourcesAndScanCrossfades)
{
    const std::vector<float> a = sineCycle(1024, 1), b = sineCycle(1024, 2);
    s.setVuzuvedaWaveform(a);
    s.vuzuvedaCaptureMorphA();
    s.setVuzuvedaWaveform(b);
    s.vuzuvedaCaptureMorphB();
    // Integrated twice from its second differences, a source comes back in its own shape (up to
    // an offset of one step of its slope at the cycle's start).
    auto correlation = [](const std::vector<float>& x, const std::vector<float>& y) {
        double xy = 0, xx = 0, yy = 0, mx = 0, my = 0;
        for (std::size_t k = 0; k < x.size(); ++k) mx += x[k] / double(x.size()), my += y[k] / double(y.size());
        for (std::size_t k = 0; k < x.size(); ++k) {
            xy += (x[k] - mx) * (y[k] - my);
            xx += (x[k] - mx) * (x[k] - mx);
            yy += (y[k] - my) * (y[k] - my);
        }
        return xy / std::sqrt(xx * yy);
    };
    for (auto [t, src] : {std::pair{0.0f, &a}, std::pair{1.2f, &b}}) {
        s.vuzuvedaUpdateMorphPosition(t);
        const std::vector<float> out = published();
        ASSERT_EQ(out.size(), 1024u);
        EXPECT_GT(correlation(out, *src), 0.999) << "t " << t;
        EXPECT_NEAR(*std::max_element(out.begin(), out.end()), 1.0f, 1e-6);
    }
    EXPECT_EQ(EngineState::curvatureMorphWaveforms(a, b, 0.0f), EngineState::curvatureMorphWaveforms(a, sineCycle(1024, 5), 0.0f))
        << "at 0 the other source does not count";
    EXPECT_EQ(s.vuzuvedaMorphPosition.get(), 1.0f);

    s.vuzuvedaClearScanFrames();
    for (int f = 0; f < 9; ++f) {
        s.setVuzuvedaWaveform(std::vector<float>(64, 0.1f * float(f)));
        s.vuzuvedaCaptureScanFrame();
    }
    EXPECT_EQ(s.vuzuvedaScanFrameCount, 8) << "the ninth capture does nothing";
    s.vuzuvedaScanFrames.resize(4);
    s.vuzuvedaScanFrameCount = 4;
    struct Row {
        float position, stored, sample;
    } rows[] = {{3.25f, 3.0f, 0.3f}, {2.5f, 2.5f, 0.25f}, {-1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.1f}};
    for (const Row& r : rows) {
        s.vuzuvedaUpdateScanPosition(r.position);
        EXPECT_EQ(s.vuzuvedaScanPosition.get(), r.stored);
        EXPECT_NEAR(published()[10], r.sample, 1e-6) << r.position;
    }
    s.vuzuvedaStartMotionPlayback();
    EXPECT_FALSE(s.vuzuvedaMotionPlaying.get()) << "no snapshots: no playback";
}

TEST_F(WaveBendTest, SpectralFlowScalesBandsAndGrowsOrDecaysThem)
{
    s.vuzuvedaSpectralMode = true;
    // Neutral settings return the cycle scaled to peak 1, even and odd lengths alike.
    for (std::size_t n : {std::size_t(64), std::size_t(63)}) {
        std::vector<float> w = sineCycle(n, 1, 0.5);
        const std::vector<float> h = sineCycle(n, 3, 0.2);
        for (std::size_t i = 0; i < n; ++i) w[i] += h[i];
        s.setVuzuvedaWaveform(w);
        s.vuzuvedaFlowTick();
        float peak = 0;
        for (float v : w) peak = std::max(peak, std::fabs(v));
        const std::vector<float> out = published();
        for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(out[i], w[i] / peak, 1e-5) << n << " samples, " << i;
    }
    // A band's gain of 0 removes its bins: at 1024 samples band 1 is bins 65-128.
    const std::vector<float> w64 = sineCycle(1024, 64, 0.5), w65 = sineCycle(1024, 65, 0.5), w129 = sineCycle(1024, 129, 0.5);
    std::vector<float> mix(1024);
    for (std::size_t i = 0; i < mix.size(); ++i) mix[i] = w64[i] + w65[i] + w129[i];
    s.vuzuvedaSpectralAmps.modify([](auto& a) { a[1] = 0.0f; });
    s.setVuzuvedaWaveform(mix);
    s.vuzuvedaFlowTick();
    std::vector<float> out = published();
    auto bin = [](const std::vector<float>& x, double j) {
        double re = 0, im = 0;
        for (std::size_t k = 0; k < x.size(); ++k) {
            re += x[k] * std::cos(2 * std::numbers::pi * j * double(k) / double(x.size()));
            im += x[k] * std::sin(2 * std::numbers::pi * j * double(k) / double(x.size()));
        }
        return std::hypot(re, im);
    };
    EXPECT_LT(bin(out, 65), 1e-3);
    EXPECT_NEAR(bin(out, 64), bin(out, 129), 1e-2);
    EXPECT_GT(bin(out, 64), 100.0);

    // A rate of -1 on the top band decays the top bin by exp(-4 dt) per tick; 0.005 is ignored.
    s.vuzuvedaSpectralAmps = std::vector<float>(8, 1.0f);
    std::vector<float> w16 = sineCycle(16, 1, 0.5);
    for (std::size_t i = 0; i < 16; ++i) w16[i] += (i % 2 ? -0.25f : 0.25f);
    for (float rate : {0.005f, -1.0f}) {
        s.vuzuvedaSpectralFlowRates.modify([&](auto& r) { r[7] = rate; });
        s.setVuzuvedaWaveform(w16);
        s.vuzuvedaFlowTick();
        const double ratio = (bin(published(), 8) / bin(published(), 1)) / (bin(w16, 8) / bin(w16, 1));
        EXPECT_NEAR(ratio, rate < 0 ? std::exp(-4.0 * EngineState::kVuzuvedaFlowDt) : 1.0, 1e-4) << rate;
    }
}

// ---------------------------------------------------------------------------------------------
// Timbre controls and the spectral controllers.

TEST_F(WaveBendTest, SpectralControllersAndMacros)
{
    using Get = std::function<float()>;
    auto amp = [&](std::size_t i) { return Get([&, i] { return s.vuzuvedaSpectralAmps.get()[i]; }); };
    auto rate = [&](std::size_t i) { return Get([&, i] { return s.vuzuvedaSpectralFlowRates.get()[i]; }); };
    struct Row {
        uint8_t cc, value;
        bool taken;
        Get read;
        float want;
    } rows[] = {
        {12, 127, false, nullptr, 0},
        {13, 127, true, amp(0), 1.0f},
        {20, 0, true, amp(7), 0.0f},
        {21, 0, true, rate(0), -1.0f},
        {28, 127, true, rate(7), 1.0f},
        {29, 127, true, [&] { return float(s.vuzuvedaFlowMode.get()); }, 4.0f},
        {29, 0, true, [&] { return float(s.vuzuvedaFlowMode.get()); }, 0.0f},
        {30, 127, true, [&] { return float(s.vuzuvedaMomentumEnabled.get()); }, 1.0f},
        {30, 63, true, [&] { return float(s.vuzuvedaMomentumEnabled.get()); }, 0.0f},
        {31, 127, true, [&] { return s.vuzuvedaFlowFriction.get(); }, 1.0f},
        {32, 127, true, [&] { return s.vuzuvedaFlowBaseS.get(); }, 1.0f},
        {33, 0, true, [&] { return s.vuzuvedaFlowBaseT.get(); }, -1.0f},
        {34, 127, true, [&] { return s.vuzuvedaFlowLFODepth.get(); }, 1.0f},
        {35, 127, true, [&] { return s.vuzuvedaMorphLFODepth.get(); }, 1.0f},
        {36, 127, true, [&] { return s.vuzuvedaFlowVelocitySens.get(); }, 1.0f},
        {36, 127, true, [&] { return s.vuzuvedaSpectralMacros.get()[7]; }, 1.0f},
        {37, 127, false, nullptr, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "CC " << int(r.cc) << " = " << int(r.value));
        EXPECT_EQ(s.routeVuzuvedaSpectralCC(r.cc, r.value), r.taken);
        if (r.read) {
            EXPECT_FLOAT_EQ(r.read(), r.want);
        }
    }
    const auto untouched = s.vuzuvedaSpectralAmps.get();
    s.applySpectralMacro(8, 1.0f);
    EXPECT_EQ(s.vuzuvedaSpectralAmps.get(), untouched);
}

TEST_F(WaveBendTest, TimbreSettersClampAndReachTheBlock)
{
    s.vuzuvedaSetFormantFreqs({30000.0f, 5.0f, 1000.0f});
    s.vuzuvedaSetFormantEnabled(true);
    EXPECT_TRUE(cb()->vuzuvedaFormantEnabled.load());
    const float* c = cb()->vuzuvedaFormantCoeffs;
    auto omegaOf = [&](int k) { return std::acos(-c[5 * k + 3] / 2.0f * (1.0f + c[5 * k])); };
    EXPECT_NEAR(omegaOf(0), 3.0787606f, 1e-3);
    EXPECT_NEAR(omegaOf(1), 20.0f * 6.283185f / 48000.0f, 1e-4);
    EXPECT_EQ(c[5 * 2 + 1], 0.0f);
    EXPECT_FLOAT_EQ(c[5 * 2 + 2], -c[5 * 2]);

    s.vuzuvedaSetFormantFreqs({100.0f, 200.0f});
    EXPECT_EQ(s.vuzuvedaFormantFreqs.get(), (std::vector<float>{30000.0f, 5.0f, 1000.0f}));
    s.vuzuvedaSetFormantFreqs({100.0f, 200.0f, 300.0f, 400.0f});
    EXPECT_EQ(s.vuzuvedaFormantFreqs.get(), (std::vector<float>{100.0f, 200.0f, 300.0f}));

    struct Row {
        std::function<void(float)> set;
        std::function<float()> get;
        float in, want;
    } rows[] = {
        {[&](float v) { s.vuzuvedaSetFoldGain(v); }, [&] { return s.vuzuvedaFoldGain.get(); }, 0.5f, 1.0f},
        {[&](float v) { s.vuzuvedaSetFoldGain(v); }, [&] { return s.vuzuvedaFoldGain.get(); }, 12.0f, 8.0f},
        {[&](float v) { s.vuzuvedaSetSubLevel(v); }, [&] { return s.vuzuvedaSubLevel.get(); }, -1.0f, 0.0f},
        {[&](float v) { s.vuzuvedaSetRingModDepth(v); }, [&] { return s.vuzuvedaRingModDepth.get(); }, 2.0f, 1.0f},
        {[&](float v) { s.vuzuvedaSetDriftAmount(v); }, [&] { return cb()->vuzuvedaDriftAmount.load(); }, 0.7f, 0.7f},
    };
    for (const Row& r : rows) {
        r.set(r.in);
        EXPECT_EQ(r.get(), r.want) << r.in;
    }

    EngineState unstarted{48000, 256};
    unstarted.vuzuvedaSetFormantEnabled(true);
    EXPECT_TRUE(unstarted.vuzuvedaFormantEnabled.get()) << "only the published switch without audio";
}

} // namespace
} // namespace zv::test
