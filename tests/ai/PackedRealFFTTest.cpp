// The packed real FFT against a plain DFT computed here: the packing of DC and Nyquist into
// element 0, the factor 2, the normalised Hann window, and sizes it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

#include "ai/PackedRealFFT.h"
#include "support/PlainDft.h"

namespace zv::test {
namespace {

TEST(PackedRealFFT, MatchesTwiceThePlainDftInPackedForm)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n : {8, 64, 1024}) {
        SCOPED_TRACE(n);
        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x) v = u(rng);
        PackedRealFFT fft(n);
        ASSERT_TRUE(fft.valid());
        fft.forward(x.data());
        const double tol = 1e-3 * n;
        EXPECT_NEAR(fft.re()[0], 2 * plainDft(x, 0).real(), tol);     // DC
        EXPECT_NEAR(fft.im()[0], 2 * plainDft(x, n / 2).real(), tol); // Nyquist
        for (int k = 1; k < n / 2; ++k) {
            const auto X = plainDft(x, k);
            EXPECT_NEAR(fft.re()[k], 2 * X.real(), tol) << k;
            EXPECT_NEAR(fft.im()[k], 2 * X.imag(), tol) << k;
        }
        std::vector<float> power(static_cast<size_t>(n / 2)), mags(size_t(n / 2));
        fft.power(power.data());
        fft.magnitudes(mags.data());
        EXPECT_NEAR(power[3], 4 * std::norm(plainDft(x, 3)), 1e-2 * n * n);
        EXPECT_NEAR(mags[0], std::hypot(fft.re()[0], fft.im()[0]), 1e-4);
    }
}

TEST(PackedRealFFT, SharedPlansRunOnManyThreadsAtOnce)
{
    // Each object owns its buffers; one plan per size is shared.
    std::vector<std::thread> threads;
    std::vector<float> results(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &results] {
            PackedRealFFT fft(512);
            std::vector<float> x(512, 0.0f);
            x[0] = float(t + 1);
            for (int i = 0; i < 200; ++i) fft.forward(x.data());
            results[size_t(t)] = fft.re()[5];
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_FLOAT_EQ(results[size_t(t)], 2.0f * float(t + 1)); // an impulse: flat
}

TEST(PackedRealFFT, WindowAndRefusedSizes)
{
    const auto w = PackedRealFFT::hannWindow(8);
    ASSERT_EQ(w.size(), 8u);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_NEAR(w[4], 2 * 0.8165f, 1e-6);
    EXPECT_NEAR(w[2], 0.8165f, 1e-6);
    for (int n : {0, 2, 3, 1000, 1 << 20, -8}) {
        SCOPED_TRACE(n);
        PackedRealFFT fft(n);
        EXPECT_FALSE(fft.valid());
    }
}

} // namespace
} // namespace zv::test
