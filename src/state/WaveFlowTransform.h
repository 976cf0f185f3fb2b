#pragma once
// The real transforms of the wave-bend spectral flow: a single cycle of up to 4096 samples into
// its bins 0...n/2 and back. One transform per length, made on the main thread the first time
// that length is seen.
#include <cstdint>
#include <map>
#include <memory>
#include <span>

#include "platform/RealFFT.h"

namespace zv {

class WaveFlowTransform {
public:
    static constexpr int64_t kMaxLength = 4096;

    WaveFlowTransform() = default;
    WaveFlowTransform(const WaveFlowTransform&) = delete;
    WaveFlowTransform& operator=(const WaveFlowTransform&) = delete;

    // Bins 0...n/2 of w (n = w.size(), 1...kMaxLength): Re = sum w[k] cos, Im = -sum w[k] sin.
    // False (nothing done) for a length outside the range.
    bool forward(std::span<const float> w);
    // The bins as the last forward left them (the caller may scale them): n/2 + 1 pairs.
    std::span<float> re() { return {re_, bins_}; }
    std::span<float> im() { return {im_, bins_}; }
    // The real cycle of the current bins, divided by n, into out (n samples).
    void inverse(std::span<float> out);

private:
    RealFFT& transformFor(int64_t n);

    std::map<int64_t, std::unique_ptr<RealFFT>> transforms_;
    float re_[kMaxLength / 2 + 1] = {};
    float im_[kMaxLength / 2 + 1] = {};
    int64_t n_ = 0;
    std::size_t bins_ = 0;
};

} // namespace zv
