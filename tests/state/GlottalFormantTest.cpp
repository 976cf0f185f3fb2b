// The LF glottal source (the shared model and the slots the state writes from it) and the
// formant filters: designs, the vowel and family tables, glides, the singer's formant, the nasal
// notch and the subglottal resonance.
#include <array>
#include <cmath>
#include <complex>
#include <limits>

#include "VocalFixture.h"
#include "choir/LFModel.h"

using namespace zv;
using namespace zv::test;

namespace {

struct StdMath {
    static float exp(float x) { return std::exp(x); }
    static float sinPi(float x) { return std::sin(3.1415925f * x); }
};

lfmodel::Shape shapeOf(lfmodel::Timing t) { return lfmodel::solve<StdMath>(t); }
float pulse(double x, const lfmodel::Shape& g) { return lfmodel::pulse<StdMath>(float(x), g); }

// Flow over one period relative to the pulse's total excursion (midpoint rule).
double netFlow(const lfmodel::Shape& g)
{
    const int n = 200000;
    double sum = 0, abs = 0;
    for (int i = 0; i < n; ++i) {
        const double y = pulse((i + 0.5) / n, g);
        sum += y;
        abs += std::fabs(y);
    }
    return sum / abs;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The model.

TEST(LFModel, RdRegressionGivesTheInstantsOfFantsTable)
{
    // Ra = (4.8 Rd - 1) / 100, Rk = (11.8 Rd + 22.4) / 100 and Rg from Rd's definition.
    struct Row {
        float rd, tp, te, ta;
    } rows[] = {{0.5f, 0.36401f, 0.46702f, 0.014f},
                {1.0f, 0.48436f, 0.65001f, 0.038f},
                {1.5f, 0.52948f, 0.74181f, 0.062f},
                {2.5f, 0.51994f, 0.78978f, 0.110f}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.rd);
        const auto t = lfmodel::fromRd(r.rd);
        EXPECT_NEAR(t.tp, r.tp, 2e-5);
        EXPECT_NEAR(t.te, r.te, 2e-5);
        EXPECT_NEAR(t.ta, r.ta, 1e-6);
    }
}

TEST(LFModel, QuotientsOfAnRdGiveItsShape)
{
    for (float rd : {0.3f, 0.5f, 1.0f, 1.7f, 2.7f}) {
        SCOPED_TRACE(rd);
        const auto t = lfmodel::fromRd(rd);
        const auto q = lfmodel::fromQuotients(t.te, t.tp / (t.te - t.tp), t.ta);
        EXPECT_NEAR(q.tp, t.tp, 1e-5);
        EXPECT_FLOAT_EQ(q.te, t.te);
        EXPECT_FLOAT_EQ(q.ta, t.ta);
        const auto a = shapeOf(t), b = shapeOf(q);
        EXPECT_NEAR(b.alpha, a.alpha, 1e-3f * std::fabs(a.alpha) + 1e-3f);
        EXPECT_NEAR(b.eps, a.eps, 1e-3f * a.eps);
        EXPECT_NEAR(b.invTp, a.invTp, 1e-4f);
        EXPECT_NEAR(b.k, a.k, 1e-3f * std::fabs(a.k));
    }
}

TEST(LFModel, PulseIsContinuousAndTheFlowReturnsToZero)
{
    std::vector<std::pair<std::string, lfmodel::Timing>> shapes;
    for (float rd : {0.3f, 0.5f, 1.0f, 1.5f, 2.0f, 2.7f}) shapes.emplace_back("Rd " + std::to_string(rd), lfmodel::fromRd(rd));
    shapes.emplace_back("oq 0.6 sq 2", lfmodel::fromQuotients(0.6f, 2.0f, 0.05f));
    shapes.emplace_back("oq 0.8 sq 3", lfmodel::fromQuotients(0.8f, 3.0f, 0.02f));
    for (const auto& [name, timing] : shapes) {
        SCOPED_TRACE(name);
        const auto g = shapeOf(timing);
        EXPECT_LT(std::fabs(netFlow(g)), 2e-4) << "net flow over the period";
        EXPECT_NEAR(pulse(g.te - 1e-6, g), pulse(g.te, g), 2e-3f * std::fabs(pulse(g.te, g)));
        EXPECT_LT(pulse(g.te, g), 0.0f) << "main excitation is negative";
        EXPECT_NEAR(pulse(1.0, g), 0.0f, 1e-6f) << "period ends at rest";
        EXPECT_NEAR(pulse(0.85 / g.invTp, g), 1.0f, 1e-4f) << "open phase normalised at 85 % of tp";
        // eps solves eps ta = 1 - e^(-eps (1 - te))
        const double ta = lfmodel::usable(timing).ta;
        EXPECT_NEAR(g.eps * ta, 1.0 - std::exp(-g.eps * (1.0 - g.te)), 1e-4);
    }
}

TEST(LFModel, TimingsOutsideTheModelAreBroughtIntoIt)
{
    const auto t = lfmodel::usable({0.9f, std::numeric_limits<float>::quiet_NaN(), 5.0f});
    EXPECT_FLOAT_EQ(t.te, 0.05f);
    const auto g = shapeOf({0.2f, 0.99f, 0.5f}); // te capped, ta within the rest of the period
    EXPECT_FLOAT_EQ(g.te, 0.95f);
    EXPECT_TRUE(std::isfinite(g.alpha) && std::isfinite(g.k) && std::isfinite(g.e0));
    EXPECT_NEAR(pulse(1.0, g), 0.0f, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// What the state writes.

// Slots 66-72 hold the pulse's shape in the order the choir code reads it (lfmodel::Shape):
// 66 te, 67 alpha, 68 eps, 69 E0, 70 1/tp, 71 e^(-eps (1 - te)), 72 K. Both the Rd path and the
// quotient path write them so. The choir ends the open phase at slot 66 and runs its sine at
// slot 70 times the phase, so 66 must be te (not tp) and 70 must be 1/tp (not 1/OQ); it also
// takes slot 66 equal to the te of slot 19's Rd as "an Rd shape" and lets each voice derive its
// own from its Rd.
TEST_F(VocalTest, LFParamsFromRdFillTheirSlots)
{
    // Worked out apart from the code, in double precision, with the period T0 = 1: Fant's
    // regression Ra = (4.8 Rd - 1) / 100, Rk = (11.8 Rd + 22.4) / 100,
    // Rg = Rk / (4 (0.11 Rd / (0.5 + 1.2 Rk) - Ra)), tp = 1 / (2 Rg), te = tp (1 + Rk), ta = Ra;
    // eps from eps ta = 1 - e^(-eps (1 - te)) and alpha from zero net flow (Simpson's rule over
    // the open and return phases), both by bisection; E0 = 1 / (e^(0.85 alpha tp) sin(0.85 pi)),
    // K = E0 e^(alpha te) sin(pi te / tp) / (1 - e^(-eps (1 - te))).
    struct Golden {
        float rd, tp, ta;
        std::array<float, 7> shape; // slots 66 ... 72
    };
    const Golden golden[] = {
        {0.3f, 0.27969516f, 0.0044f, {0.3522481f, 10.03871f, 227.2727f, 0.2025167f, 3.575321f, 0.0f, -5.05959f}},
        {1.0f, 0.48436263f, 0.038f, {0.6500147f, 2.806519f, 26.31315f, 0.6936499f, 2.064569f, 1.001122e-4f, -3.780968f}},
        {2.7f, 0.51017173f, 0.1196f, {0.7869909f, 0.4217684f, 6.062998f, 1.834516f, 1.960124f, 0.2748654f, -3.49427f}},
    };
    // The table's instants are the regression's (guards the table against a slip).
    for (const auto& g : golden) {
        const double rd = g.rd, ra = (4.8 * rd - 1) / 100, rk = (11.8 * rd + 22.4) / 100;
        const double rg = rk / (4 * (0.11 * rd / (0.5 + 1.2 * rk) - ra));
        EXPECT_NEAR(g.tp, 1 / (2 * rg), 1e-6) << g.rd;
        EXPECT_NEAR(g.shape[0], (1 + rk) / (2 * rg), 1e-6) << g.rd;
        EXPECT_NEAR(g.ta, ra, 1e-7) << g.rd;
        EXPECT_NEAR(g.shape[4] * g.tp, 1.0f, 1e-6f) << g.rd;
    }

    // Rd outside 0.3 ... 2.7 is clamped, one that is no number is the laxest voice.
    struct Row {
        float rd;
        std::size_t golden;
    } rows[] = {{0.3f, 0}, {0.1f, 0}, {1.0f, 1}, {2.7f, 2}, {3.0f, 2}, {std::numeric_limits<float>::quiet_NaN(), 2}};
    for (const auto& r : rows) {
        const Golden& g = golden[r.golden];
        SCOPED_TRACE(r.rd);
        ASSERT_TRUE(s.computeLFParams(r.rd));
        EXPECT_FLOAT_EQ(u(19), g.rd);
        // 2e-5 relative: float arithmetic and the solver's iterations stay within about 1.5e-6
        // of double precision; another regression, period or slot order moves them far more.
        for (int i = 0; i < 7; ++i) {
            const float want = g.shape[std::size_t(i)];
            EXPECT_NEAR(u(66 + i), want, 2e-5f * std::fabs(want) + 1e-6f) << 66 + i;
        }
        const float dyn[4] = {g.rd, 0.15f, 0.0005f, 0.0001f};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(u(258 + i), dyn[i]) << 258 + i;
    }
}

TEST_F(VocalTest, LFParamsFromQuotientsLeaveTheRdSlotsAlone)
{
    s.computeLFParams(1.2f);
    s.computeExtendedLFParams(0.6f, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(u(66), 0.6f);        // te: the open quotient
    EXPECT_NEAR(u(70), 1 / 0.4f, 1e-4f); // tp = 0.6 * 2 / 3
    EXPECT_FLOAT_EQ(u(19), 1.2f);
    EXPECT_FLOAT_EQ(u(258), 1.2f);

    s.voiceVector.modify([](auto& v) {
        v[2] = 0.7f;
        v[3] = 1.5f;
    });
    s.updateLFFromDimensions();
    EXPECT_FLOAT_EQ(u(66), 0.7f);
    EXPECT_NEAR(u(70), 1 / (0.7f * 1.5f / 2.5f), 1e-3f);

    // a zero open quotient and a bad return quotient still give a usable pulse
    s.computeExtendedLFParams(0.0f, std::numeric_limits<float>::quiet_NaN(), -1.0f);
    for (int i = 66; i <= 72; ++i) EXPECT_TRUE(std::isfinite(u(i))) << i;
}

TEST(Glottal, WaveformPointsSampleThePulse)
{
    const auto points = EngineState::lfWaveformPoints(1.0f, 80);
    ASSERT_EQ(points.size(), 80u);
    EXPECT_EQ(points.front(), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(points.back().first, 1.0f);
    EXPECT_NEAR(points.back().second, 0.0f, 1e-6f);
    const auto g = shapeOf(lfmodel::fromRd(1.0f));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_FLOAT_EQ(points[i].first, float(i) / 79.0f);
        EXPECT_NEAR(points[i].second, pulse(points[i].first, g), 1e-5f) << i;
    }
    EXPECT_TRUE(EngineState::lfWaveformPoints(1.0f, 0).empty());
    EXPECT_TRUE(EngineState::lfWaveformPoints(1.0f, -4).empty());
    EXPECT_EQ(EngineState::lfWaveformPoints(1.0f, 1), (std::vector<std::pair<float, float>>{{0.0f, 0.0f}}));
    EXPECT_EQ(EngineState::lfWaveformPoints(0.1f, 2), EngineState::lfWaveformPoints(0.3f, 2));
}

// ---------------------------------------------------------------------------------------------
// Formant designs and tables.

TEST(Formants, DesignsMatchTheirGoldenCoefficients)
{
    struct Row {
        const char* what;
        Biquad got;
        std::array<float, 5> want;
    } rows[] = {
        {"band-pass ah F1", EngineState::bandpassCoeffs(730, 8, 48000),
         {0.005927864f, 0, -0.005927864f, -1.979074f, 0.9881443f}},
        {"band-pass ah F2", EngineState::bandpassCoeffs(1090, 10, 48000),
         {0.007059659f, 0, -0.007059659f, -1.965701f, 0.9858807f}},
        {"band-pass ih F2", EngineState::bandpassCoeffs(1990, 13, 48000),
         {0.009808774f, 0, -0.009808774f, -1.913572f, 0.9803825f}},
        {"resonator ah F1", EngineState::resonanceCoeffs(730, 8, 48000),
         {0.0059545f, 0, 0, -1.979021f, 0.9881265f}},
        {"resonator ih F1", EngineState::resonanceCoeffs(390, 10, 48000),
         {0.002549289f, 0, 0, -1.992302f, 0.9949079f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        expectBiquad(arr(r.got), r.want);
    }
    // notch: unity far from the centre, zeros on the unit circle at it
    const Biquad n = EngineState::notchCoeffs(1000, 2, 48000);
    EXPECT_FLOAT_EQ(n.b0, n.b2);
    EXPECT_FLOAT_EQ(n.b1, n.a1);
    EXPECT_NEAR((n.b0 + n.b1 + n.b2) / (1 + n.a1 + n.a2), 1.0f, 1e-5f);
    // peaking EQ of 0 dB is the identity
    const Biquad p = EngineState::peakEQCoeffs(3000, 15, 0, 48000);
    EXPECT_FLOAT_EQ(p.b0, 1.0f);
    EXPECT_FLOAT_EQ(p.b1, p.a1);
    EXPECT_FLOAT_EQ(p.b2, p.a2);
}

TEST(Formants, VowelTableIsTheTenorsAndEveryFamilyIsAsTabled)
{
    const auto& table = EngineState::vowelTable();
    EXPECT_EQ(table[0], (FormantFreqs{730, 1090, 2440, 3300, 3850, {8, 10, 15, 12, 8}}));
    EXPECT_EQ(table[1], (FormantFreqs{530, 1840, 2480, 3300, 3850, {10, 12, 16, 14, 10}}));
    EXPECT_EQ(table[2], (FormantFreqs{390, 1990, 2550, 3300, 3850, {10, 13, 18, 15, 10}}));
    EXPECT_EQ(table[3], (FormantFreqs{570, 840, 2410, 3300, 3850, {8, 10, 14, 12, 8}}));
    EXPECT_EQ(table[4], (FormantFreqs{440, 1020, 2240, 3300, 3850, {8, 10, 14, 12, 8}}));
    EXPECT_FLOAT_EQ(table[2].q(), 10.0f);
    for (std::size_t v = 0; v < 5; ++v)
        EXPECT_EQ(table[v].freqs(), voicefamily::vowelFormants(VoiceFamily::tenor)[v].freqs()) << v;

    EXPECT_STREQ(choirvowel::rawValue(ChoirVowel::oh), "Oh");
    EXPECT_EQ(choirvowel::fromRaw("Ih"), ChoirVowel::ih);
    EXPECT_EQ(choirvowel::fromRaw("ah"), std::nullopt);

    struct Family {
        VoiceFamily f;
        const char* label;
        float f0, rate, depth;
        std::array<float, 5> qs;
        std::array<std::array<float, 5>, 5> rows;
    } families[] = {
        {VoiceFamily::bass, "Bass", 98, 5.5f, 30, {7, 9, 13, 10, 7},
         {{{650, 1000, 2400, 3100, 3600}, {480, 1700, 2400, 3100, 3600}, {350, 1900, 2500, 3100, 3600},
           {500, 780, 2350, 3100, 3600}, {400, 950, 2200, 3100, 3600}}}},
        {VoiceFamily::tenor, "Tenor", 165, 5.8f, 35, {9, 11, 16, 13, 9},
         {{{730, 1090, 2440, 3300, 3850}, {530, 1840, 2480, 3300, 3850}, {390, 1990, 2550, 3300, 3850},
           {570, 840, 2410, 3300, 3850}, {440, 1020, 2240, 3300, 3850}}}},
        {VoiceFamily::alto, "Alto", 220, 5.5f, 30, {10, 13, 18, 15, 10},
         {{{850, 1250, 2800, 3500, 4100}, {610, 2050, 2850, 3500, 4100}, {450, 2250, 2950, 3500, 4100},
           {650, 950, 2750, 3500, 4100}, {500, 1150, 2600, 3500, 4100}}}},
        {VoiceFamily::soprano, "Soprano", 330, 6.0f, 40, {12, 15, 20, 17, 12},
         {{{1000, 1400, 3100, 3700, 4400}, {700, 2300, 3200, 3700, 4400}, {500, 2500, 3300, 3700, 4400},
           {750, 1050, 3050, 3700, 4400}, {550, 1250, 2900, 3700, 4400}}}},
    };
    ASSERT_EQ(voicefamily::allCases.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& r = families[i];
        SCOPED_TRACE(r.label);
        EXPECT_EQ(voicefamily::allCases[i], r.f);
        EXPECT_EQ(voicefamily::fromRaw(int64_t(i)), r.f);
        EXPECT_STREQ(voicefamily::label(r.f), r.label);
        EXPECT_EQ(voicefamily::f0(r.f), r.f0);
        EXPECT_EQ(voicefamily::vibRate(r.f), r.rate);
        EXPECT_EQ(voicefamily::vibDepth(r.f), r.depth);
        EXPECT_EQ(voicefamily::baseQs(r.f), r.qs);
        EXPECT_EQ(voicefamily::baseQ(r.f), r.qs[0]);
        for (std::size_t v = 0; v < 5; ++v) {
            EXPECT_EQ(voicefamily::vowelFormants(r.f)[v].freqs(), r.rows[v]) << v;
            EXPECT_EQ(voicefamily::vowelFormants(r.f)[v].qs, r.qs) << v;
        }
    }
    EXPECT_EQ(voicefamily::fromRaw(4), std::nullopt);
    EXPECT_EQ(voicefamily::fromRaw(-1), std::nullopt);
    struct NoteRow {
        uint8_t note;
        VoiceFamily f;
    } notes[] = {{0, VoiceFamily::bass},  {47, VoiceFamily::bass},  {48, VoiceFamily::tenor},   {59, VoiceFamily::tenor},
                 {60, VoiceFamily::alto}, {71, VoiceFamily::alto}, {72, VoiceFamily::soprano}, {127, VoiceFamily::soprano}};
    for (const auto& n : notes) EXPECT_EQ(voicefamily::forNote(n.note), n.f) << int(n.note);
}

// ---------------------------------------------------------------------------------------------
// Shared formants, glides and the other filters.

TEST_F(VocalTest, VowelWritesTheSharedFiltersOfTheTopology)
{
    s.setFilterTopology(0);
    EXPECT_FLOAT_EQ(u(411), 0.0f);
    ASSERT_TRUE(s.setChoirVowel(ChoirVowel::ih));
    const auto& ih = EngineState::vowelTable()[2];
    for (int64_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        expectBiquad(biquadAt(20 + 5 * k), arr(EngineState::bandpassCoeffs(ih.freqs()[std::size_t(k)], ih.qs[std::size_t(k)], 48000)));
        EXPECT_EQ(u(21 + 5 * k), 0.0f);
    }
    s.setFilterTopology(1);
    s.setChoirVowel(ChoirVowel::ah);
    expectBiquad(biquadAt(20), arr(EngineState::resonanceCoeffs(730, 8, 48000)));
    EXPECT_EQ(u(21), 0.0f);
    EXPECT_EQ(u(22), 0.0f);
    EXPECT_FLOAT_EQ(u(411), 1.0f);
}

TEST_F(VocalTest, VowelBecomesTheTargetTheSingersGlideTo)
{
    s.setChoirVowel(ChoirVowel::oh);
    EXPECT_EQ(s.formantTargetFreqs.get(), (std::vector<float>{570, 840, 2410, 3300, 3850}));
    EXPECT_EQ(s.formantTargetQs.get(), (std::vector<float>{8, 10, 14, 12, 8}));
    ASSERT_TRUE(s.formantGlideTimer.get());
    glide();
    EXPECT_EQ(s.formantCurrentFreqs.get(), (std::vector<float>{570, 840, 2410, 3300, 3850}));
}

TEST_F(VocalTest, GlideStepsByItsRateAndArrivesOnItsLastStep)
{
    s.snapFormantValues({1000, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
    EXPECT_EQ(s.formantTargetFreqs.get()[0], 1000.0f);
    s.setFormantTargets({1100, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
    ASSERT_TRUE(s.formantGlideTimer.get());
    EXPECT_EQ(s.formantGlideTimer.get()->interval(), 5);
    s.updateFormantGlide();
    EXPECT_NEAR(s.formantCurrentFreqs.get()[0], 1008.0f, 1e-3f);
    s.updateFormantGlide();
    EXPECT_NEAR(s.formantCurrentFreqs.get()[0], 1015.36f, 1e-3f);
    expectBiquad(biquadAt(20), arr(EngineState::bandpassCoeffs(s.formantCurrentFreqs.get()[0], 8, 48000)));

    float before = 0;
    int steps = 0;
    while (s.formantGlideTimer.get() && steps < 1000) {
        before = s.formantCurrentFreqs.get()[0];
        s.updateFormantGlide();
        ++steps;
    }
    EXPECT_FALSE(s.formantGlideTimer.get());
    EXPECT_GT(steps, 10);
    EXPECT_GT(1100.0f - before, 0.0f);
    EXPECT_LE(1100.0f - before, 0.5f); // the last step snapped from within the tolerance
    EXPECT_EQ(s.formantCurrentFreqs.get()[0], 1100.0f);
    expectBiquad(biquadAt(20), arr(EngineState::bandpassCoeffs(1100, 8, 48000)));

    // the timer itself runs the glide on the event loop
    s.setFormantTargets({900, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
    ASSERT_TRUE(waitFor([&] { return !s.formantGlideTimer.get(); }, 10000));
    EXPECT_EQ(s.formantCurrentFreqs.get()[0], 900.0f);
}

TEST_F(VocalTest, CloseTargetsSnapOnTheFirstStepAndShortListsAreIgnored)
{
    s.snapFormantValues({1000, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
    s.setFormantTargets({1000.4f, 1500, 2500, 3300, 3850}, {8.04f, 10, 15, 12, 8});
    EXPECT_EQ(glide(), 1);
    EXPECT_EQ(s.formantCurrentFreqs.get()[0], 1000.4f);
    EXPECT_EQ(s.formantCurrentQs.get()[0], 8.04f);

    s.setFormantTargets({1, 2, 3, 4}, {1, 2, 3, 4, 5});
    s.snapFormantValues({1, 2, 3, 4, 5}, {1, 2, 3, 4});
    EXPECT_FALSE(s.formantGlideTimer.get());
    EXPECT_EQ(s.formantCurrentFreqs.get()[0], 1000.4f);
    EXPECT_EQ(s.formantTargetFreqs.get()[0], 1000.4f);

    // a glide ends once the choir is no longer built
    s.setFormantTargets({500, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
    s.forthInstrument = FI::none;
    EXPECT_EQ(glide(), 1);
    EXPECT_EQ(s.formantCurrentFreqs.get()[0], 1000.4f);
}

TEST_F(VocalTest, TractLengthScalesEveryFormant)
{
    struct Row {
        float cm, factor;
    } rows[] = {{0, 1}, {-3, 1}, {17, 1}, {20, 0.85f}, {8.5f, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cm);
        s.voiceVector.modify([&](auto& v) { v[41] = r.cm; });
        EXPECT_FLOAT_EQ(s.vtlScaleFactor(), r.factor);
        s.snapFormantValues({1000, 1500, 2500, 3300, 3850}, {8, 10, 15, 12, 8});
        expectBiquad(biquadAt(25), arr(EngineState::bandpassCoeffs(1500 * r.factor, 10, 48000)));
    }
}

TEST_F(VocalTest, SingersFormantSwitchesWithItsGain)
{
    ASSERT_TRUE(s.setSingersFormant(3000, 15, 0));
    EXPECT_EQ(u(373), 3000.0f);
    EXPECT_EQ(u(374), 15.0f);
    EXPECT_EQ(u(375), 0.0f);
    EXPECT_FLOAT_EQ(u(376), 1.0f);
    EXPECT_FLOAT_EQ(u(377), u(379));
    EXPECT_FLOAT_EQ(u(378), u(380));

    s.setSingersFormant(3000, 15, 4);
    EXPECT_EQ(u(375), 1.0f);
    // +4 dB at its centre
    const auto c = biquadAt(376);
    const double w = 2 * M_PI * 3000 / 48000;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = z1 * z1;
    const double gain = std::abs((double(c[0]) + double(c[1]) * z1 + double(c[2]) * z2) /
                                 (1.0 + double(c[3]) * z1 + double(c[4]) * z2));
    EXPECT_NEAR(20 * std::log10(gain), 4.0, 0.01);
}

TEST_F(VocalTest, NasalNotchAndSubglottalResonance)
{
    s.computeNasalNotchCoeffs(0.005f);
    expectBiquad(biquadAt(227), {1, 0, 0, 0, 0}, 0);
    s.voiceVector.modify([](auto& v) { v[39] = 250; });
    s.computeNasalNotchCoeffs(0.5f);
    expectBiquad(biquadAt(227), arr(EngineState::notchCoeffs(250, 2.5f, 48000)));

    for (int64_t i = 263; i <= 267; ++i) s.setUniversalParam(i, 9.0f);
    s.setSubglottalCoupling(0.01f, 600, 1400);
    EXPECT_FLOAT_EQ(u(262), 0.01f);
    expectBiquad(biquadAt(263), {9, 9, 9, 9, 9}, 0);
    s.setSubglottalCoupling(0.02f, 600, 1400);
    EXPECT_FLOAT_EQ(u(262), 0.02f);
    const Biquad b = EngineState::bandpassCoeffs(916.515f, 1.145644f, 48000);
    expectBiquad(biquadAt(263), {b.b0, 0, b.b2, b.a1, b.a2}, 1e-5f);

    s.setSourceFilterCoupling(0.7f);
    EXPECT_FLOAT_EQ(u(268), 0.7f);
}

TEST_F(VocalTest, FormantColourIsClampedAndShortListsTruncate)
{
    s.setFormantGains({5, 5, 5, 5, 5});
    s.setFormantHNR({1.5f, -0.5f, 0.3f, std::numeric_limits<float>::quiet_NaN(), 0.9f, 0.1f});
    const float hnr[5] = {1, 0, 0.3f, 0, 0.9f};
    for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(u(363 + k), hnr[k]) << k;
    EXPECT_EQ(u(368), 5.0f); // nothing past the fifth
    s.setFormantGains({2, -1});
    EXPECT_FLOAT_EQ(u(368), 2.0f);
    EXPECT_FLOAT_EQ(u(369), 0.0f);
    EXPECT_FLOAT_EQ(u(370), 5.0f);
}

TEST_F(VocalTest, NoteChoosesTheFamilyOfItsRegister)
{
    struct Row {
        uint8_t note;
        VoiceFamily f;
    } rows[] = {{47, VoiceFamily::bass}, {48, VoiceFamily::tenor}, {71, VoiceFamily::alto}, {72, VoiceFamily::soprano}};
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.note));
        s.choirNoteOn(r.note, 100);
        EXPECT_EQ(s.choirActiveFamily.get(), r.f);
        EXPECT_FLOAT_EQ(u(1), voicefamily::vibRate(r.f));
        EXPECT_FLOAT_EQ(u(2), voicefamily::vibDepth(r.f));
        const auto& ah = voicefamily::vowelFormants(r.f)[0];
        expectBiquad(biquadAt(25), arr(EngineState::bandpassCoeffs(ah.f2, ah.qs[1], 48000)));
        s.choirNoteOff(r.note);
    }
}

TEST_F(VocalTest, TopologyChangeRewritesTheFormantsAndClearsTheirState)
{
    VCPUInstrumentState& sl = slot(int(s.selectedSlotIndex));
    for (int i = 0; i < 512; ++i) sl.params[i] = 3.0f;
    s.choirNoteOn(60, 100);
    s.setFilterTopology(1);
    EXPECT_EQ(s.choirFilterTopology.get(), 1);
    EXPECT_EQ(u(411), 1.0f);
    const auto& f = s.formantCurrentFreqs.get();
    const auto& q = s.formantCurrentQs.get();
    for (int64_t k = 0; k < 5; ++k)
        expectBiquad(biquadAt(20 + 5 * k), arr(EngineState::resonanceCoeffs(f[std::size_t(k)], q[std::size_t(k)], 48000)));
    for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 5; ++k)
            for (int j = 79; j <= 82; ++j) {
                const int i = j + 32 * v + 5 * k;
                EXPECT_EQ(sl.params[i], 0.0f) << i;
            }
    EXPECT_EQ(sl.params[78], 3.0f); // other entries stay
    EXPECT_EQ(sl.params[83], 3.0f);
}
