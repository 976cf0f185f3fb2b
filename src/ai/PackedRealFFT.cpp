#include "ai/PackedRealFFT.h"

#include <fftw3.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace zv {

namespace {

// FFTW's planner is not thread-safe; executing a plan with new arrays is. One plan per size,
// made under this lock the first time a size is asked for and kept for the process.
std::mutex& plannerLock()
{
    static std::mutex m;
    return m;
}

fftwf_plan sharedPlan(int n)
{
    std::lock_guard<std::mutex> lock(plannerLock());
    static std::map<int, fftwf_plan> plans;
    if (auto it = plans.find(n); it != plans.end()) return it->second;
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n / 2 + 1));
    fftwf_plan p = nullptr;
    if (in && out) p = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    fftwf_free(in);
    fftwf_free(out);
    if (p) plans.emplace(n, p);
    return p;
}

} // namespace

bool PackedRealFFT::isSupportedSize(int n) { return n >= 4 && n <= 65536 && (n & (n - 1)) == 0; }

PackedRealFFT::PackedRealFFT(int n) : n_(n)
{
    if (!isSupportedSize(n)) return;
    re_.assign(size_t(n / 2), 0.0f);
    im_.assign(size_t(n / 2), 0.0f);
    in_ = fftwf_alloc_real(size_t(n));
    out_ = reinterpret_cast<float*>(fftwf_alloc_complex(size_t(n / 2 + 1)));
    if (!in_ || !out_) return;
    plan_ = sharedPlan(n);
}

PackedRealFFT::~PackedRealFFT()
{
    fftwf_free(in_);
    fftwf_free(out_);
}

void PackedRealFFT::forward(const float* in)
{
    const size_t half = size_t(n_ / 2);
    if (!plan_) {
        std::fill(re_.begin(), re_.end(), 0.0f);
        std::fill(im_.begin(), im_.end(), 0.0f);
        return;
    }
    std::memcpy(in_, in, size_t(n_) * sizeof(float));
    fftwf_execute_dft_r2c(static_cast<fftwf_plan>(plan_), in_, reinterpret_cast<fftwf_complex*>(out_));
    re_[0] = 2.0f * out_[0];
    im_[0] = 2.0f * out_[2 * half];
    for (size_t k = 1; k < half; ++k) {
        re_[k] = 2.0f * out_[2 * k];
        im_[k] = 2.0f * out_[2 * k + 1];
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
