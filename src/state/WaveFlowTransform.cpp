#include "state/WaveFlowTransform.h"

#include <fftw3.h>

#include <algorithm>

namespace zv {

WaveFlowTransform::WaveFlowTransform()
{
    real_ = fftwf_alloc_real(kMaxLength);
    complex_ = reinterpret_cast<float*>(fftwf_alloc_complex(kMaxLength / 2 + 1));
}

WaveFlowTransform::~WaveFlowTransform()
{
    for (auto& [n, p] : plans_) {
        fftwf_destroy_plan(static_cast<fftwf_plan>(p.forward));
        fftwf_destroy_plan(static_cast<fftwf_plan>(p.inverse));
    }
    fftwf_free(real_);
    fftwf_free(complex_);
}

const WaveFlowTransform::Plans& WaveFlowTransform::plansFor(int64_t n)
{
    auto it = plans_.find(n);
    if (it != plans_.end()) return it->second;
    auto* c = reinterpret_cast<fftwf_complex*>(complex_);
    Plans p;
    p.forward = fftwf_plan_dft_r2c_1d(static_cast<int>(n), real_, c, FFTW_ESTIMATE);
    p.inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(n), c, real_, FFTW_ESTIMATE);
    return plans_.emplace(n, p).first->second;
}

bool WaveFlowTransform::forward(std::span<const float> w)
{
    const auto n = static_cast<int64_t>(w.size());
    if (n < 1 || n > kMaxLength) return false;
    const Plans& p = plansFor(n);
    std::copy(w.begin(), w.end(), real_);
    fftwf_execute(static_cast<fftwf_plan>(p.forward));
    n_ = n;
    bins_ = static_cast<std::size_t>(n / 2 + 1);
    for (std::size_t j = 0; j < bins_; ++j) {
        re_[j] = complex_[2 * j];
        im_[j] = complex_[2 * j + 1];
    }
    return true;
}

void WaveFlowTransform::inverse(std::span<float> out)
{
    if (n_ == 0) return;
    for (std::size_t j = 0; j < bins_; ++j) {
        complex_[2 * j] = re_[j];
        complex_[2 * j + 1] = im_[j];
    }
    fftwf_execute(static_cast<fftwf_plan>(plansFor(n_).inverse));
    const float scale = 1.0f / static_cast<float>(n_);
    const std::size_t m = std::min(out.size(), static_cast<std::size_t>(n_));
    for (std::size_t k = 0; k < m; ++k) out[k] = real_[k] * scale;
}

} // namespace zv
