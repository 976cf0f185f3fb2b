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

BounceWriter::Stream::Stream(const std::string& path, uint64_t frames, uint32_t channels, uint32_t sampleRate,
                             uint32_t format)
    : channels_(channels), bits_(format == 0 ? 16 : format == 1 ? 24 : 32) {
    const uint64_t total = frames * channels;
    const uint64_t B = bits_ / 8;
    files::WavFormat wf;
    wf.formatTag = bits_ == 32 ? 3 : 1;
    wf.channels = uint16_t(std::min<uint64_t>(channels, 0xffff));
    wf.sampleRate = sampleRate ? sampleRate : 48000;
    wf.bitsPerSample = bits_;
    const auto header = channels > 0 && channels <= 0xffff ? files::canonicalWavHeader(wf, total * B) : std::nullopt;
    if (!header) {
        error_ = "the range is too large for a WAV file";
        return;
    }
    file_ = std::make_unique<AtomicFile>(path);
    if (!file_->write(header->data(), header->size())) {
        error_ = file_->error();
        return;
    }
    left_ = total;
}

BounceWriter::Stream::~Stream() = default;

bool BounceWriter::Stream::write(const float* src, uint64_t frames) {
    if (!ok()) return false;
    const uint64_t n = frames * channels_;
    if (n > left_) {
        error_ = "more frames than the file was opened for";
        return false;
    }
    const uint64_t B = bits_ / 8;
    bytes_.resize(size_t(n * B));
    unsigned char* o = bytes_.data();
    for (uint64_t k = 0; k < n; ++k) {
        const float s = src[k];
        if (bits_ == 16) {
            const int32_t v = toInteger(s, 32767);
            o[0] = uint8_t(v & 0xff);
            o[1] = uint8_t((v >> 8) & 0xff);
        } else if (bits_ == 24) {
            const int32_t v = toInteger(s, 8388607);
            o[0] = uint8_t(v & 0xff);
            o[1] = uint8_t((v >> 8) & 0xff);
            o[2] = uint8_t((v >> 16) & 0xff);
        } else {
            std::memcpy(o, &s, 4);
        }
        o += B;
    }
    if (!file_->write(bytes_.data(), bytes_.size())) {
        error_ = file_->error();
        return false;
    }
    left_ -= n;
    return true;
}

bool BounceWriter::Stream::commit() {
    if (!ok()) return false;
    if (left_ != 0) {
        error_ = "the render ended early";
        return false;
    }
    if (!file_->commit()) {
        error_ = file_->error();
        return false;
    }
    return true;
}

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
    Stream out(path, N, uint32_t(C), audio.sampleRate ? audio.sampleRate : 48000, format);
    if (!out.ok()) {
        log::line("[Bounce] Write failed: " + out.error());
        return false;
    }
    const float* src = audio.samples.get() + startSample * C;
    constexpr uint64_t kChunkFrames = 1 << 14;
    bool ok = true;
    for (uint64_t f = 0; ok && f < N; f += kChunkFrames) {
        if (progress) progress->store(float(double(f) / double(N)));
        ok = out.write(src + f * C, std::min(kChunkFrames, N - f));
    }
    if (progress) progress->store(1.0f);
    if (ok) ok = out.commit();
    if (!ok) {
        log::line("[Bounce] Write failed: " + out.error());
        return false;
    }
    const uint16_t bits = format == 0 ? 16 : format == 1 ? 24 : 32;
    log::line("[Bounce] Wrote " + std::to_string(N) + " frames to " + path + " (" +
              std::to_string(N * C * (bits / 8) + 44) + " bytes)");
    return true;
}

} // namespace zv
