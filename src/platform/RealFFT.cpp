#include "platform/RealFFT.h"

#include <fftw3.h>

#include <map>
#include <mutex>
#include <utility>

namespace zv {

namespace {

// FFTW's planner is not thread-safe; executing a plan with other (equally aligned) arrays is.
// One pair of plans per size, made under this lock the first time a size is asked for and kept
// for the process.
std::pair<fftwf_plan, fftwf_plan> sharedPlans(int n)
{
    static std::mutex lock;
    static std::map<int, std::pair<fftwf_plan, fftwf_plan>> plans;
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = plans.find(n); it != plans.end()) return it->second;
    float* in = fftwf_alloc_real(size_t(n));
    fftwf_complex* out = fftwf_alloc_complex(size_t(n / 2 + 1));
    std::pair<fftwf_plan, fftwf_plan> p{nullptr, nullptr};
    if (in && out) {
        p.first = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
        p.second = fftwf_plan_dft_c2r_1d(n, out, in, FFTW_ESTIMATE);
    }
    fftwf_free(in);
    fftwf_free(out);
    if (p.first && p.second) plans.emplace(n, p);
    return p;
}

} // namespace

RealFFT::RealFFT(int n) : n_(n)
{
    if (n < 1 || n > kMaxSize) return;
    in_ = fftwf_alloc_real(size_t(n));
    bins_ = reinterpret_cast<float*>(fftwf_alloc_complex(size_t(n / 2 + 1)));
    if (!in_ || !bins_) return;
    for (int i = 0; i < n; ++i) in_[i] = 0.0f;
    for (int i = 0; i < 2 * binCount(); ++i) bins_[i] = 0.0f;
    const auto [f, b] = sharedPlans(n);
    if (!f || !b) return;
    forward_ = f;
    inverse_ = b;
}

RealFFT::~RealFFT()
{
    fftwf_free(in_);
    fftwf_free(bins_);
}

void RealFFT::forward()
{
    if (valid())
        fftwf_execute_dft_r2c(static_cast<fftwf_plan>(forward_), in_, reinterpret_cast<fftwf_complex*>(bins_));
}

void RealFFT::inverse()
{
    if (valid())
        fftwf_execute_dft_c2r(static_cast<fftwf_plan>(inverse_), reinterpret_cast<fftwf_complex*>(bins_), in_);
}

} // namespace zv
