#include "state/WaveFlowTransform.h"

#include <algorithm>

namespace zv {

RealFFT& WaveFlowTransform::transformFor(int64_t n)
{
    auto& t = transforms_[n];
    if (!t) t = std::make_unique<RealFFT>(static_cast<int>(n));
    return *t;
}

bool WaveFlowTransform::forward(std::span<const float> w)
{
    const auto n = static_cast<int64_t>(w.size());
    if (n < 1 || n > kMaxLength) return false;
    RealFFT& t = transformFor(n);
    if (!t.valid()) return false;
    std::copy(w.begin(), w.end(), t.input());
    t.forward();
    n_ = n;
    bins_ = static_cast<std::size_t>(n / 2 + 1);
    const float* b = t.bins();
    for (std::size_t j = 0; j < bins_; ++j) {
        re_[j] = b[2 * j];
        im_[j] = b[2 * j + 1];
    }
    return true;
}

void WaveFlowTransform::inverse(std::span<float> out)
{
    if (n_ == 0) return;
    RealFFT& t = transformFor(n_);
    float* b = t.bins();
    for (std::size_t j = 0; j < bins_; ++j) {
        b[2 * j] = re_[j];
        b[2 * j + 1] = im_[j];
    }
    t.inverse();
    const float scale = 1.0f / static_cast<float>(n_);
    const std::size_t m = std::min(out.size(), static_cast<std::size_t>(n_));
    for (std::size_t k = 0; k < m; ++k) out[k] = t.input()[k] * scale;
}

} // namespace zv
