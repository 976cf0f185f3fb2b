// The polyphonic synthesizer: setter units, activation values, lane allocation with unison
// fill, the universal/wavetable lane path and the baked wave-bend table.
#include <cmath>

#include "InstrumentFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

class PolySynthTest : public InstrumentTest {
protected:
    // The synth mode without a program: every setter and lane write still reaches the block.
    void enterSynth()
    {
        enterMode(Case::synth);
        s.riroDurevVoiceNotes = std::vector<uint8_t>(6, 0);
        s.riroDurevVoiceAge = std::vector<int64_t>(6, 0);
        s.riroDurevUnisonFill = std::vector<bool>(4, false);
    }
    const std::vector<uint8_t>& notes() { return s.riroDurevVoiceNotes.get(); }
    const std::vector<bool>& fills() { return s.riroDurevUnisonFill.get(); }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
};

double hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

} // namespace

TEST_F(PolySynthTest, SettersConvertToEngineUnits)
{
    enterSynth();
    const auto q = [](double r) { return 0.5 * std::pow(10.0, r); };
    struct Row {
        const char* what;
        std::function<void()> set;
        int index;
        double stored;
        std::function<double()> pushed; // what reached the program or callback state
        double expectPushed;
    };
    auto cbv = [this](auto& field) { return [&field] { return double(field.load()); }; };
    const Row rows[] = {
        {"cutoff 5 Hz", [&] { s.setRiroDurevFilterFromCutoff(5); }, 2, 1 - std::exp(-2 * M_PI * 20 / 48000.0),
         cbv(cb()->psBaseCutoff), 20},
        {"cutoff 30 kHz", [&] { s.setRiroDurevFilterFromCutoff(30000); }, 2,
         1 - std::exp(-2 * M_PI * 20000 / 48000.0), cbv(cb()->psBaseCutoff), 20000},
        {"resonance 2", [&] { s.setRiroDurevResonance(2); }, 4, 0.95, cbv(cb()->psResonanceQ), q(0.95)},
        {"resonance -1", [&] { s.setRiroDurevResonance(-1); }, 4, 0, cbv(cb()->psResonanceQ), 0.5},
        {"attack 0.5 s", [&] { s.setRiroDurevADSR(0.5f, 0.1f, 0.6f, 0.2f); }, 5, 1 / 24000.0,
         [&] { return double(ff(112)); }, 1 / 24000.0},
        {"attack 0 s", [&] { s.setRiroDurevADSR(0, 0.1f, 0.6f, 0.2f); }, 5, 1.0, [&] { return double(ff(112)); }, 1.0},
        {"release 0.2 s", [&] { s.setRiroDurevADSR(0.5f, 0.1f, 0.6f, 0.2f); }, 8, 1 / 9600.0,
         [&] { return double(ff(115)); }, 1 / 9600.0},
        {"sustain", [&] { s.setRiroDurevADSR(0.5f, 0.1f, 0.6f, 0.2f); }, 7, 0.6, [&] { return double(ff(114)); }, 0.6},
        {"filter attack 1 s", [&] { s.setRiroDurevFilterADSR(1, 2, 0.3f, 4); }, 34, 1 / 48000.0,
         cbv(cb()->psFilterEnvAtkRate), 1 / 48000.0},
        {"filter release 4 s", [&] { s.setRiroDurevFilterADSR(1, 2, 0.3f, 4); }, 37, 1 / 192000.0,
         cbv(cb()->psFilterEnvRelRate), 1 / 192000.0},
        {"glide 0.1 s", [&] { s.setRiroDurevGlideRate(0.1f); }, 38, std::exp(-1 / 4800.0), cbv(cb()->psGlideCoeff),
         std::exp(-1 / 4800.0)},
        {"glide 0", [&] { s.setRiroDurevGlideRate(0.0005f); }, 38, 0, cbv(cb()->psGlideCoeff), 0},
        {"LFO 5 Hz", [&] { s.setRiroDurevLFORate(5); }, 31, 5 / 48000.0, cbv(cb()->psLFOInc), 5 / 48000.0},
        {"LFO depth", [&] { s.setRiroDurevLFODepth(0.4f); }, 32, 0.4, cbv(cb()->psLFODepth), 0.4},
        {"filter env amount", [&] { s.setRiroDurevFilterEnvAmount(0.2f); }, 33, 0.2, cbv(cb()->psFilterEnvAmount), 0.2},
        {"osc B +7", [&] { s.setRiroDurevOscBSemitone(7); }, 39, std::pow(2.0, 7 / 12.0), [] { return 0.0; }, 0},
        {"osc B level", [&] { s.setRiroDurevOscBLevel(0.45f); }, 28, 0.45, [&] { return double(ff(48)); }, 0.45},
        {"sub level", [&] { s.setRiroDurevSubLevel(0.6f); }, 29, 0.6, [&] { return double(ff(80)); }, 0.6},
        {"sub -1 octave", [&] { s.setRiroDurevSubOctave(-1); }, 30, 0.5, [] { return 0.0; }, 0},
        {"sub -2 octaves", [&] { s.setRiroDurevSubOctave(-2); }, 30, 0.25, [] { return 0.0; }, 0},
        {"gain", [&] { s.setRiroDurevParam(9, 0.9f); }, 9, 0.9, [&] { return double(ff(128)); }, 0.3},
    };
    for (const auto& r : rows) {
        r.set();
        EXPECT_NEAR(p(r.index), r.stored, std::abs(r.stored) * 1e-4 + 1e-7) << r.what;
        EXPECT_NEAR(r.pushed(), r.expectPushed, std::abs(r.expectPushed) * 1e-5 + 1e-9) << r.what;
    }
    // The cutoff setter always uses q 0.707; the resonance setter the stored cutoff.
    s.setRiroDurevFilterFromCutoff(1000);
    s.setRiroDurevResonance(0.5f);
    const double w = 2 * M_PI * 1000 / 48000.0, a = std::sin(w) / (2 * q(0.5));
    EXPECT_NEAR(ff(96), (1 - std::cos(w)) / 2 / (1 + a), 2e-6);
    EXPECT_NEAR(ff(100), (1 - a) / (1 + a), 1e-5);
    EXPECT_TRUE(cb()->psGlideActive.load() == false);
    s.setRiroDurevGlideRate(0.1f);
    EXPECT_TRUE(cb()->psGlideActive.load());

    // Outside the synth modes only the block changes.
    enterMode(Case::drums);
    s.dspHost().writeExtParamFloat(4 * 128, 0.5f);
    s.setRiroDurevParam(9, 0.3f);
    EXPECT_FLOAT_EQ(p(9), 0.3f);
    EXPECT_EQ(ff(128), 0.5f);
    s.setRiroDurevParam(184, 1.0f);
    s.setRiroDurevParam(-1, 1.0f);
    EXPECT_EQ(s.riroDurevParams.get().size(), 184u);
}

TEST_F(PolySynthTest, ActivationPrimesTheProgramFromTheBlock)
{
    s.activateRiroDurev();
    ASSERT_EQ(s.instrumentMode.kind, Case::synth);
    ASSERT_TRUE(s.factoryActive.get()) << "the poly program did not start (factory code for P20-P30?)";
    EXPECT_EQ(s.forthInstrument, FI::synth);
    EXPECT_FLOAT_EQ(ff(112), 0.0002f);
    EXPECT_FLOAT_EQ(ff(113), 0.00005f);
    EXPECT_FLOAT_EQ(ff(114), 0.9f);
    EXPECT_FLOAT_EQ(ff(115), 0.00003f);
    EXPECT_FLOAT_EQ(ff(128), 0.8f / 3.0f);
    EXPECT_FLOAT_EQ(ff(129), 1.0f);
    EXPECT_FLOAT_EQ(ff(16 + 12), 1024.0f) << "oscillator A's table size";
    EXPECT_TRUE(cb()->psModActive.load());
    EXPECT_EQ(s.instrumentMode.program().stages[1].writesToAux, true);
    EXPECT_TRUE(lines.has("[RiroDurev] NEON factory activated — 4 voices via P30 VuzuVedaOscNEON"));

    // A stored attack rate of 0 means 10 ms at the next activation.
    s.deactivateRiroDurev();
    EXPECT_EQ(s.instrumentMode.kind, Case::none);
    EXPECT_FALSE(s.riroDurevUsingBentPipeline.get());
    s.riroDurevParams.modify([](auto& v) { v[5] = 0; });
    s.activateRiroDurev();
    EXPECT_FLOAT_EQ(s.instrumentMode.program().stages[6].context[0], 1.0f / 480.0f);
}

TEST_F(PolySynthTest, LanesFillWithUnisonThenStealByAge)
{
    enterSynth();
    s.riroDurevNoteOn(60, 127);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{60, 60, 60, 60, 0, 0}));
    EXPECT_EQ(fills(), (std::vector<bool>{false, true, true, true}));
    const double detunes[4] = {-3.75, -1.25, 1.25, 3.75};
    for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(ff(16 + l) * 48000.0, hz(60) * std::pow(2.0, detunes[l] / 1200.0), 1e-3) << l;
        EXPECT_EQ(ff(116 + l), 1.0f);
        EXPECT_FLOAT_EQ(ff(120 + l), 1.0f) << "copies take the held note's velocity";
    }
    EXPECT_EQ(cb()->psFilterEnvStage.load(), 1);

    // A second note takes the first unison copy; the free copies share the sources in turn.
    cb()->psFilterEnvStage = 2;
    s.riroDurevNoteOn(64, 64);
    EXPECT_EQ(notes()[1], 64);
    EXPECT_EQ(fills(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(cb()->psFilterEnvStage.load(), 2) << "legato keeps the filter envelope";
    s.riroDurevNoteOn(67, 100);
    s.riroDurevNoteOn(71, 100);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{60, 64, 67, 71, 0, 0}));
    EXPECT_EQ(cb()->psKeyTrackNote.load(), 60);

    // Four real notes: the oldest lane is stolen.
    s.riroDurevNoteOn(72, 100);
    EXPECT_EQ(notes()[0], 72);
    EXPECT_EQ(s.allocateRiroDurevVoice(), 1);
    // Equal ages go to the lower lane.
    s.riroDurevVoiceAge = std::vector<int64_t>{9, 3, 3, 9, 0, 0};
    EXPECT_EQ(s.allocateRiroDurevVoice(), 1);

    // Releasing refills the freed lane with a copy of a held note; the last release ends the
    // filter envelope.
    s.riroDurevNoteOff(64);
    EXPECT_TRUE(fills()[1]);
    EXPECT_EQ(ff(116 + 1), 1.0f);
    for (uint8_t n : {72, 67, 71}) s.riroDurevNoteOff(n);
    EXPECT_EQ(notes(), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0}));
    for (int l = 0; l < 4; ++l) EXPECT_EQ(ff(116 + l), 0.0f);
    EXPECT_EQ(cb()->psFilterEnvStage.load(), 4);
    EXPECT_EQ(cb()->psKeyTrackNote.load(), 60);
}

TEST_F(PolySynthTest, RestrikeAndVoiceLimit)
{
    enterSynth();
    s.riroDurevNoteOn(60, 100);
    const int64_t age = s.riroDurevAgeCounter.get();
    s.riroDurevNoteOn(60, 50);
    EXPECT_EQ(notes()[0], 60);
    EXPECT_EQ(s.riroDurevVoiceAge.get()[0], age + 1);
    EXPECT_NEAR(ff(120), 50.0f / 127.0f, 1e-6);

    s.riroDurevMaxVoices = 2;
    s.riroDurevNoteOn(62, 100);
    s.riroDurevNoteOn(64, 100);
    EXPECT_EQ(notes()[0], 64) << "lanes 0 and 1 only";
    EXPECT_EQ(notes()[1], 62);
    EXPECT_TRUE(fills()[2] && fills()[3]) << "unison still fills all four";
    const double spread = (0 - 0.5) / 2.0 * 10.0 / 1200.0;
    EXPECT_NEAR(ff(16) * 48000.0, hz(64) * std::pow(2.0, spread), 1e-3);

    // Oscillator B and the sub are left alone while their ratios are 0.
    s.riroDurevParams.modify([](auto& v) {
        v[39] = 0;
        v[30] = 0;
    });
    s.dspHost().writeExtParamFloat(4 * 33, 0.125f);
    s.dspHost().writeExtParamFloat(4 * 65, 0.25f);
    s.riroDurevNoteOn(40, 100);
    ASSERT_EQ(notes()[1], 40);
    EXPECT_EQ(ff(33), 0.125f);
    EXPECT_EQ(ff(65), 0.25f);
}

TEST_F(PolySynthTest, UniversalLanePath)
{
    enterMode(Case::universal);
    s.factoryNEONNoteOn(69, 127);
    EXPECT_EQ(notes()[0], 0) << "dropped without a running program";
    s.factoryActive = true;
    s.factoryNEONNoteOn(69, 127);
    EXPECT_EQ(ff(16), 440.0f);
    EXPECT_FLOAT_EQ(ff(28), -0.25f);
    EXPECT_FLOAT_EQ(ff(120), 1.0f);
    s.factoryNEONNoteOn(81, 64);
    EXPECT_EQ(notes()[1], 81);
    EXPECT_NEAR(ff(121), std::pow(64.0 / 127.0, 3), 1e-6);

    enterMode(Case::wavetable);
    s.factoryNEONNoteOn(57, 100);
    EXPECT_FLOAT_EQ(ff(16 + 2), 220.0f / 48000.0f);
    s.factoryNEONNoteOff(57);
    EXPECT_EQ(ff(116 + 2), 0.0f);
    s.factoryNEONAllNotesOff();
    EXPECT_EQ(notes()[0], 0);
    EXPECT_EQ(ff(116), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Wave-bend table.

TEST(WaveBend, BakedTableForEachMaterial)
{
    std::vector<float> bends(128, 0.0f);
    bends[32] = 0.8f;
    bends[90] = -0.6f;
    bends[10] = 0.0009f; // at or below 0.001: no effect
    struct Row {
        VuzuVedaMaterial material;
        std::array<double, 6> golden; // samples 0, 100, 260, 512, 700, 1023 of a bent triangle
    } rows[] = {
        {VuzuVedaMaterial::string, {-0.563344, -0.227007, 0.321579, 0.662677, 0.029746, -0.9}},
        {VuzuVedaMaterial::membrane, {-0.74457, -0.427962, 0.195556, 0.706336, 0.185687, -0.9}},
        {VuzuVedaMaterial::bell, {-0.9, -0.420159, 0.816834, 0.685314, -0.630087, -0.408331}},
        {VuzuVedaMaterial::glass, {-0.9, -0.722788, 0.540764, 0.646913, -0.163388, -0.705838}},
        {VuzuVedaMaterial::rubber, {-0.820672, -0.508179, 0.141318, 0.72906, 0.243462, -0.9}},
    };
    const int at[6] = {0, 100, 260, 512, 700, 1023};
    for (const auto& r : rows) {
        const auto t = EngineState::bakeVuzuVedaSamples(2.0f, bends, r.material);
        ASSERT_TRUE(t);
        ASSERT_EQ(t->size(), 1025u);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR((*t)[at[k]], r.golden[k], 3e-5) << int(r.material) << " @" << at[k];
        EXPECT_EQ((*t)[1024], (*t)[0]);
    }
}

TEST(WaveBend, ShapesAndRefusals)
{
    const std::vector<float> none(128, 0.0f);
    const auto saw = EngineState::bakeVuzuVedaSamples(0, none, VuzuVedaMaterial::string);
    ASSERT_TRUE(saw);
    EXPECT_FLOAT_EQ(*std::min_element(saw->begin(), saw->end()), -0.9f);
    EXPECT_NEAR((*saw)[1023], 0.899029, 2e-5) << "no centring: the mean is under 0.001";
    const auto sq = EngineState::bakeVuzuVedaSamples(1.7f, none, VuzuVedaMaterial::string);
    EXPECT_FLOAT_EQ((*sq)[10], 0.9f);
    EXPECT_FLOAT_EQ((*sq)[600], -0.9f);
    EXPECT_EQ(*EngineState::bakeVuzuVedaSamples(5, none, VuzuVedaMaterial::glass), *saw);
    for (float bad : {NAN, INFINITY, 1e30f}) EXPECT_FALSE(EngineState::bakeVuzuVedaSamples(bad, none, VuzuVedaMaterial::string));
}

TEST_F(PolySynthTest, BendEditsReachTheDelayBuffer)
{
    float* table = s.dspHost().delayBuffer + DSPHost::kWaveTableFloat;
    std::vector<float> points(200, 0.0f);
    points[5] = 0.7f;
    points[150] = 0.9f; // beyond the 128 points
    s.setRiroDurevVuzuVeda(points);
    EXPECT_FLOAT_EQ(p(45), 0.7f);
    std::vector<float> bends(128, 0.0f);
    bends[5] = 0.7f;
    const auto want = EngineState::bakeVuzuVedaSamples(3, bends, VuzuVedaMaterial::string);
    for (int i : {0, 40, 512, 1024}) EXPECT_EQ(table[i], (*want)[static_cast<std::size_t>(i)]);
    s.setRiroDurevVuzuVeda({0.1f});
    EXPECT_FLOAT_EQ(p(40), 0.1f);
    EXPECT_FLOAT_EQ(p(45), 0.7f) << "points beyond the array keep their values";
    s.setVuzuVedaMaterial(VuzuVedaMaterial::rubber);
    bends[0] = 0.1f;
    EXPECT_EQ(table[300], (*EngineState::bakeVuzuVedaSamples(3, bends, VuzuVedaMaterial::rubber))[300]);
    // A shape that is no number leaves the table as it was.
    const float before = table[300];
    s.riroDurevParams.modify([](auto& v) { v[0] = NAN; });
    s.bakeVuzuVedaTable();
    EXPECT_EQ(table[300], before);
}

// ---------------------------------------------------------------------------------------------
// Every setter is heard: the running program rendered through the real render callback.

namespace {

class PolySynthSoundTest : public PolySynthTest {
protected:
    // Amplitude of one frequency in the block (Goertzel).
    static double level(const std::vector<float>& x, double f)
    {
        const double w = 2 * M_PI * f / 48000.0, c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (float v : x) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return std::sqrt(s1 * s1 + s2 * s2 - c * s1 * s2) * 2 / static_cast<double>(x.size());
    }
    static double rms(const std::vector<float>& x)
    {
        double e = 0;
        for (float v : x) e += double(v) * v;
        return std::sqrt(e / static_cast<double>(x.size()));
    }
};

} // namespace

TEST_F(PolySynthSoundTest, EverySetterChangesWhatIsHeard)
{
    s.activateRiroDurev();
    ASSERT_TRUE(s.factoryActive.get()) << "the poly program did not start";
    s.setRiroDurevADSR(0.002f, 0.05f, 0.9f, 0.01f);
    s.riroDurevDetuneCents = 0.0f;
    s.setRiroDurevParam(9, 0.6f);
    s.riroDurevNoteOn(57, 127); // 220 Hz on all four lanes
    const double f0 = 220.0, fb = 1.4983 * 220.0;

    struct Row {
        const char* what;
        std::function<void()> set;
        std::function<bool(const std::vector<float>& before, const std::vector<float>& after)> heard;
    };
    const Row rows[] = {
        {"gain halves", [&] { s.setRiroDurevParam(9, 0.3f); },
         [](auto& b, auto& a) { return std::abs(rms(a) / rms(b) - 0.5) < 0.05; }},
        {"osc B level off", [&] { s.setRiroDurevOscBLevel(0.0f); },
         [&](auto& b, auto& a) { return level(a, fb) < 0.2 * level(b, fb) && level(b, fb) > 1e-3; }},
        {"osc B level on, +12 semitones", [&] { s.setRiroDurevOscBLevel(0.5f); s.setRiroDurevOscBSemitone(12); },
         [&](auto& b, auto& a) { return level(a, 2 * f0) > 10 * level(b, 2 * f0) + 1e-4; }},
        {"sub level", [&] { s.setRiroDurevSubLevel(0.8f); },
         [&](auto& b, auto& a) { return level(a, f0 / 2) > 10 * level(b, f0 / 2) + 1e-4; }},
        {"sub two octaves down", [&] { s.setRiroDurevSubOctave(-2); },
         [&](auto& b, auto& a) { return level(a, f0 / 4) > 10 * level(b, f0 / 4) + 1e-4; }},
        {"shape saw", [&] { s.setRiroDurevShapeFloat(0); },
         [&](auto& b, auto& a) { return level(a, 5 * f0) > 10 * level(b, 5 * f0) + 1e-4; }},
        {"cutoff 100 Hz", [&] { s.setRiroDurevFilterFromCutoff(100); },
         [&](auto& b, auto& a) { return level(a, 5 * f0) < 0.3 * level(b, 5 * f0); }},
        {"filter envelope amount", [&] { s.setRiroDurevFilterEnvAmount(0.0f); },
         [&](auto& b, auto& a) { return level(a, 3 * f0) < 0.7 * level(b, 3 * f0); }},
        {"resonance", [&] { s.setRiroDurevResonance(0.95f); },
         [&](auto& b, auto& a) { return std::abs(level(a, f0) - level(b, f0)) > 0.05 * level(b, f0); }},
        {"bend points", [&] { std::vector<float> p(128, 0.0f); for (int k = 20; k < 40; ++k) p[k] = 0.9f; s.setRiroDurevVuzuVeda(p); },
         [&](auto& b, auto& a) { return std::abs(level(a, f0) - level(b, f0)) > 0.05 * level(b, f0); }},
        {"material", [&] { s.setVuzuVedaMaterial(VuzuVedaMaterial::glass); },
         [&](auto& b, auto& a) { return std::abs(level(a, f0) - level(b, f0)) > 0.01 * level(b, f0); }},
        {"sustain", [&] { s.setRiroDurevADSR(0.002f, 0.05f, 0.3f, 0.01f); },
         [](auto& b, auto& a) { return rms(a) < 0.6 * rms(b); }},
        {"pitch bend up", [&] { s.routePitchBend(16383); },
         [&](auto& b, auto& a) { return level(a, f0) < 0.3 * level(b, f0); }},
    };
    auto before = render(4096, 8192);
    for (const auto& r : rows) {
        r.set();
        const auto after = render(4096, 8192);
        EXPECT_TRUE(r.heard(before, after)) << r.what << ": rms " << rms(before) << " -> " << rms(after)
                                            << " levels f0 " << level(before, f0) << "->" << level(after, f0)
                                            << " fb " << level(before, fb) << "->" << level(after, fb)
                                            << " sub " << level(before, f0 / 2) << "->" << level(after, f0 / 2)
                                            << " 3f0 " << level(before, 3 * f0) << "->" << level(after, 3 * f0)
                                            << " 5f0 " << level(before, 5 * f0) << "->" << level(after, 5 * f0);
        before = after;
    }
    // Released: silence after the release time.
    s.riroDurevNoteOff(57);
    const auto tail = render(4800, 2048);
    EXPECT_LT(rms(tail), 1e-5);
}

TEST_F(PolySynthTest, PresetsKeepTheLevelsAndUnusedSlots)
{
    enterSynth();
    s.setRiroDurevOscBLevel(0.45f);
    std::vector<float> preset(42, 0.5f);
    preset[9] = 0.9f;
    s.applyRiroDurevPreset(preset);
    EXPECT_FLOAT_EQ(p(28), 0.45f);
    EXPECT_FLOAT_EQ(p(29), 0.0f);
    EXPECT_FLOAT_EQ(p(12), 0.0f);
    EXPECT_FLOAT_EQ(p(4), 0.5f);
    EXPECT_FLOAT_EQ(p(41), 0.5f);
    EXPECT_FLOAT_EQ(p(42), 0.0f) << "beyond the preset's values";
    EXPECT_FLOAT_EQ(ff(128), 0.3f);
}

TEST_F(PolySynthTest, ShortLaneArraysArePaddedNotOverrun)
{
    enterSynth();
    s.riroDurevVoiceNotes = std::vector<uint8_t>{};
    s.riroDurevUnisonFill = std::vector<bool>{};
    s.riroDurevVoiceAge = std::vector<int64_t>{1};
    s.riroDurevNoteOn(60, 100);
    EXPECT_EQ(notes()[0], 60);
    s.riroDurevVoiceNotes = std::vector<uint8_t>{60};
    s.routePitchBend(0);
    s.riroDurevNoteOff(60);
    EXPECT_EQ(notes()[0], 0);
}
