#include "views/waveform/BandAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

BandAnalyzer::BandAnalyzer(int size)
    : size_(std::clamp(size, 16, RealFFT::kMaxSize)), fft_(size_), window_(static_cast<std::size_t>(size_))
{
    for (int i = 0; i < size_; ++i)
        window_[static_cast<std::size_t>(i)] = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * i / (size_ - 1));
}

void BandAnalyzer::run(double rate, std::span<float> out)
{
    std::fill(out.begin(), out.end(), 0.0f);
    if (out.empty() || !(rate > 0)) return;
    fft_.forward();
    const float* bins = fft_.bins();
    const int half = size_ / 2;
    const double lo = 30, hi = rate / 2;
    const double ratio = std::log(hi / lo);
    const float norm = 2.0f / (0.5f * static_cast<float>(size_)); // Hann gain 0.5
    const std::size_t n = out.size();
    for (std::size_t b = 0; b < n; ++b) {
        const double f0 = lo * std::exp(ratio * double(b) / double(n)), f1 = lo * std::exp(ratio * double(b + 1) / double(n));
        int k0 = static_cast<int>(std::floor(f0 / rate * size_)), k1 = static_cast<int>(std::ceil(f1 / rate * size_));
        k0 = std::clamp(k0, 1, half);
        k1 = std::clamp(std::max(k1, k0 + 1), 1, half + 1);
        float peak = 0;
        for (int k = k0; k < k1; ++k) peak = std::max(peak, std::hypot(bins[2 * k], bins[2 * k + 1]) * norm);
        const float db = peak > 1e-9f ? 20 * std::log10(peak) : -200.0f;
        out[b] = std::clamp((db + 72) / 72, 0.0f, 1.0f);
    }
}

} // namespace zv
