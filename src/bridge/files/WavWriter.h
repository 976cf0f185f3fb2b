#pragma once
// The canonical 44-byte WAV header (RIFF, a 16-byte "fmt " chunk, "data"), as bounce, print to
// track and the recorder write it. Sizes that do not fit its 32-bit fields cannot be written.
#include <cstdint>
#include <optional>
#include <string>

namespace zv::files {

struct WavFormat {
    uint16_t formatTag = 3;  // 1 integer PCM, 3 IEEE float
    uint16_t channels = 2;
    uint32_t sampleRate = 48000;
    uint16_t bitsPerSample = 32;
};

// 44 bytes, or absent when the channel count, byte rate, block size or data size overflow.
std::optional<std::string> canonicalWavHeader(const WavFormat& format, uint64_t dataBytes);

} // namespace zv::files
