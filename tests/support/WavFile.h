#pragma once
// A 32-bit float WAV file written for a test, with the canonical header the application writes.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bridge/files/WavWriter.h"

namespace zv::test {

inline std::string writeFloatWav(const std::string& path, const std::vector<float>& interleaved, uint16_t channels = 2,
                                 uint32_t rate = 48000)
{
    files::WavFormat f;
    f.channels = channels;
    f.sampleRate = rate;
    std::ofstream out(path, std::ios::binary);
    out << *files::canonicalWavHeader(f, interleaved.size() * sizeof(float));
    out.write(reinterpret_cast<const char*>(interleaved.data()), std::streamsize(interleaved.size() * sizeof(float)));
    return path;
}

// The interleaved samples of a 32-bit float WAV, found by its chunks; empty for anything else.
inline std::vector<float> readFloatWav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return {};
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0)
            isFloat = u16(at + 8 + 2) == 2 && (u16(at + 8) == 3 || (u16(at + 8) == 0xFFFE)) && u16(at + 8 + 14) == 32;
        if (std::memcmp(bytes.data() + at, "data", 4) == 0 && isFloat) {
            std::vector<float> v(std::min<size_t>(size, bytes.size() - at - 8) / sizeof(float));
            std::memcpy(v.data(), bytes.data() + at + 8, v.size() * sizeof(float));
            return v;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

} // namespace zv::test
