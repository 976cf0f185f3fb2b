#pragma once
// The real transforms of the wave-bend spectral flow: a single cycle of up to 4096 samples into
// its bins 0...n/2 and back. FFTW single precision; the plans of each length are made once, on
// the main thread, the first time that length is seen.
#include <cstdint>
#include <map>
#include <span>

namespace zv {

class WaveFlowTransform {
public:
    static constexpr int64_t kMaxLength = 4096;

    WaveFlowTransform();
    ~WaveFlowTransform();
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
    struct Plans {
        void* forward = nullptr;
        void* inverse = nullptr;
    };
    const Plans& plansFor(int64_t n);

    std::map<int64_t, Plans> plans_;
    float* real_ = nullptr;    // kMaxLength
    float* complex_ = nullptr; // (kMaxLength / 2 + 1) interleaved pairs
    float re_[kMaxLength / 2 + 1] = {};
    float im_[kMaxLength / 2 + 1] = {};
    int64_t n_ = 0;
    std::size_t bins_ = 0;
};

} // namespace zv
