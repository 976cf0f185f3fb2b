#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <complex>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "FactoryABI.h"
#include "FactoryTestSupport.h"

namespace zv {
namespace {

using S = FactoryStage;
using test::renderProgram;

class FactoryKernels : public ::testing::Test {
protected:
    void SetUp() override {
        host = test::loadedHost();
        ASSERT_TRUE(host);
        // a one-cycle sine table for the wavetable stage, with its guard point
        for (int i = 0; i <= 1024; ++i) host->delayBuffer[i] = float(std::sin(2 * M_PI * i / 1024.0));
    }
    std::unique_ptr<DSPHost> host;
};

S wavetable(float f, float amp) {
    return S(PFunction::wavetable, {f, amp, 1.0f / 48000, 1024, 0, 0});
}
S additive(float f, float amp) {
    // harmonic amplitudes in the context of stage 14: only the fundamental
    return S::additive(f, amp, 64 + 64 * 14);
}
FactoryProgram withHarmonics(std::vector<S> stages) {
    while (stages.size() < 14) stages.push_back(S::gain(1));
    stages.push_back(S(PFunction::gain, {1, 0, 0}));
    return FactoryProgram(std::move(stages));
}
S constant(float v) { return S::recurrence(2, v, 1, 1); }

// Every scalar kernel and every builder program: the loaded code and the native table agree
// sample for sample.
TEST_F(FactoryKernels, LoadedCodeAndNativeTableAgreeExactly) {
    std::vector<std::pair<const char*, FactoryProgram>> programs = {
        {"arithmetic", FactoryProgram({S::oscillator(300, 0.5f), S::arithmetic(0.7f, 0.1f, 0.6f)})},
        {"waveshaper", FactoryProgram({S::oscillator(300, 0.9f), S::waveshaper(3)})},
        {"biquad", FactoryProgram({S::noise(0.5f, 7), S::bandpass(900, 4)})},
        {"delay", FactoryProgram({S::squarePulse(200, 0.3f, 0.3f), S::delay(333, 0.6f, 0.5f)})},
        {"oscillator", FactoryProgram({S::oscillator(1234.5f, 0.8f)})},
        {"envelope", FactoryProgram({constant(1), S::envelope(0.01f, 0.02f, 0.4f, 0.01f, 1)})},
        {"gain", FactoryProgram({S::oscillator(100, 1), S::gain(0.3f, true), S::gain(0.5f)})},
        {"signalMultiply", FactoryProgram({S::recurrenceSine(3, 1, 48000, true),
                                           S::oscillator(220, 0.5f), S::signalMultiply(0.5f, 0.5f)})},
        {"modRouter", FactoryProgram({S::oscillator(220, 0.5f), S::recurrenceSine(2, 1, 48000, true),
                                      S::modRouter(64, 50, 220)})},
        {"squarePulse", FactoryProgram({S::squarePulse(777, 0.5f, 0.25f)})},
        {"triangle", FactoryProgram({S::triangle(555, 0.5f)})},
        {"wavetable", FactoryProgram({wavetable(440, 0.5f)})},
        {"sine", FactoryProgram({S::oscillator(200, 0.9f), S(PFunction::sine, {0.5f})})},
        {"noise", FactoryProgram({S::noise(0.5f, 12345)})},
        {"slewLimiter", FactoryProgram({S::squarePulse(100, 0.5f, 0.5f), S::slewLimiter(0.01f)})},
        {"recurrence", FactoryProgram({S::recurrencePluck(440, 0.5f, 0.9999f)})},
        {"additive", withHarmonics({additive(220, 0.5f)})},
        {"samplePlayer", FactoryProgram({S(PFunction::samplePlayer, {1.37f, 0.8f, 3, 10, 900, 1, 0, 1})})},
        {"basicSynth", FactoryProgram::basicSynth(440, 2000, 0.5f)},
        {"detunedDuo", FactoryProgram::detunedDuo(440, 5000, 0.5f)},
        {"drumKit", FactoryProgram::drumKit(0.5f)},
        {"bellTone", FactoryProgram::bellTone(880, 0.9998f, 0.5f)},
        {"feedbackResonance", FactoryProgram::feedbackResonance(0.3f)},
        {"chaosEngine", FactoryProgram::chaosEngine(0.2f)},
        {"polyphase", FactoryProgram::polyphase(0.25f)},
        {"teslaCoil", FactoryProgram::teslaCoil(0.2f)},
        {"sculptorFull", FactoryProgram::sculptorFull(std::vector<float>(24, 0.3f), 3)},
        {"fiberSimplified", FactoryProgram::fiberSimplified({})},
    };
    for (const auto& [name, p] : programs) {
        SCOPED_TRACE(name);
        auto blob = renderProgram(*host, p, 3000, false, true);
        auto native = renderProgram(*host, p, 3000, true, true);
        ASSERT_EQ(blob.size(), 3000u);
        EXPECT_EQ(blob, native);
        double energy = 0;
        for (float v : blob) energy += double(v) * v;
        EXPECT_GT(energy, 0.0);
    }
}

TEST_F(FactoryKernels, GeneratorsHitTheirPitchWithinOneCent) {
    struct Case {
        const char* name;
        float freq;
        FactoryProgram program;
    };
    std::vector<Case> cases;
    for (float f : {110.0f, 440.0f, 1234.5f, 3520.0f}) {
        cases.push_back({"saw", f, FactoryProgram({S::oscillator(f, 0.5f)})});
        cases.push_back({"pulse", f, FactoryProgram({S::squarePulse(f, 0.5f, 0.5f)})});
        cases.push_back({"triangle", f, FactoryProgram({S::triangle(f, 0.5f)})});
        cases.push_back({"wavetable", f, FactoryProgram({wavetable(f, 0.5f)})});
        cases.push_back({"recurrence", f, FactoryProgram({S::recurrenceSine(f, 0.5f)})});
        cases.push_back({"additive", f, withHarmonics({additive(f, 0.5f)})});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.freq));
        auto x = renderProgram(*host, c.program, 65536);
        EXPECT_NEAR(test::cents(test::peakFrequency(x, 65536), c.freq), 0.0, 1.0);
    }
}

// Strongest component below 20 kHz that is not a harmonic, relative to the fundamental (dB).
double strongestAlias(const std::vector<float>& x, double f0) {
    const size_t n = 65536;
    auto mag = test::spectrum(x, n, test::Window::blackmanHarris);
    const double bin = 48000.0 / n;
    double fund = 0, alias = 0;
    for (size_t k = 1; k < mag.size(); ++k) {
        double f = double(k) * bin;
        if (f < 30 || f > 20000) continue;
        double h = std::round(f / f0);
        bool harmonic = h >= 1 && std::abs(f - h * f0) < 8 * bin;
        if (harmonic && h == 1) fund = std::max(fund, mag[k]);
        else if (!harmonic) alias = std::max(alias, mag[k]);
    }
    return 20 * std::log10(alias / fund);
}

TEST_F(FactoryKernels, HardEdgedOscillatorsAreBandLimited) {
    for (float f0 : {440.0f, 1100.0f, 2500.0f, 5000.0f, 10000.0f}) {
        std::vector<float> naiveSaw(65536), naiveSquare(65536);
        double p = 0;
        for (size_t i = 0; i < naiveSaw.size(); ++i) {
            p += double(f0) / 48000.0;
            p -= std::floor(p);
            naiveSaw[i] = float(p - 0.5);
            naiveSquare[i] = p < 0.5 ? 0.5f : -0.5f;
        }
        auto saw = renderProgram(*host, FactoryProgram({S::oscillator(f0, 0.5f)}), 65536);
        auto sq = renderProgram(*host, FactoryProgram({S::squarePulse(f0, 0.5f, 0.5f)}), 65536);
        double nSaw = strongestAlias(naiveSaw, f0), bSaw = strongestAlias(saw, f0);
        double nSq = strongestAlias(naiveSquare, f0), bSq = strongestAlias(sq, f0);
        SCOPED_TRACE(f0);
        EXPECT_LE(bSaw, nSaw - 20) << "saw naive " << nSaw << " dB, ours " << bSaw << " dB";
        EXPECT_LE(bSq, nSq - 20) << "square naive " << nSq << " dB, ours " << bSq << " dB";
    }
}

TEST_F(FactoryKernels, BiquadResponseMatchesItsCoefficients) {
    const S lp = S::lowpass(1000);
    for (float f : {200.0f, 1000.0f, 5000.0f}) {
        SCOPED_TRACE(f);
        auto y = renderProgram(*host, FactoryProgram({S::recurrenceSine(f, 0.25f), lp}), 24000);
        double sum = 0;
        for (size_t i = 12000; i < y.size(); ++i) sum += double(y[i]) * y[i];
        double measured = std::sqrt(2 * sum / 12000.0) / 0.25;
        double w = 2 * M_PI * f / 48000;
        std::complex<double> z = std::polar(1.0, -w);
        const auto& c = lp.context;
        std::complex<double> h = (double(c[0]) + double(c[1]) * z + double(c[2]) * z * z) /
                                 (1.0 + double(c[3]) * z + double(c[4]) * z * z);
        EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(std::abs(h)), 0.05);
    }
}

TEST_F(FactoryKernels, EnvelopeSegmentsEndOnTheirSample) {
    // attack 10 ms = 480 samples; decay rate 1/(0.02*48000) falls 0.5 in 480 samples
    auto p = FactoryProgram({constant(1), S::envelope(0.01f, 0.02f, 0.5f, 0.005f, 1)});
    ASSERT_TRUE(host->writeFactoryProgram(p));
    auto y = test::renderLeft(*host, 2048);
    EXPECT_LT(y[478], 1.0f);
    EXPECT_EQ(y[479], 1.0f);
    EXPECT_LT(y[480], 1.0f);
    EXPECT_GT(y[479 + 479], 0.5f);
    EXPECT_EQ(y[479 + 480], 0.5f);
    EXPECT_EQ(y[2047], 0.5f);
    // gate off: release rate 1/240 falls from 0.5 in 120 samples
    host->writeExtParamFloat(64 + 64 + 16, 0);
    auto r = test::renderLeft(*host, 256);
    EXPECT_GT(r[118], 0.0f);
    EXPECT_EQ(r[119], 0.0f);

    // zero times are instant, never stuck
    auto q = FactoryProgram({constant(1), S::envelope(0, 0, 0.8f, 0, 1)});
    ASSERT_TRUE(host->writeFactoryProgram(q));
    auto z = test::renderLeft(*host, 4);
    EXPECT_EQ(z[0], 1.0f);
    EXPECT_EQ(z[1], 0.8f);
    host->writeExtParamFloat(64 + 64 + 16, 0);
    EXPECT_EQ(test::renderLeft(*host, 1)[0], 0.0f);
}

// Behind a 1 kHz sine of 0.25, every context float driven to 0, +1e5, -1e5 and random draws of
// those, 600 calls of 32 frames: every output finite and within +-4.
TEST_F(FactoryKernels, EveryKernelSurvivesAnyContext) {
    std::mt19937 rng(1234);
    const float values[3] = {0.0f, 1e5f, -1e5f};
    for (int pnum = 1; pnum <= 38; ++pnum) {
        SCOPED_TRACE(pnum);
        const PFunction f = *pfunction::fromRaw(pnum);
        std::memset(host->stageDelayArena, 0, sizeof(float) * 2 * 48000);
        ASSERT_TRUE(host->writeFactoryProgram(FactoryProgram({S::recurrenceSine(1000, 0.25f), S(f)})));
        std::vector<float> buf(64);
        for (int call = 0; call < 600; ++call) {
            float* ctx = reinterpret_cast<float*>(host->factoryParamsBuffer + 128);
            if (call < 48) {
                std::memset(ctx, 0, 64);
                ctx[call / 3] = values[call % 3];
            } else {
                for (int j = 0; j < 16; ++j) ctx[j] = values[rng() % 3];
            }
            std::fill(buf.begin(), buf.end(), 0.0f);
            ASSERT_TRUE(host->processFactory(buf.data(), 32, nullptr));
            for (float v : buf) {
                ASSERT_TRUE(std::isfinite(v)) << "call " << call;
                ASSERT_LE(std::abs(v), 4.0f) << "call " << call;
            }
        }
    }
}

TEST_F(FactoryKernels, RawByteOffsetsOutsideTheirRangeWriteNothing) {
    const uint32_t bad[] = {0, 4, 60, 62, 3072, 3076, 3084, 3340, 16384, 16382, 0xFFFFFFFCu, 1026};
    for (uint32_t t : bad) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(host->writeFactoryProgram(
            FactoryProgram({S::recurrenceSine(5, 1, 48000, true), S::modRouter(t, 1, 2)})));
        std::vector<uint8_t> before(host->factoryParamsBuffer, host->factoryParamsBuffer + 16384);
        test::renderLeft(*host, 64);
        std::vector<uint8_t> after(host->factoryParamsBuffer, host->factoryParamsBuffer + 16384);
        // only the sine's own state (floats 2 and 3 of stage 0) may change
        std::memcpy(&after[64 + 8], &before[64 + 8], 8);
        EXPECT_EQ(after, before);
    }
    // a good target is written
    ASSERT_TRUE(host->writeFactoryProgram(
        FactoryProgram({S::recurrenceSine(5, 1, 48000, true), S::modRouter(4000, 0, 2.5f)})));
    test::renderLeft(*host, 4);
    EXPECT_EQ(host->readFactoryFloat(4000), 2.5f);

    // a four-lane envelope whose state offset is bad writes nothing outside its own context
    for (uint32_t t : bad) {
        if (t == 0) continue; // 0 names the stage's own arena part
        SCOPED_TRACE(t);
        S env = S::envelopeNEON(0.01f, 0.1f, 0.7f, 0.3f, 0, t, 48000);
        for (int l = 0; l < 4; ++l) env.context[4 + l] = 1;
        ASSERT_TRUE(host->writeFactoryProgram(FactoryProgram({S::noiseNEON(0.5f), env})));
        std::vector<uint8_t> before(host->factoryParamsBuffer, host->factoryParamsBuffer + 16384);
        test::renderLeft(*host, 64);
        std::vector<uint8_t> after(host->factoryParamsBuffer, host->factoryParamsBuffer + 16384);
        std::memcpy(&after[64 + 16], &before[64 + 16], 16); // the noise seeds
        EXPECT_EQ(after, before);
    }

    // harmonics that would overlap the header, the ring or the end leave the additive silent
    for (uint32_t h : {0u, 32u, 3040u, 3300u, 16352u, 16384u, 1000002u}) {
        SCOPED_TRACE(h);
        auto y = renderProgram(*host, FactoryProgram({S::additive(440, 1, h)}), 256);
        for (float v : y) ASSERT_EQ(v, 0.0f);
    }
}

TEST_F(FactoryKernels, SamplePlayerModes) {
    for (int i = 0; i < 48003; ++i) host->delayBuffer[i] = float(i);
    struct Case {
        const char* name;
        float mode;
        std::vector<float> expect; // first outputs at rate 1 over [10, 14)
        bool gateAfter;
    };
    const Case cases[] = {
        {"one-shot", 0, {10, 11, 12, 13, 0, 0}, false},
        {"loop", 1, {10, 11, 12, 13, 10, 11}, true},
        {"reverse", 2, {13, 12, 11, 10, 0, 0}, false},
        {"ping-pong", 3, {10, 11, 12, 13, 13, 12}, true},
    };
    // gain 1/4 keeps the sample values inside the bus limit
    auto quarter = [](std::vector<float> v) {
        for (auto& x : v) x *= 0.25f;
        return v;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto y = renderProgram(*host, FactoryProgram({S(PFunction::samplePlayer, {1, 0.25f, c.mode, 10, 14, 1, 0, 1})}), 6);
        EXPECT_EQ(y, quarter(c.expect));
        EXPECT_EQ(host->readFactoryFloat(64 + 20) > 0.5f, c.gateAfter);
    }
    // a closed gate plays nothing; play (position 0, then the gate) starts from the loop start
    auto y = renderProgram(*host, FactoryProgram({S(PFunction::samplePlayer, {1, 0.25f, 1, 10, 14, 0, 0, 1})}), 3);
    EXPECT_EQ(y, (std::vector<float>{0, 0, 0}));
    host->writeExtParamFloat(64 + 24, 0);
    host->writeExtParamFloat(64 + 20, 1);
    EXPECT_EQ(test::renderLeft(*host, 2), quarter({10, 11}));
}

TEST_F(FactoryKernels, NotesFromTheRingReachTheirStages) {
    auto p = FactoryProgram::basicSynth(100, 8000, 1);
    ASSERT_TRUE(host->writeFactoryProgram(p));
    host->initFactoryMIDI(p.oscillatorStageIndex(), p.envelopeStageIndex());
    host->writeExtParamFloat(64 + 64 + 16, 0); // gate closed
    host->pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, 81, 1.0f, 880.0f);
    test::renderLeft(*host, 1);
    EXPECT_EQ(host->readFactoryFloat(64), 880.0f);
    EXPECT_EQ(host->readFactoryFloat(128 + 16), 1.0f);
    EXPECT_EQ(FactoryMIDIQueue::pending(host->factoryParamsBuffer), 0u);
    host->pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOff, 81, 0, 0);
    test::renderLeft(*host, 1);
    EXPECT_EQ(host->readFactoryFloat(128 + 16), 0.0f);

    // a recurrence oscillator gets its coefficients; a location beyond the count is ignored
    auto r = FactoryProgram({S::recurrenceSine(100, 0.5f), S::envelope(0.01f, 0.1f, 0.5f, 0.1f, 0)});
    ASSERT_TRUE(host->writeFactoryProgram(r));
    host->initFactoryMIDI(0, 1);
    host->pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, 69, 1.0f, 440.0f);
    test::renderLeft(*host, 1);
    EXPECT_NEAR(host->readFactoryFloat(64), 2 * std::cos(2 * M_PI * 440 / 48000), 1e-6);
    host->initFactoryMIDI(5, 7);
    const float c1 = host->readFactoryFloat(64), gate = host->readFactoryFloat(128 + 16);
    host->pushFactoryMIDIEvent(FactoryMIDIQueue::EventType::noteOn, 60, 1.0f, 261.6f);
    test::renderLeft(*host, 1);
    EXPECT_EQ(FactoryMIDIQueue::pending(host->factoryParamsBuffer), 0u); // consumed all the same
    EXPECT_EQ(host->readFactoryFloat(64), c1);
    EXPECT_EQ(host->readFactoryFloat(128 + 16), gate);

    // more than 16 pending (a corrupt count): at most 16 per frame, never past the ring
    uint32_t w = FactoryMIDIQueue::readCount(host->factoryParamsBuffer) + 40;
    host->writeExtParamUInt32(ZV_MIDI_WRITE, w);
    test::renderLeft(*host, 1);
    EXPECT_EQ(FactoryMIDIQueue::pending(host->factoryParamsBuffer), 24u);
    test::renderLeft(*host, 2);
    EXPECT_EQ(FactoryMIDIQueue::pending(host->factoryParamsBuffer), 0u);
}

} // namespace
} // namespace zv

namespace zv {
namespace {

using S = FactoryStage;
using test::renderProgram;

// The four-lane, two-stage and vocal kernels against a wave table of one saw cycle (P30-P32 read
// it at delay float 32768).
class LaneKernels : public ::testing::Test {
protected:
    void SetUp() override {
        host = test::loadedHost();
        ASSERT_TRUE(host);
        setTable([](double x) { return 2 * x - 1; });
        std::memset(host->stageDelayArena, 0, sizeof(float) * DSPHost::kStageArenaFloats);
    }
    template <class F> void setTable(F f) {
        for (int i = 0; i <= 1024; ++i)
            host->delayBuffer[32768 + i] = float(f(double(i % 1024) / 1024.0));
    }
    std::unique_ptr<DSPHost> host;
};

std::vector<float> four(float a, float b, float c, float d) { return {a, b, c, d}; }

// A stage with context values set per lane group: base + 4*group + lane.
S lanes(PFunction f, std::initializer_list<std::vector<float>> groups, bool aux = false) {
    S s(f, aux);
    size_t g = 0;
    for (const auto& v : groups) {
        for (size_t l = 0; l < v.size() && 4 * g + l < 16; ++l) s.context[4 * g + l] = v[l];
        ++g;
    }
    return s;
}
S osc4(std::vector<float> f, std::vector<float> a) { return S::oscillatorNEON(f, a); }
S table4(PFunction p, std::vector<float> hz, std::vector<float> amp, bool aux = false) {
    for (auto& h : hz) h /= 48000.0f;
    S s = lanes(p, {hz, amp}, aux);
    s.context[12] = 1024;
    return s;
}
S sine4(std::vector<float> hz, std::vector<float> amp, bool aux = false) {
    std::vector<float> c1, y2;
    for (float h : hz) {
        c1.push_back(float(2 * std::cos(2 * M_PI * h / 48000)));
        y2.push_back(float(-std::sin(2 * M_PI * h / 48000)));
    }
    return lanes(PFunction::sineNEON, {c1, amp, {0, 0, 0, 0}, y2}, aux);
}
// The LF shape of Rd 1 in P36's context: te, 1/tp, alpha, eps.
S glottal(std::vector<float> hz, std::vector<float> amp) {
    for (auto& h : hz) h /= 48000.0f;
    S s = lanes(PFunction::glottalSourceNEON, {hz, amp});
    s.context[12] = 0.948237f;
    s.context[13] = 1.41526f;
    s.context[14] = 0.866617f;
    s.context[15] = 26.3158f;
    return s;
}
S gates(S env) {
    for (int l = 0; l < 4; ++l) env.context[4 + l] = env.context[8 + l] = 1;
    return env;
}
S formants() {
    // F1-F3 of /a/ as band-passes, F4 and F5 off
    S s(PFunction::formantBankNEON);
    const float f[3] = {730, 1090, 2440}, q[3] = {8, 10, 15};
    for (int k = 0; k < 3; ++k) {
        double w = 2 * M_PI * f[k] / 48000, alpha = std::sin(w) / (2 * q[k]), a0 = 1 + alpha;
        s.context[3 * k] = float(alpha / a0);
        s.context[3 * k + 1] = float(-2 * std::cos(w) / a0);
        s.context[3 * k + 2] = float((1 - alpha) / a0);
    }
    return s;
}
S phaseAccum(float f) { return S(PFunction::phaseAccum, {f, 1.0f / 48000, 0}); }

TEST_F(LaneKernels, LoadedCodeAndNativeTableAgreeExactly) {
    const auto f = four(110, 220.5f, 330, 441), a = four(0.2f, 0.2f, 0.2f, 0.2f);
    const S mix = S::gainNEON(1);
    std::vector<std::pair<const char*, FactoryProgram>> programs = {
        {"oscNEON", FactoryProgram({osc4(f, a), mix})},
        {"biquadNEON", FactoryProgram({osc4(f, a), S::lowpassNEON(1500, 2), mix})},
        {"envNEON", FactoryProgram({osc4(f, a), gates(S::envelopeNEON(0.002f, 0.01f, 0.5f, 0.01f, 0, 0, 48000)), mix})},
        {"sineNEON", FactoryProgram({sine4(f, a), mix})},
        {"phaseAccum+sawShape", FactoryProgram({phaseAccum(300), S(PFunction::sawShape, {0.6f, -0.3f})})},
        {"squareShape", FactoryProgram({phaseAccum(300), S(PFunction::squareShape, {0.3f, 0.25f})})},
        {"triangleShape", FactoryProgram({phaseAccum(300), S(PFunction::triangleShape, {-0.6f, 0.3f})})},
        {"subMixNEON+oscBNEON", FactoryProgram({osc4(f, a), S::oscBNEON(four(150, 250, 350, 450), a, 48000, true), S::subMixNEON(0.5f), mix})},
        {"vuzuVedaOscNEON", FactoryProgram({table4(PFunction::vuzuVedaOscNEON, f, a), mix})},
        {"sync", FactoryProgram({table4(PFunction::syncMasterOscNEON, f, a), table4(PFunction::syncSlaveOscNEON, four(290, 510, 777, 1000), a, true), S::subMixNEON(1), mix})},
        {"noiseNEON", FactoryProgram({S::noiseNEON(0.3f), mix})},
        {"waveFoldNEON", FactoryProgram({osc4(f, a), S(PFunction::waveFoldNEON, {3, 0.1f}), mix})},
        {"ringModNEON", FactoryProgram({osc4(f, a), sine4(four(30, 40, 50, 60), four(1, 1, 1, 1), true), S(PFunction::ringModNEON), mix})},
        {"glottal+formants+vocalMixer", FactoryProgram({glottal(f, a), formants(), S(PFunction::vocalMixerNEON, {1, 0.5f, 0.25f, 1})})},
    };
    for (const auto& [name, p] : programs) {
        SCOPED_TRACE(name);
        std::memset(host->stageDelayArena, 0, sizeof(float) * 4 * 48000);
        auto blob = renderProgram(*host, p, 3000, false);
        std::memset(host->stageDelayArena, 0, sizeof(float) * 4 * 48000);
        auto native = renderProgram(*host, p, 3000, true);
        ASSERT_EQ(blob.size(), 3000u);
        EXPECT_EQ(blob, native);
        double energy = 0;
        for (float v : blob) energy += double(v) * v;
        EXPECT_GT(energy, 1.0);
    }
}

TEST_F(LaneKernels, GeneratorsHitTheirPitchWithinOneCent) {
    setTable([](double x) { return std::sin(2 * M_PI * x); });
    const S mix = S::gainNEON(1);
    const auto one = four(0.5f, 0, 0, 0);
    for (float f : {110.0f, 440.0f, 1234.5f, 3520.0f}) {
        const auto hz = four(f, 0, 0, 0);
        std::vector<std::pair<const char*, FactoryProgram>> cases = {
            {"oscNEON", FactoryProgram({osc4(hz, one), mix})},
            {"oscBNEON", FactoryProgram({S::oscBNEON(hz, one, 48000), mix})},
            {"sineNEON", FactoryProgram({sine4(hz, one), mix})},
            {"vuzuVedaOscNEON", FactoryProgram({table4(PFunction::vuzuVedaOscNEON, hz, one), mix})},
            {"syncMaster", FactoryProgram({table4(PFunction::syncMasterOscNEON, hz, one), mix})},
            {"phaseAccum", FactoryProgram({phaseAccum(f), S(PFunction::triangleShape, {-1, 0.5f})})},
            {"glottal", FactoryProgram({glottal(hz, one), mix})},
        };
        for (const auto& [name, p] : cases) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(f));
            auto x = renderProgram(*host, p, 65536);
            EXPECT_NEAR(test::cents(test::peakFrequency(x, 65536), f), 0.0, 1.0);
        }
    }
}

TEST_F(LaneKernels, SawLanesAreBandLimited) {
    for (float f0 : {440.0f, 1100.0f, 2500.0f, 5000.0f, 10000.0f}) {
        std::vector<float> naive(65536);
        double p = 0;
        for (auto& v : naive) {
            p += double(f0) / 48000.0;
            p -= std::floor(p);
            v = float(p - 0.5);
        }
        const double n = strongestAlias(naive, f0);
        // each lane of each saw on its own: lane 2 of P19, lane 1 of P29
        auto a = renderProgram(*host, FactoryProgram({osc4(four(0, 0, f0, 0), four(0, 0, 0.5f, 0)), S::gainNEON(1)}), 65536);
        auto b = renderProgram(*host, FactoryProgram({S::oscBNEON(four(0, f0, 0, 0), four(0, 0.5f, 0, 0), 48000), S::gainNEON(1)}), 65536);
        SCOPED_TRACE(f0);
        EXPECT_LE(strongestAlias(a, f0), n - 20) << "naive " << n;
        EXPECT_LE(strongestAlias(b, f0), n - 20) << "naive " << n;
    }
}

TEST_F(LaneKernels, SlaveRestartsOnTheMastersWrap) {
    // master 480 Hz: a period of exactly 100 samples; slave 1137 Hz, not a multiple of it
    const auto a = four(0.5f, 0, 0, 0);
    auto synced = renderProgram(*host, FactoryProgram({table4(PFunction::syncMasterOscNEON, four(480, 0, 0, 0), four(0, 0, 0, 0)),
                                                       table4(PFunction::syncSlaveOscNEON, four(1137, 0, 0, 0), a), S::gainNEON(1)}), 4800);
    auto free = renderProgram(*host, FactoryProgram({table4(PFunction::vuzuVedaOscNEON, four(1137, 0, 0, 0), a), S::gainNEON(1)}), 4800);
    double syncedDiff = 0, freeDiff = 0;
    for (size_t i = 400; i + 100 < 4800; ++i) {
        syncedDiff = std::max(syncedDiff, double(std::abs(synced[i + 100] - synced[i])));
        freeDiff = std::max(freeDiff, double(std::abs(free[i + 100] - free[i])));
    }
    EXPECT_LT(syncedDiff, 1e-3); // the slave repeats with the master's period
    EXPECT_GT(freeDiff, 0.1); // on its own the slave does not
    // a few samples after each master wrap (sample 99 of every period, one sample of latency,
    // the edge spread over two more) the slave is back near the table's start: -0.5 plus three
    // steps of its increment
    const float step = 2 * 0.5f * 1137.0f / 48000.0f;
    for (size_t c = 4; c < 47; ++c) EXPECT_NEAR(synced[100 * c + 3], -0.5f + 3 * step, 0.02f) << c;
}

TEST_F(LaneKernels, EnvelopeLanesFollowTheirGatesExactly) {
    // attack 10 ms = 480 samples to 1, lane 1's gate closed; velocities scale the lanes
    S env = S::envelopeNEON(0.01f, 0.02f, 0.5f, 0.005f, 0, 0, 48000);
    env.context[4] = 1;
    env.context[6] = 1;
    env.context[8] = 1;
    env.context[10] = 0.5f;
    auto one = [&](int lane) {
        std::memset(host->stageDelayArena, 0, sizeof(float) * 3 * 48000);
        S dc = lanes(PFunction::sineNEON, {{2, 2, 2, 2}, four(lane == 0, lane == 1, lane == 2, lane == 3), {1, 1, 1, 1}, {1, 1, 1, 1}});
        return renderProgram(*host, FactoryProgram({dc, env, S::gainNEON(1)}), 1600);
    };
    auto l0 = one(0), l1 = one(1), l2 = one(2);
    EXPECT_LT(l0[478], 1.0f);
    EXPECT_EQ(l0[479], 1.0f);
    EXPECT_EQ(l0[479 + 480], 0.5f);
    for (float v : l1) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(l2[479], 0.5f);
    EXPECT_EQ(l2[1199], 0.25f);

    // modes, as the builder (a float) or the panel (raw u32 bits) writes them: pluck decays to
    // silence while held, loop attacks again once the sustain is reached
    env.context[10] = 0;
    env.context[12] = 9;
    auto pluck = one(0);
    EXPECT_EQ(pluck[479], 1.0f);
    EXPECT_GT(pluck[479 + 959], 0.0f);
    EXPECT_EQ(pluck[479 + 960], 0.0f);
    env.context[12] = std::bit_cast<float>(4u);
    auto loop = one(0);
    EXPECT_EQ(loop[959], 0.5f);
    EXPECT_GT(loop[960], 0.5f);
    EXPECT_EQ(loop[960 + 239], 1.0f);
}

} // namespace
} // namespace zv
