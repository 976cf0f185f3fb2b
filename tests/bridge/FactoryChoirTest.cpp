#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FactoryABI.h"
#include "FactoryTestSupport.h"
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
    void lfShape(double rd) {
        double ra = (4.8 * rd - 1) / 100, rk = (11.8 * rd + 22.4) / 100;
        double rg = rk * (1.2 * rk + 0.5) / (0.44 * rd);
        double tp = 1 / (2 * rg), te = std::min(tp * (1 + rk), 0.95), wg = M_PI / tp;
        double alpha = -std::log(0.5 * std::abs(std::sin(wg * te))) / te, eps = 1 / ra;
        double e0 = 1 / (std::exp(alpha * 0.85 * tp) * std::sin(wg * 0.85 * tp));
        const double v[7] = {te, alpha, eps, e0, 1 / tp, std::exp(-eps * (1 - te)), -e0 / (ra * eps)};
        for (int i = 0; i < 7; ++i) u[66 + i] = float(v[i]);
    }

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
    // the render callback raises a new voice's level (float 52 + 4v) over 240 samples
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
        const float level = std::min(1.0f, float(64 * b) / 240.0f);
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
    for (float topology : {0.0f, 1.0f}) {
        SCOPED_TRACE(topology);
        u[411] = topology;
        std::vector<float> start(u, u + 1024);
        auto blob = render(3072);
        std::vector<float> blobEnd(u, u + 1024);

        std::memcpy(u, start.data(), 4096);
        std::memset(dreg, 0, sizeof dreg);
        std::vector<float> native(3072, 0.0f);
        for (size_t done = 0; done < native.size(); done += 256) {
            DspInvocation inv{};
            inv.params = u;
            inv.state = dreg;
            inv.output = native.data() + done;
            inv.frames = std::min<size_t>(256, native.size() - done);
            inv.delay = host.delayBuffer;
            inv.block = reinterpret_cast<uint8_t*>(u);
            nativefactory::runChoir(inv);
        }
        EXPECT_EQ(blob, native);
        for (int i = 0; i < 1024; ++i) EXPECT_EQ(u[i], blobEnd[size_t(i)]) << "float " << i;
        for (float v : blob) ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 4.0f);
    }
}

} // namespace
} // namespace zv
