#pragma once
// The facts read from the head of a RIFF/WAVE file, enough to size a decode buffer without asking
// the decoder library.
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

struct WAVHeader {
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    int64_t dataOffset = 0;  // byte offset of the "data" payload
    uint32_t dataSize = 0;   // the chunk's size, cut to what the file really holds

    // dataSize / (channels × whole bytes per sample), 0 when a frame would be under one byte.
    uint64_t frames() const;
    uint64_t totalSamples() const { return uint64_t(channels) * frames(); }

    // Reads at most the first 256 bytes. Absent for anything but integer PCM or float WAV, with
    // channels and a rate, whose "fmt " precedes "data" within those bytes.
    static std::optional<WAVHeader> parse(const std::string& path);
};

} // namespace zv
