#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FactoryABI.h"
#include "FactoryTestSupport.h"
#include "choir/LFModel.h"
#include "bridge/dsp/NativeFactory.h"

namespace zv {
namespace {

// The choir code loaded into slot 2, its parameters written as the choir's editors and voice
// manager write them: one voice at a time, no vibrato, drift, jitter, breath or saturation.
class Choir : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.initJIT());
        ASSERT_TRUE(host.loadChoirBinary());
        u = host.extParamsBuffer;
        std::memset(u, 0, 4096);
        u[4] = 1;   // output gain
        u[8] = 1;   // sustain; attack, decay and release 0: instant
        lfShape(1.0);
        for (int k = 0; k < 5; ++k) u[368 + k] = 1; // formant gains
    }

    // The LF slots 66-72 of a given Rd, as the glottal-source settings derive them.
    void lfShape(double rd) { writeShape(lfmodel::solve<StdMath>(lfmodel::fromRd(float(rd)))); }
    void writeShape(const lfmodel::Shape& g) {
        const float v[7] = {g.te, g.alpha, g.eps, g.e0, g.invTp, g.endValue, g.k};
        for (int i = 0; i < 7; ++i) u[66 + i] = v[i];
    }
    struct StdMath {
        static float exp(float x) { return std::exp(x); }
        static float sinPi(float x) { return std::sin(float(M_PI) * x); }
    };

    // The shape of one Rd as the glottal-source settings write it, Rd itself included: each voice
    // then sings its own Rd.
    void rdShape(double rd) {
        lfShape(rd);
        u[19] = float(rd);
    }

    // The open/speed-quotient shape (return quotient 0.05); slot 19 is left as it was.
    void quotientShape(double oq, double sq) {
        writeShape(lfmodel::solve<StdMath>(lfmodel::fromQuotients(float(oq), float(sq), 0.05f)));
    }

    // Sets the Rd identity scalar of voice v.
    void voiceRd(int v, float rd) { u[415 + 7 * v + 5] = rd; }

    // Starts voice v at f0 with its own five formant biquads.
    void startVoice(int v, double f0, const std::vector<float>& coeffs) {
        host.zeroChoirVoiceState(v);
        host.writePerVoiceIdentity(v, std::vector<float>{0.1f, 0, 0, 0, 0, 1, 0}, coeffs);
        u[50 + 4 * v] = float(f0);
        u[51 + 4 * v] = 1;
        u[52 + 4 * v] = 1;
    }
    void startVoice(int v, double f0, const double (&f)[5], const double (&q)[5]) {
        startVoice(v, f0, bandpasses(f, q));
    }
    static std::vector<float> bandpasses(const double (&f)[5], const double (&q)[5]) {
        std::vector<float> coeffs;
        for (int k = 0; k < 5; ++k) {
            double w = 2 * M_PI * f[k] / 48000, alpha = std::sin(w) / (2 * q[k]), a0 = 1 + alpha;
            for (double c : {alpha / a0, 0.0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0})
                coeffs.push_back(float(c));
        }
        return coeffs;
    }

    // The same frames through the native table, from the buffer as it stands.
    std::vector<float> renderNative(int64_t frames) {
        std::vector<float> out(size_t(frames), 0.0f);
        for (int64_t done = 0; done < frames; done += 256) {
            DspInvocation inv{};
            inv.params = u;
            inv.state = dreg;
            inv.output = out.data() + done;
            inv.frames = uint64_t(std::min<int64_t>(256, frames - done));
            inv.delay = host.delayBuffer;
            inv.block = reinterpret_cast<uint8_t*>(u);
            nativefactory::runChoir(inv);
        }
        return out;
    }

    std::vector<float> render(int64_t frames, int64_t chunk = 256) {
        std::vector<float> out;
        std::vector<float> buf(static_cast<size_t>(chunk));
        for (int64_t done = 0; done < frames; done += chunk) {
            std::fill(buf.begin(), buf.end(), 0.0f);
            EXPECT_TRUE(host.processChoir(buf.data(), chunk, dreg));
            out.insert(out.end(), buf.begin(), buf.end());
        }
        out.resize(size_t(frames));
        return out;
    }

    DSPHost host;
    float* u = nullptr;
    alignas(16) float dreg[64] = {};
};

constexpr double kAhF[5] = {730, 1090, 2440, 3300, 3850};
constexpr double kAhQ[5] = {8, 10, 15, 12, 8};

// One unity "formant": the voice sings its bare glottal source.
std::vector<float> flatFormants() {
    std::vector<float> c(25, 0.0f);
    c[0] = 1;
    return c;
}

double rms(const std::vector<float>& x, size_t from = 0) {
    double e = 0;
    for (size_t i = from; i < x.size(); ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(x.size() - from));
}

// Spectral energy of x[from, from + n) between lo and hi Hz.
double bandEnergy(const std::vector<float>& x, size_t from, size_t n, double lo, double hi) {
    std::vector<float> part(x.begin() + long(from), x.begin() + long(from + n));
    auto mag = test::spectrum(part, n, test::Window::hann);
    const double bin = 48000.0 / double(n);
    double e = 0;
    for (size_t k = size_t(lo / bin); k <= size_t(hi / bin) && k < mag.size(); ++k) e += mag[k] * mag[k];
    return e;
}

// Energy above 2 kHz over energy below it, in dB: higher is brighter.
double brightness(const std::vector<float>& x, size_t from, size_t n) {
    return 10 * std::log10(bandEnergy(x, from, n, 2000, 20000) / bandEnergy(x, from, n, 20, 2000));
}

// Strongest bin in [lo, hi] Hz, refined by a parabola through the log magnitudes.
double peakIn(const std::vector<double>& mag, size_t n, double lo, double hi, double* level = nullptr) {
    const double bin = 48000.0 / double(n);
    size_t k = size_t(lo / bin);
    for (size_t i = k; i <= size_t(hi / bin); ++i)
        if (mag[i] > mag[k]) k = i;
    double a = std::log(mag[k - 1] + 1e-30), b = std::log(mag[k] + 1e-30), c = std::log(mag[k + 1] + 1e-30);
    if (level) *level = mag[k];
    return (double(k) + 0.5 * (a - c) / (a - 2 * b + c)) * bin;
}

TEST_F(Choir, CodeFileIsLoadedIntoSlotTwo) {
    EXPECT_TRUE(host.choirLoaded.load());
    const auto sizes = host.slotSizes();
    EXPECT_GT(sizes[2], 0);
    EXPECT_LE(sizes[2], 57344);
    for (int64_t s = 3; s < 2 + (sizes[2] + 4095) / 4096; ++s) EXPECT_EQ(sizes[size_t(s)], -1);
}

TEST_F(Choir, VoiceSingsItsPitch) {
    const size_t n = 65536;
    for (double f0 : {65.406, 110.0, 220.0, 440.0, 880.0}) {
        SCOPED_TRACE(f0);
        startVoice(1, f0, kAhF, kAhQ);
        auto x = render(4096 + n);
        x.erase(x.begin(), x.begin() + 4096);
        auto mag = test::spectrum(x, n, test::Window::hann);
        EXPECT_NEAR(test::cents(peakIn(mag, n, 0.97 * f0, 1.03 * f0), f0), 0.0, 1.0);
    }
}

// The voice's spectrum over that of its bare glottal source, at each harmonic: its formant
// peaks, refined by a parabola through the neighbouring harmonics (in dB).
TEST_F(Choir, VoiceShowsItsFormants) {
    struct Case {
        const char* vowel;
        double f0;
        double formants[5];
        double qs[5];
    };
    const Case cases[] = {
        {"ah", 65.406, {730, 1090, 2440, 3300, 3850}, {8, 10, 15, 12, 8}},
        {"ih", 98.0, {390, 1990, 2550, 3300, 3850}, {10, 13, 18, 15, 10}},
        {"oh", 73.416, {570, 840, 2410, 3300, 3850}, {8, 10, 14, 12, 8}},
        {"eh", 82.407, {530, 1840, 2480, 3300, 3850}, {10, 12, 16, 14, 10}},
    };
    const size_t n = 65536;
    std::vector<float> flat(25, 0.0f);
    flat[0] = 1; // one unity "formant": the source itself
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vowel);
        auto harmonics = [&](const std::vector<float>& coeffs) {
            startVoice(1, c.f0, coeffs);
            auto x = render(4096 + n);
            x.erase(x.begin(), x.begin() + 4096);
            auto mag = test::spectrum(x, n, test::Window::hann);
            std::vector<double> h;
            for (double f = c.f0; f < 4000; f += c.f0) {
                double level = 0;
                peakIn(mag, n, f - 0.3 * c.f0, f + 0.3 * c.f0, &level);
                h.push_back(level);
            }
            return h;
        };
        auto voice = harmonics(bandpasses(c.formants, c.qs)), source = harmonics(flat);
        std::vector<double> db;
        for (size_t i = 0; i < voice.size(); ++i) db.push_back(20 * std::log10(voice[i] / source[i]));
        for (int k = 0; k < 3; ++k) {
            const double f = c.formants[k];
            size_t best = 0;
            for (size_t i = 1; i + 1 < db.size(); ++i) {
                double fi = c.f0 * double(i + 1);
                if (fi > 0.85 * f && fi < 1.15 * f && (best == 0 || db[i] > db[best])) best = i;
            }
            ASSERT_GT(best, 0u);
            double d = 0.5 * (db[best - 1] - db[best + 1]) / (db[best - 1] - 2 * db[best] + db[best + 1]);
            double peak = c.f0 * (double(best + 1) + d);
            EXPECT_NEAR(peak / f, 1.0, 0.05) << "F" << k + 1 << " found at " << peak << " Hz";
            // a peak, not a slope
            EXPECT_GE(db[best], db[best - 1]) << "F" << k + 1;
            EXPECT_GE(db[best], db[best + 1]) << "F" << k + 1;
        }
    }
}

TEST_F(Choir, FourVoicesSoundTogether) {
    const double f0[4] = {110, 137.5, 170, 203};
    for (int v = 0; v < 3; ++v) startVoice(v, f0[v], kAhF, kAhQ);
    const size_t n = 65536;
    auto level = [&](const std::vector<float>& x, double f) {
        auto mag = test::spectrum(x, n, test::Window::hann);
        double top = 0, at = 0;
        for (double m : mag) top = std::max(top, m);
        peakIn(mag, n, 0.99 * f, 1.01 * f, &at);
        return 20 * std::log10(at / top);
    };
    auto three = render(n);
    EXPECT_LT(level(three, f0[3]), -70.0); // the fourth voice has not started
    startVoice(3, f0[3], kAhF, kAhQ);
    auto four = render(n);
    for (double f : f0) EXPECT_GT(level(four, f), -45.0) << f;
}

TEST_F(Choir, LevelFollowsTheOnsetRamp) {
    // the render callback raises a new voice's velocity (float 52 + 4v) over 240 samples; the
    // level follows it as far as the velocity sensitivity reaches
    u[10] = 0.7f;
    auto run = [&](bool ramp) {
        startVoice(2, 196, kAhF, kAhQ);
        std::vector<float> out;
        for (int b = 0; b < 6; ++b) {
            u[52 + 8] = ramp ? std::min(1.0f, float(64 * b) / 240.0f) : 1.0f;
            auto y = render(64, 64);
            out.insert(out.end(), y.begin(), y.end());
        }
        return out;
    };
    auto full = run(false), ramped = run(true);
    for (int b = 0; b < 6; ++b) {
        const float level = 1.0f - 0.7f * (1.0f - std::min(1.0f, float(64 * b) / 240.0f));
        for (int i = 0; i < 64; ++i) {
            const size_t k = size_t(64 * b + i);
            EXPECT_NEAR(ramped[k], full[k] * level, 1e-6f + 1e-5f * std::abs(full[k])) << k;
        }
    }
    double energy = 0;
    for (float v : full) energy += double(v) * v;
    EXPECT_GT(energy, 0.01);
}

TEST_F(Choir, ReleaseEndsInSilenceOnItsSample) {
    u[9] = 0.01f; // release: 480 samples from full level
    startVoice(0, 220, kAhF, kAhQ);
    render(1024);
    u[51] = 0;
    auto y = render(1024);
    EXPECT_NE(y[400], 0.0f);
    for (size_t i = 480; i < y.size(); ++i) ASSERT_EQ(y[i], 0.0f) << i;
}

TEST_F(Choir, LoadedCodeAndNativeCodeAgreeExactly) {
    // everything on: vibrato, drift, jitter, shimmer, tilt, breath, onset breath, lip radiation,
    // singer's formant, cascade and parallel, drive
    u[3] = 1.5f;
    u[5] = 0.2f;
    u[6] = 0.05f;
    u[7] = 0.1f;
    u[8] = 0.7f;
    for (int v = 0; v < 4; ++v) {
        startVoice(v, 110 * (v + 1), kAhF, kAhQ);
        host.writePerVoiceIdentity(v, std::vector<float>{5.5f, 20, 0.3f, 0.3f, 0.3f, 1, 0.1f}, {});
        u[545 + v] = 0.3f;
        u[549 + v] = 8;
        u[553 + v] = 0.5f;
        u[565 + v] = 480;
        u[573 + v] = 1440;
        u[577 + v] = 0.3f;
    }
    u[375] = 1;
    const float peq[5] = {1.2f, -1.6f, 0.6f, -1.6f, 0.8f};
    std::memcpy(u + 376, peq, sizeof peq);
    // spread, velocity sensitivity, per-voice and dynamic Rd, subglottal resonance, source coupling
    u[0] = 10;
    u[10] = 0.7f;
    rdShape(1.0);
    const float dyn[4] = {1.1f, 0.3f, 0.002f, 0.001f};
    std::memcpy(u + 258, dyn, sizeof dyn);
    for (int v = 0; v < 4; ++v) {
        voiceRd(v, 0.6f + 0.5f * float(v));
        u[52 + 4 * v] = 0.5f + 0.15f * float(v);
    }
    u[262] = 0.4f;
    const float sub[5] = {0.0565f, 0, -0.0565f, -1.880f, 0.887f};
    std::memcpy(u + 263, sub, sizeof sub);
    u[268] = 0.6f;
    for (float topology : {0.0f, 1.0f}) {
        SCOPED_TRACE(topology);
        u[411] = topology;
        std::vector<float> start(u, u + 1024);
        auto blob = render(3072);
        std::vector<float> blobEnd(u, u + 1024);

        std::memcpy(u, start.data(), 4096);
        std::memset(dreg, 0, sizeof dreg);
        auto native = renderNative(3072);
        EXPECT_EQ(blob, native);
        for (int i = 0; i < 1024; ++i) EXPECT_EQ(u[i], blobEnd[size_t(i)]) << "float " << i;
        for (float v : blob) ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 4.0f);
    }
}

TEST_F(Choir, VelocityCountsAsFarAsTheSensitivity) {
    struct Case {
        float sens, velocity, ratio;
    };
    const Case cases[] = {
        {0.0f, 0.2f, 1.0f}, {0.0f, 1.0f, 1.0f}, {0.7f, 0.2f, 0.44f},
        {0.7f, 1.0f, 1.0f}, {1.0f, 0.2f, 0.2f}, {1.0f, 1.0f, 1.0f},
    };
    u[10] = 0;
    startVoice(0, 220, kAhF, kAhQ);
    const double reference = rms(render(8192), 2048);
    ASSERT_GT(reference, 1e-3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sens " << c.sens << " velocity " << c.velocity);
        u[10] = c.sens;
        startVoice(0, 220, kAhF, kAhQ);
        u[52] = c.velocity;
        EXPECT_NEAR(rms(render(8192), 2048) / reference, c.ratio, 1e-4);
    }
}

TEST_F(Choir, SpreadFansTheVoicesOut) {
    u[0] = 10;
    const size_t n = 65536;
    const double f0 = 220;
    auto pitch = [&](int v) {
        for (int w = 0; w < 4; ++w) u[51 + 4 * w] = 0;
        startVoice(v, f0, kAhF, kAhQ);
        auto x = render(4096 + n);
        x.erase(x.begin(), x.begin() + 4096);
        auto mag = test::spectrum(x, n, test::Window::hann);
        return test::cents(peakIn(mag, n, 0.97 * f0, 1.03 * f0), f0);
    };
    const double low = pitch(0), high = pitch(3);
    EXPECT_NEAR(low, -5.0, 1.0);
    EXPECT_NEAR(high, 5.0, 1.0);
    EXPECT_NEAR(high - low, 10.0, 1.0);
}

TEST_F(Choir, VoiceRdSetsItsSpectralTilt) {
    rdShape(1.0);
    const size_t n = 65536;
    const double f0 = 146.83;
    auto sing = [&](float rd, double* brightDb) {
        startVoice(2, f0, flatFormants());
        voiceRd(2, rd);
        auto x = render(4096 + n);
        x.erase(x.begin(), x.begin() + 4096);
        *brightDb = brightness(x, 0, n);
        auto mag = test::spectrum(x, n, test::Window::hann);
        return test::cents(peakIn(mag, n, 0.97 * f0, 1.03 * f0), f0);
    };
    double tense = 0, lax = 0;
    EXPECT_NEAR(sing(0.5f, &tense), 0.0, 1.0);
    EXPECT_NEAR(sing(2.5f, &lax), 0.0, 1.0);
    EXPECT_GT(tense - lax, 6.0) << "tense " << tense << " dB, lax " << lax << " dB";
}

TEST_F(Choir, LowEffortDarkensTheOnset) {
    rdShape(1.0);
    u[260] = 0.0001f; // effort attack: ~10,000 samples
    u[261] = 0.0001f;
    const size_t n = 2048;
    auto onsetOverHeld = [&](float depth) {
        u[259] = depth;
        startVoice(1, 220, flatFormants());
        auto x = render(48000);
        return brightness(x, 512, n) - brightness(x, 45000, n);
    };
    const double still = onsetOverHeld(0.0f), moving = onsetOverHeld(0.5f);
    EXPECT_NEAR(still, 0.0, 0.5);
    EXPECT_LT(moving, still - 2.0) << "onset is " << moving << " dB against the held note";
}

TEST_F(Choir, OtherSharedShapeIsSungByEveryVoiceAsWritten) {
    auto four = [&](bool perVoiceInputs) {
        const float dyn[4] = {1.2f, 0.15f, 0.0005f, 0.0001f};
        for (int k = 0; k < 4; ++k) u[258 + k] = perVoiceInputs ? dyn[k] : 0.0f;
        for (int v = 0; v < 4; ++v) {
            startVoice(v, 110 * (v + 1), kAhF, kAhQ);
            voiceRd(v, perVoiceInputs ? 0.5f + 0.6f * float(v) : 0.0f);
        }
        return render(8192);
    };
    u[19] = 1.2f; // left from an Rd shape written earlier
    quotientShape(0.6, 2.0);
    auto shared = four(false);
    EXPECT_EQ(four(true), shared);
    EXPECT_GT(rms(shared), 1e-3);

    // the same inputs over an Rd shape do change the voices
    rdShape(1.2);
    EXPECT_NE(four(true), four(false));
}

TEST_F(Choir, SubglottalResonanceLiftsItsBand) {
    // the 600/1400 Hz design: centre ~916.5 Hz, Q ~1.146
    const double fc = std::sqrt(600.0 * 1400.0), q = fc / 800.0, w = 2 * M_PI * fc / 48000;
    const double alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    const float bp[5] = {float(alpha / a0), 0, float(-alpha / a0), float(-2 * std::cos(w) / a0),
                         float((1 - alpha) / a0)};
    std::memcpy(u + 263, bp, sizeof bp);
    const size_t n = 32768;
    auto sing = [&](float coupling) {
        u[262] = coupling;
        startVoice(0, 110, flatFormants());
        return render(4096 + n);
    };
    auto dry = sing(0.0f), wet = sing(0.5f);
    auto lift = [&](double lo, double hi) {
        return 10 * std::log10(bandEnergy(wet, 4096, n, lo, hi) / bandEnergy(dry, 4096, n, lo, hi));
    };
    EXPECT_GT(lift(800, 1050), 2.0);
    EXPECT_LT(std::abs(lift(4000, 6000)), 0.5);
    // a coupling at the threshold leaves the source alone
    EXPECT_EQ(sing(0.01f), dry);
}

TEST_F(Choir, SourceCouplingDampsF1InTheOpenPhase) {
    quotientShape(0.6, 2.0); // open phase: the first 60 % of each period, the open quotient
    const double f[5] = {730, 0, 0, 0, 0}, q[5] = {8, 1, 1, 1, 1};
    for (float topology : {0.0f, 1.0f}) {
        SCOPED_TRACE(topology);
        u[411] = topology;
        // F1 alone: the other four are silent in parallel, pass-through in cascade
        auto coeffs = bandpasses(f, q);
        for (size_t k = 5; k < coeffs.size(); ++k) coeffs[k] = topology != 0 && k % 5 == 0 ? 1.0f : 0.0f;
        auto sing = [&](float coupling) {
            u[268] = coupling;
            startVoice(0, 200, coeffs); // a period of 240 samples
            return render(4800);
        };
        auto plain = sing(0.0f), coupled = sing(1.0f);
        double top = 0;
        for (float v : plain) top = std::max(top, double(std::abs(v)));
        std::vector<int> damped; // per sample: 1 damped, 0 not, -1 too quiet to tell
        for (size_t i = 0; i < plain.size(); ++i) {
            if (std::abs(plain[i]) < 1e-3 * top) {
                damped.push_back(-1);
                continue;
            }
            const double r = coupled[i] / plain[i];
            ASSERT_TRUE(std::abs(r - 0.5) < 1e-4 || std::abs(r - 1.0) < 1e-4) << i << ": " << r;
            damped.push_back(std::abs(r - 0.5) < 1e-4 ? 1 : 0);
        }
        // damping starts once a period, at the start of each open phase
        std::vector<size_t> starts;
        int last = -1;
        for (size_t i = 0; i < damped.size(); ++i) {
            if (damped[i] < 0) continue;
            if (damped[i] == 1 && last == 0) starts.push_back(i);
            last = damped[i];
        }
        ASSERT_GE(starts.size(), 15u);
        for (size_t k = 1; k < starts.size(); ++k)
            EXPECT_NEAR(double(starts[k] - starts[k - 1]), 240.0, 1.0) << k;
        size_t open = 0, known = 0;
        for (int d : damped)
            if (d >= 0) open += size_t(d), ++known;
        EXPECT_NEAR(double(open) / double(known), 0.6, 0.03);
    }
}

TEST_F(Choir, HostileNewInputsStayBounded) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::nanf(""), inf, -inf, -1.0f, -1e6f, 1e30f, 0.0f};
    uint32_t seed = 12345;
    auto pick = [&] {
        seed = seed * 1664525u + 1013904223u;
        return values[(seed >> 16) % std::size(values)];
    };
    for (int round = 0; round < int(std::size(values)) + 4; ++round) {
        SCOPED_TRACE(round);
        // one value everywhere, then random draws of them
        auto value = [&] { return round < int(std::size(values)) ? values[round] : pick(); };
        u[411] = float(round % 2);
        rdShape(1.0);
        for (int v = 0; v < 4; ++v) startVoice(v, 110 * (v + 1), kAhF, kAhQ);
        for (int i : {0, 10, 19})
            u[i] = value();
        for (int i = 258; i <= 268; ++i) u[i] = value();
        for (int v = 0; v < 4; ++v) {
            u[52 + 4 * v] = value();
            u[210 + v] = value();
            u[415 + 7 * v + 5] = value();
            for (int j = 0; j < 4; ++j) u[275 + 4 * v + j] = value();
        }
        std::vector<float> start(u, u + 1024);
        auto blob = render(4096);
        for (size_t i = 0; i < blob.size(); ++i)
            ASSERT_TRUE(std::isfinite(blob[i]) && std::abs(blob[i]) <= 4.0f) << i << ": " << blob[i];
        // the state the new inputs drive recovers: effort and resonator stay finite
        for (int v = 0; v < 4; ++v) {
            EXPECT_TRUE(u[210 + v] >= 0 && u[210 + v] <= 1) << v;
            for (int j = 0; j < 2; ++j) EXPECT_TRUE(std::isfinite(u[275 + 4 * v + j])) << v;
        }
        std::memcpy(u, start.data(), 4096);
        auto native = renderNative(4096);
        EXPECT_EQ(0, std::memcmp(blob.data(), native.data(), blob.size() * sizeof(float)));
    }
}

} // namespace
} // namespace zv
