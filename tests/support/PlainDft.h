#pragma once
// Bin k of the plain DFT of x, summed in double precision: the reference the FFT tests compare
// against.
#include <complex>
#include <numbers>
#include <vector>

namespace zv::test {

inline std::complex<double> plainDft(const std::vector<float>& x, int k)
{
    std::complex<double> sum;
    const double n = double(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        sum += double(x[i]) * std::polar(1.0, -2.0 * std::numbers::pi * double(k) * double(i) / n);
    return sum;
}

} // namespace zv::test
