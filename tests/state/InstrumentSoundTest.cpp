// The instruments heard: each is chosen, played from a MIDI note through the note router and
// rendered by the real render callback; the synth maker's chains and the P-function playground.
#include <bit>
#include <cmath>
#include <functional>
#include <set>

#include "InstrumentFixture.h"
#include "bridge/HostAudioCallback.h"

namespace zv::test {

namespace {

class InstrumentSoundTest : public InstrumentTest {
protected:
    // The left channel of n frames.
    std::vector<float> render(int frames)
    {
        std::vector<float> out(512), left;
        for (int done = 0; done < frames; done += 256) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (int i = 0; i < 256; ++i) left.push_back(out[2 * static_cast<std::size_t>(i)]);
        }
        return left;
    }
    static double rms(const std::vector<float>& x)
    {
        double e = 0;
        for (float v : x) e += double(v) * v;
        return x.empty() ? 0.0 : std::sqrt(e / static_cast<double>(x.size()));
    }
    static bool finiteAndBounded(const std::vector<float>& x)
    {
        return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v) && std::abs(v) <= 4.0f; });
    }
    std::vector<FactoryStage> chain() { return s.dezavOroraChain.get(); }
};

} // namespace

TEST_F(InstrumentSoundTest, EveryInstrumentSoundsFromANoteAndStops)
{
    struct Row {
        const char* name;
        std::function<void()> choose;
    };
    const Row rows[] = {
        {"universal", [&] { s.selectInstrument(FI::universal); }},
        {"wavetable", [&] { s.selectInstrument(FI::wavetable); }},
        {"bullet", [&] { s.activateBullet(); }},
        {"sample player", [&] { s.selectInstrument(FI::arcade); s.arcadeGenerateWaveform(EngineState::ArcadeWaveform::saw); s.arcadeSetPlayMode(1); }},
        {"sculptor", [&] { s.selectInstrument(FI::sculptor); }},
        {"fiber", [&] { s.selectInstrument(FI::fiber); }},
        {"partials", [&] { s.selectInstrument(FI::string); }},
        {"synth maker chain", [&] {
             for (uint8_t p : {5, 6, 7}) s.handleDezavOroraCommand(10, p); // oscillator, envelope, gain
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        r.choose();
        drainEvents();
        render(2048);
        EXPECT_LT(rms(render(2048)), 1e-4) << "silent before the note";
        s.routeNoteOn(57, 110, 0);
        const auto held = render(9600);
        EXPECT_GT(rms(held), 1e-3) << "heard while held";
        EXPECT_TRUE(finiteAndBounded(held));
        s.routeNoteOff(57, 0);
        render(48000); // the longest release
        EXPECT_LT(rms(render(4096)), 1e-4) << "stops after the release";
    }
}

TEST_F(InstrumentSoundTest, EveryDrumGroupIsHeardAndDiesAway)
{
    s.selectInstrument(FI::drums);
    ASSERT_TRUE(s.factoryActive.get());
    render(2048);
    for (uint8_t note : {36, 38, 42}) {
        SCOPED_TRACE(int(note));
        EXPECT_LT(rms(render(2048)), 1e-4);
        s.routeNoteOn(note, 120, 0);
        EXPECT_GT(rms(render(2048)), 1e-3) << "the hit is heard";
        render(24000);
    }
    // Two groups at once: neither silences the other.
    s.routeNoteOn(36, 120, 0);
    const double kick = rms(render(1024));
    render(24000);
    s.routeNoteOn(36, 120, 0);
    s.routeNoteOn(42, 120, 0);
    EXPECT_GT(rms(render(1024)), kick * 0.9);
}

TEST_F(InstrumentSoundTest, FiberAtItsExtremesStaysFiniteAndBounded)
{
    s.fiberParams.modify([](auto& p) {
        if (p.size() > 46) {
            p[2] = 0.999f; // the one-pole coefficient at its top: the cutoff past Nyquist
            p[37] = 40.0f;
            p[43] = 50.0f;
            p[46] = 5000.0f;
        }
    });
    s.selectInstrument(FI::fiber);
    ASSERT_TRUE(s.factoryActive.get());
    s.routeNoteOn(100, 127, 0);
    const auto out = render(24000);
    EXPECT_TRUE(finiteAndBounded(out));
    EXPECT_LE(FactoryProgram::fiberCutoff(0.999f), 0.49f * 48000.0f);
    EXPECT_GE(FactoryProgram::fiberCutoff(NAN), 20.0f);
}

// ---------------------------------------------------------------------------------------------
// The synth maker.

TEST_F(InstrumentSoundTest, SynthMakerCommands)
{
    s.handleDezavOroraCommand(10, 39);
    EXPECT_TRUE(lines.has("[DezavOrora] Invalid PFunction rawValue: 39"));
    EXPECT_TRUE(chain().empty());

    for (int k = 0; k < 14; ++k) s.handleDezavOroraCommand(10, 7);
    s.handleDezavOroraCommand(10, 5); // the fifteenth: selected
    ASSERT_EQ(chain().size(), 15u);
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 14);
    EXPECT_EQ(chain()[14], EngineState::defaultStage(PFunction::oscillator));
    EXPECT_EQ(s.instrumentMode.kind, Case::custom);
    s.handleDezavOroraCommand(10, 7);
    EXPECT_TRUE(lines.has("[DezavOrora] Chain full (15 stages max)"));
    EXPECT_EQ(chain().size(), 15u);

    s.handleDezavOroraCommand(14, 0); // move up at the top: nothing
    s.handleDezavOroraCommand(15, 14); // move down at the bottom: nothing
    EXPECT_EQ(chain()[14].pFunc, PFunction::oscillator);
    s.handleDezavOroraCommand(14, 14);
    EXPECT_EQ(chain()[13].pFunc, PFunction::oscillator);
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 13);
    s.handleDezavOroraCommand(15, 13);
    EXPECT_EQ(chain()[14].pFunc, PFunction::oscillator);
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 14);

    s.handleDezavOroraCommand(12, 3);
    EXPECT_TRUE(chain()[3].writesToAux);
    s.handleDezavOroraCommand(12, 30); // outside: nothing
    s.handleDezavOroraCommand(11, 30);
    EXPECT_EQ(chain().size(), 15u);
    s.handleDezavOroraCommand(11, 14);
    EXPECT_EQ(chain().size(), 14u);
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 13);
    s.handleDezavOroraCommand(99, 1); // unknown command
    EXPECT_EQ(chain().size(), 14u);

    // A chain without an envelope: note control's envelope slot is 14, the line says -1.
    s.handleDezavOroraCommand(13, 12);
    EXPECT_TRUE(lines.has("[DezavOrora] Activated 2-stage program osc=-1 env=-1"));
    EXPECT_EQ(s.dspHost().readFactoryUInt32(3084), 64u * 14u);
    // The last stage removed: the custom mode ends.
    s.handleDezavOroraCommand(11, 1);
    s.handleDezavOroraCommand(11, 0);
    EXPECT_TRUE(chain().empty());
    EXPECT_NE(s.instrumentMode.kind, Case::custom);
    EXPECT_EQ(s.dezavOroraSelectedStage.get(), 0);
}

TEST_F(InstrumentSoundTest, SelfRunningSourcesTakeNoOscillatorNoteControl)
{
    s.handleDezavOroraCommand(10, 5);
    s.handleDezavOroraCommand(10, 23);
    s.handleDezavOroraCommand(10, 6);
    EXPECT_TRUE(lines.has("[DezavOrora] Activated 3-stage program osc=-1 env=2"));
    s.handleDezavOroraCommand(11, 1);
    EXPECT_TRUE(lines.has("[DezavOrora] Activated 2-stage program osc=0 env=1"));
}

TEST_F(InstrumentSoundTest, NoteAmplitudesGoToTheChainsSources)
{
    s.dezavOroraChain = std::vector<FactoryStage>{EngineState::defaultStage(PFunction::gain),
                                                  EngineState::defaultStage(PFunction::oscillator),
                                                  EngineState::defaultStage(PFunction::triangle)};
    s.rebuildAndActivateChain();
    s.restoreCustomChainOscillators(0.8f);
    EXPECT_FLOAT_EQ(ff(16), 0.4f);
    EXPECT_FLOAT_EQ(ff(33), 0.8f);
    EXPECT_FLOAT_EQ(ff(35), -0.4f);
    EXPECT_FLOAT_EQ(ff(49), -0.8f);
    EXPECT_FLOAT_EQ(ff(51), 0.4f);
    EXPECT_EQ(chain()[2].context[1], -0.0f) << "the stored chain is unchanged";
    s.silenceCustomChainOscillators();
    for (int k : {16, 33, 35, 49, 51}) EXPECT_EQ(ff(k), 0.0f) << k;

    s.writeCustomStageParam(1, 0, 220.0f);
    EXPECT_EQ(ff(32), 220.0f);
    EXPECT_EQ(chain()[1].context[0], 220.0f);
    s.writeCustomStageParam(15, 0, 1.0f); // outside the block's stages
    s.writeCustomStageParam(1, 16, 1.0f);
    EXPECT_EQ(ff(16 + 16 * 15), 0.0f);

    s.updateCustomBiquad(0, 1000.0f, 0.05f); // resonance below 0.1: alpha over 0.2
    const float w = 1000.0f * 6.283185f / 48000.0f, alpha = std::sin(w) / 0.2f;
    EXPECT_NEAR(ff(16), (1 - std::cos(w)) / 2 / (1 + alpha), 1e-6);
    EXPECT_NEAR(ff(20), (1 - alpha) / (1 + alpha), 1e-6);
}

TEST_F(InstrumentSoundTest, EveryPresetFitsAndPlays)
{
    for (int64_t i = -1; i <= EngineState::kDezavOroraPresetCount; ++i) {
        SCOPED_TRACE(i);
        const auto stages = EngineState::dezavOroraPreset(i);
        ASSERT_FALSE(stages.empty());
        ASSERT_LE(stages.size(), FactoryProgram::kMaxStages);
        if (i < 1 || i > 30) {
            EXPECT_EQ(stages, FactoryProgram::basicSynth(440, 5000, 0.5f).stages);
            continue;
        }
        s.handleDezavOroraCommand(13, static_cast<uint8_t>(i));
        ASSERT_TRUE(s.factoryActive.get());
        EXPECT_EQ(s.instrumentMode.program().stages, stages);
        s.routeNoteOn(60, 120, 0);
        const auto out = render(9600);
        // The echo and distortion presets are effects with no source of their own; the voices
        // are quiet (a sine through narrow formant filters), but every source is heard.
        if (std::any_of(stages.begin(), stages.end(), [](const FactoryStage& st) { return pfunction::isGenerator(st.pFunc); })) {
            EXPECT_GT(rms(out), 1e-6);
        }
        EXPECT_TRUE(finiteAndBounded(out));
        s.routeNoteOff(60, 0);
    }
}

TEST_F(InstrumentSoundTest, MutatedAndRandomChainsKeepTheirRanges)
{
    const auto basic = EngineState::dezavOroraPreset(1);
    for (int n = 0; n < 50; ++n) {
        const auto m = EngineState::mutateChain(basic, 0.25f);
        ASSERT_EQ(m.size(), basic.size());
        for (std::size_t k = 0; k < m.size(); ++k) {
            EXPECT_EQ(m[k].pFunc, basic[k].pFunc);
            EXPECT_EQ(m[k].writesToAux, basic[k].writesToAux);
            for (std::size_t j = 0; j < 16; ++j) {
                const float c = basic[k].context[j];
                if (c == 0.0f) {
                    EXPECT_EQ(m[k].context[j], 0.0f);
                }
                else EXPECT_LE(std::abs(m[k].context[j] - c), std::abs(c) * 0.25f * 1.0001f);
            }
        }
    }
    EXPECT_EQ(EngineState::mutateChain(basic, -1.0f), basic) << "a negative intensity changes nothing";

    using P = PFunction;
    const std::set<P> sources{P::oscillator, P::squarePulse, P::triangle, P::recurrence, P::noise, P::additive};
    for (int n = 0; n < 200; ++n) {
        const auto c = EngineState::randomChain();
        ASSERT_GE(c.size(), 3u);
        ASSERT_LE(c.size(), 8u);
        EXPECT_TRUE(sources.count(c.front().pFunc));
        EXPECT_EQ(c.back().pFunc, P::gain);
        EXPECT_GE(c.back().context[0], 0.15f);
        EXPECT_LE(c.back().context[0], 0.5f);
        std::set<P> processors;
        for (std::size_t k = 1; k < c.size(); ++k) {
            const FactoryStage& st = c[k];
            switch (st.pFunc) {
            case P::arithmetic: case P::waveshaper: case P::biquad: case P::delay: case P::signalMultiply:
            case P::slewLimiter:
                EXPECT_TRUE(processors.insert(st.pFunc).second) << "a processor repeats";
                break;
            default: break;
            }
            if (st.pFunc == P::delay) {
                EXPECT_GE(st.context[0], 480.0f);
                EXPECT_LE(st.context[0], 24000.0f);
                EXPECT_LE(st.context[1], 0.85f);
            }
            if (st.pFunc == P::waveshaper) {
                EXPECT_GE(st.context[0], 1.2f);
            }
            if (st.pFunc == P::modRouter) {
                const uint32_t target = std::bit_cast<uint32_t>(st.context[0]);
                EXPECT_EQ(target % 64, 0u);
                EXPECT_LT(target, 64u + 64u * k);
            }
            if (st.pFunc == P::envelope) {
                EXPECT_EQ(st.context[4], 1.0f);
            }
        }
        EXPECT_GE(processors.size(), 1u);
        EXPECT_LE(processors.size(), 3u);
    }
}

// ---------------------------------------------------------------------------------------------
// The playground.

TEST_F(InstrumentSoundTest, PlaygroundCategoriesAndPrograms)
{
    using P = PFunction;
    using C = EngineState::PlaygroundCategory;
    EXPECT_EQ(EngineState::playgroundCategory(P::glottalSourceNEON), C::generator);
    EXPECT_EQ(EngineState::playgroundCategory(P::sine), C::processor);
    EXPECT_EQ(EngineState::playgroundCategory(P::envNEON), C::shaper);
    EXPECT_EQ(EngineState::playgroundCategory(P::modRouter), C::processor);
    int generators = 0, shapers = 0;
    for (P f : pfunction::allCases()) {
        generators += EngineState::playgroundCategory(f) == C::generator;
        shapers += EngineState::playgroundCategory(f) == C::shaper;
    }
    EXPECT_EQ(generators, 20);
    EXPECT_EQ(shapers, 2);

    struct Row {
        P f;
        std::vector<P> program;
        int64_t tested;
    };
    const Row rows[] = {
        {P::oscillator, {P::oscillator, P::envNEON, P::gainNEON}, 0},
        {P::envNEON, {P::oscNEON, P::envNEON, P::gainNEON}, 1},
        {P::biquad, {P::oscNEON, P::biquad, P::envNEON, P::gainNEON}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(pfunction::name(r.f));
        s.activatePlayground(r.f);
        std::vector<P> got;
        for (const auto& st : s.instrumentMode.program().stages) got.push_back(st.pFunc);
        EXPECT_EQ(got, r.program);
        EXPECT_EQ(s.playgroundStageIndex.get(), r.tested);
        EXPECT_EQ(s.playgroundSelectedPFunc.get(), r.f);
        const auto d = EngineState::defaultStage(r.f).context;
        EXPECT_EQ(s.playgroundParamValues.get(), std::vector<float>(d.begin(), d.end()));
    }

    // A processor behind the test oscillator is heard from a note.
    s.activatePlayground(P::biquad);
    s.routeNoteOn(57, 120, 0);
    EXPECT_GT(rms(render(9600)), 1e-3);
    s.routeNoteOff(57, 0);

    // The user's setting survives a change of test signal; a generator has none to change.
    s.updatePlaygroundParam(2, 0.3f);
    EXPECT_EQ(ff(16 + 16 + 2), 0.3f);
    s.updatePlaygroundParam(16, 9.0f); // outside the stage's context
    s.changePlaygroundTestSignal(P::triangle);
    EXPECT_EQ(s.instrumentMode.program().stages[0].pFunc, P::triangle);
    EXPECT_EQ(s.instrumentMode.program().stages[1].context[2], 0.3f);
    EXPECT_EQ(s.playgroundStageIndex.get(), 1);
    s.activatePlayground(P::oscillator);
    const auto before = s.instrumentMode.program();
    s.changePlaygroundTestSignal(P::triangle);
    EXPECT_EQ(s.instrumentMode.program(), before);
}

TEST_F(InstrumentSoundTest, InstrumentEdgeCases)
{
    // The bullet keeps at most 4096 samples.
    s.activateBullet();
    s.setBulletWaveform(std::vector<float>(5000, 0.25f));
    EXPECT_EQ(cb()->bulletWaveformLength.load(), 4096);

    // The sculptor: last-note priority, and pads of the tenth channel choose the wave.
    s.selectInstrument(FI::sculptor);
    s.routeNoteOn(60, 100, 0);
    s.routeNoteOn(64, 100, 0);
    s.routeNoteOff(64, 0);
    EXPECT_EQ(s.sculptorLastNote.get(), 60);
    EXPECT_EQ(s.sculptorHeldNotes.get(), std::vector<uint8_t>{60});
    for (int pad : {0, 7, 15}) {
        s.sculptorNoteOn(static_cast<uint8_t>(36 + pad), 100, 9);
        EXPECT_EQ(s.sculptorLayerAName.get(), std::string(EngineState::sculptorWavePresetOrder()[pad]));
    }
    EXPECT_EQ(s.sculptorHeldNotes.get(), std::vector<uint8_t>{60}) << "a pad is not a note";

    // The sample player's slices.
    s.arcadeAutoSlice(4);
    EXPECT_EQ(s.arcadeSliceBoundaries.get(), (std::vector<float>{0.25f, 0.5f, 0.75f}));
    s.arcadeAutoSlice(0);
    EXPECT_EQ(s.arcadeSliceBoundaries.get().size(), 3u);
}

} // namespace zv::test
