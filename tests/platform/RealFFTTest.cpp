// The real FFT against a plain DFT computed here, for any length, its unscaled inverse, and the
// sizes it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "platform/RealFFT.h"
#include "support/PlainDft.h"

namespace zv::test {
namespace {

TEST(RealFFT, ForwardIsThePlainDftAndInverseGivesNTimesTheSignalForAnyLength)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int n : {1, 2, 3, 12, 100, 1024}) {
        SCOPED_TRACE(n);
        RealFFT fft(n);
        ASSERT_TRUE(fft.valid());
        ASSERT_EQ(fft.binCount(), n / 2 + 1);
        std::vector<float> x(static_cast<size_t>(n));
        for (float& v : x) v = u(rng);
        std::copy(x.begin(), x.end(), fft.input());
        fft.forward();
        const double tol = 1e-4 * n + 1e-5;
        for (int k = 0; k < fft.binCount(); ++k) {
            const auto X = plainDft(x, k);
            EXPECT_NEAR(fft.bins()[2 * k], X.real(), tol) << k;
            EXPECT_NEAR(fft.bins()[2 * k + 1], X.imag(), tol) << k;
        }
        fft.inverse();
        for (int i = 0; i < n; ++i) EXPECT_NEAR(fft.input()[i], n * x[size_t(i)], tol) << i;
    }
}

TEST(RealFFT, ObjectsOfOneSizeShareAPlanButNotTheirBuffers)
{
    RealFFT a(64), b(64);
    ASSERT_TRUE(a.valid() && b.valid());
    std::fill(a.input(), a.input() + 64, 0.0f);
    std::fill(b.input(), b.input() + 64, 0.0f);
    a.input()[0] = 1.0f; // an impulse: every bin 1
    b.input()[0] = 3.0f;
    a.forward();
    b.forward();
    EXPECT_FLOAT_EQ(a.bins()[2 * 7], 1.0f);
    EXPECT_FLOAT_EQ(b.bins()[2 * 7], 3.0f);
}

TEST(RealFFT, RefusesSizesOutsideItsRangeAndThenDoesNothing)
{
    for (int n : {0, -4, RealFFT::kMaxSize + 1}) {
        SCOPED_TRACE(n);
        RealFFT fft(n);
        EXPECT_FALSE(fft.valid());
        fft.forward();
        fft.inverse();
    }
    EXPECT_TRUE(RealFFT(RealFFT::kMaxSize).valid());
}

} // namespace
} // namespace zv::test
