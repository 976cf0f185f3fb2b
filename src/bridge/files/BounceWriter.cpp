#include "bridge/files/BounceWriter.h"

#include "platform/AtomicFile.h"
#include "bridge/files/WavWriter.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {

namespace {

// Full scale maps to ±(2^(bits-1) − 1); NaN counts as full scale, as the clamp lets it through.
inline int32_t toInteger(float s, int32_t full) {
    if (!(s < 1.0f)) return full;
    return int32_t(std::max(s, -1.0f) * float(full));
}

} // namespace

bool BounceWriter::bounceToFile(const LoadedAudioSnapshot& audio, const std::string& path, uint64_t startSample,
                                uint64_t endSample, uint32_t format, std::atomic<float>* progress) {
    if (!audio) {
        log::line("[Bounce] No audio loaded");
        return false;
    }
    const uint64_t C = audio.channels;
    if (C == 0) return false;
    const uint64_t end = std::min(endSample, audio.frames);
    if (startSample >= end) {
        log::line("[Bounce] Invalid range: " + std::to_string(startSample) + ".." + std::to_string(end));
        return false;
    }
    const uint64_t N = end - startSample;
    const uint64_t total = N * C;
    const uint16_t bits = format == 0 ? 16 : format == 1 ? 24 : 32;
    const uint64_t B = bits / 8;
    files::WavFormat wf;
    wf.formatTag = bits == 32 ? 3 : 1;
    wf.channels = uint16_t(std::min<uint64_t>(C, 0xffff));
    wf.sampleRate = audio.sampleRate ? audio.sampleRate : 48000;
    wf.bitsPerSample = bits;
    const auto header = C <= 0xffff ? files::canonicalWavHeader(wf, total * B) : std::nullopt;
    if (!header) {
        log::line("[Bounce] Write failed: the range is too large for a WAV file");
        return false;
    }

    AtomicFile file(path);
    bool ok = file.write(header->data(), header->size());
    const float* src = audio.samples.get() + startSample * C;
    constexpr uint64_t kChunk = 1 << 16;  // samples per write
    std::vector<unsigned char> out(size_t(kChunk * B));
    for (uint64_t i = 0; ok && i < total; i += kChunk) {
        const uint64_t n = std::min(kChunk, total - i);
        unsigned char* o = out.data();
        for (uint64_t k = 0; k < n; ++k) {
            const uint64_t index = i + k;
            if (progress && index % 48000 == 0) progress->store(float(double(index) / double(total)));
            const float s = src[index];
            if (bits == 16) {
                const int32_t v = toInteger(s, 32767);
                o[0] = uint8_t(v & 0xff);
                o[1] = uint8_t((v >> 8) & 0xff);
            } else if (bits == 24) {
                const int32_t v = toInteger(s, 8388607);
                o[0] = uint8_t(v & 0xff);
                o[1] = uint8_t((v >> 8) & 0xff);
                o[2] = uint8_t((v >> 16) & 0xff);
            } else {
                std::memcpy(o, &s, 4);
            }
            o += B;
        }
        ok = file.write(out.data(), size_t(n * B));
    }
    if (progress) progress->store(1.0f);
    if (ok) ok = file.commit();
    if (!ok) {
        log::line("[Bounce] Write failed: " + file.error());
        return false;
    }
    log::line("[Bounce] Wrote " + std::to_string(N) + " frames to " + path + " (" +
              std::to_string(total * B + 44) + " bytes)");
    return true;
}

} // namespace zv
