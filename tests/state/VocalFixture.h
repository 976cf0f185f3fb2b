#pragma once
// The choir built on a headless engine, its singers drawn from a seeded generator; universal
// parameters and the per-voice blocks are read back from the DSP host's extended buffer, and the
// engine's render callback plays what the state wrote.
#include <cmath>
#include <vector>

#include "../bridge/FactoryTestSupport.h"
#include "InstrumentFixture.h"

namespace zv::test {

inline std::array<float, 5> arr(const Biquad& c) { return {c.b0, c.b1, c.b2, c.a1, c.a2}; }

class VocalTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        s.choirIdentityRandom.seed(20261217);
        s.forthActivateChoir();
        ASSERT_EQ(s.forthInstrument, FI::choir);
    }
    void TearDown() override { s.stopFormantGlide(); }

    // Float i of the extended parameter buffer.
    float u(int64_t i) { return s.dspHost().extParamsBuffer[i]; }
    std::array<float, 5> biquadAt(int64_t i) { return {u(i), u(i + 1), u(i + 2), u(i + 3), u(i + 4)}; }

    // Runs glide steps until the glide stops (at most n); the number of steps taken.
    int glide(int n = 1000)
    {
        int steps = 0;
        while (s.formantGlideTimer.get() && steps < n) {
            s.updateFormantGlide();
            ++steps;
        }
        return steps;
    }
};

// Energy of x between lo and hi Hz: the Hann-windowed power spectrum of its first n frames.
inline double bandEnergy(const std::vector<float>& x, double lo, double hi, std::size_t n = 32768)
{
    const auto mag = spectrum(x, n, Window::hann);
    double e = 0;
    for (std::size_t k = 0; k < mag.size(); ++k) {
        const double f = double(k) * 48000.0 / double(n);
        if (f >= lo && f < hi) e += mag[k] * mag[k];
    }
    return e;
}

inline void expectBiquad(const std::array<float, 5>& got, const std::array<float, 5>& want, float tol = 2e-6f)
{
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(got[i], want[i], tol) << "coefficient " << i;
}

inline double db(double powerRatio) { return 10.0 * std::log10(powerRatio); }

} // namespace zv::test
