#pragma once
// The spectrum summary of an analysed signal.
#include <cstdint>
#include <vector>

namespace zv {

struct SpectralProfile {
    std::vector<float> magnitudes; // 256 levels in dB; element k stands for k × rate / 512 Hz
    float lufs = -120;             // integrated loudness
    float dynamicRangeDB = 0;      // peak level minus RMS level
    float stereoWidth = 0;         // 0 … 1
    int64_t sampleRate = 0;
    int64_t frameCount = 0;
    bool operator==(const SpectralProfile&) const = default;
};

} // namespace zv
