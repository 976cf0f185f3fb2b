#include "bridge/files/WavWriter.h"

namespace zv::files {

namespace {
void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
} // namespace

std::optional<std::string> canonicalWavHeader(const WavFormat& f, uint64_t dataBytes) {
    const uint64_t bytesPerSample = f.bitsPerSample / 8;
    const uint64_t block = bytesPerSample * f.channels;
    const uint64_t byteRate = block * f.sampleRate;
    if (f.channels == 0 || bytesPerSample == 0 || block > 0xffff || byteRate > 0xffffffffu ||
        dataBytes + 36 > 0xffffffffu) {
        return std::nullopt;
    }
    std::string h;
    h.reserve(44);
    h += "RIFF";
    put32(h, uint32_t(dataBytes + 36));
    h += "WAVE";
    h += "fmt ";
    put32(h, 16);
    put16(h, f.formatTag);
    put16(h, f.channels);
    put32(h, f.sampleRate);
    put32(h, uint32_t(byteRate));
    put16(h, uint16_t(block));
    put16(h, f.bitsPerSample);
    h += "data";
    put32(h, uint32_t(dataBytes));
    return h;
}

} // namespace zv::files
