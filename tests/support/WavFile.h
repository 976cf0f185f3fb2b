#pragma once
// A 32-bit float WAV file written for a test, with the canonical header the application writes.
#include <fstream>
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

} // namespace zv::test
