#include "ai/PackedRealFFT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zv {

bool PackedRealFFT::isSupportedSize(int n) { return n >= 4 && n <= 65536 && (n & (n - 1)) == 0; }

PackedRealFFT::PackedRealFFT(int n) : n_(n), supported_(isSupportedSize(n)), fft_(supported_ ? n : 0)
{
    if (!supported_) return;
    re_.assign(size_t(n / 2), 0.0f);
    im_.assign(size_t(n / 2), 0.0f);
}

void PackedRealFFT::forward(const float* in)
{
    if (!valid()) {
        std::fill(re_.begin(), re_.end(), 0.0f);
        std::fill(im_.begin(), im_.end(), 0.0f);
        return;
    }
    const size_t half = re_.size();
    std::memcpy(fft_.input(), in, size_t(n_) * sizeof(float));
    fft_.forward();
    const float* out = fft_.bins();
    re_[0] = 2.0f * out[0];
    im_[0] = 2.0f * out[2 * half];
    for (size_t k = 1; k < half; ++k) {
        re_[k] = 2.0f * out[2 * k];
        im_[k] = 2.0f * out[2 * k + 1];
    }
}

void PackedRealFFT::power(float* out) const
{
    for (size_t k = 0; k < re_.size(); ++k) out[k] = re_[k] * re_[k] + im_[k] * im_[k];
}

void PackedRealFFT::magnitudes(float* out) const
{
    for (size_t k = 0; k < re_.size(); ++k) out[k] = std::sqrt(re_[k] * re_[k] + im_[k] * im_[k]);
}

std::vector<float> PackedRealFFT::hannWindow(int n)
{
    std::vector<float> w(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) w[size_t(i)] = 0.8165f * (1.0f - std::cos(2.0f * float(M_PI) * float(i) / float(n)));
    return w;
}

} // namespace zv
