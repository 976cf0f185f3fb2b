// Input recorder library over RtAudio (JACK when a server answers, else PulseAudio, else ALSA).
// The input callback copies into a preallocated single-producer ring and never blocks; the writer
// thread converts the rate when the device is not at 48 kHz, appends to the file, keeps the WAV
// header current, and counts only what reached the file.
#include "zv_record.h"

#include <RtAudio.h>
#include <samplerate.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr uint32_t kRate = 48000;
constexpr size_t kRingFloats = size_t(1) << 21;  // about 20 s of stereo at 48 kHz
constexpr uint64_t kMaxDataBytes = 0xffffffffull - 36;  // what the header's sizes can say
constexpr int kMaxChannels = 32;

struct Recorder {
    const char* pathRef = nullptr;
    int64_t pathLen = 0;
    char pathBuf[4096] = {};
    int64_t requestedRate = kRate;
    int channels = 2;

    bool recording = false;
    std::unique_ptr<RtAudio> audio;
    int fd = -1;
    unsigned streamChannels = 0;  // what the device delivers
    unsigned deviceRate = kRate;

    // Ring of interleaved frames at the device rate; head written by the callback only, tail by
    // the writer only.
    std::unique_ptr<float[]> ring;
    std::atomic<uint64_t> head{0};
    std::atomic<uint64_t> tail{0};
    std::atomic<uint64_t> dropped{0};  // frames the ring had no room for

    std::thread writer;
    std::atomic<bool> stopping{false};
    uint64_t framesWritten = 0;  // writer thread, read by stop after join
    uint64_t dataBytes = 0;
    int writeError = 0;
    SRC_STATE* converter = nullptr;
};

Recorder r;

void say(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void put16(unsigned char* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(unsigned char* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }

bool writeAll(int fd, const void* data, size_t n, off_t at) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        n -= size_t(w);
        at += w;
    }
    return true;
}

// Canonical 44-byte header: 48000 Hz float, sizes as written so far.
bool writeHeader(int fd, int channels, uint64_t dataBytes) {
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, uint32_t(36 + dataBytes));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 3);
    put16(h + 22, uint16_t(channels));
    put32(h + 24, kRate);
    put32(h + 28, kRate * 4 * uint32_t(channels));
    put16(h + 32, uint16_t(4 * channels));
    put16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, uint32_t(dataBytes));
    return writeAll(fd, h, 44, 0);
}

// Runs on the audio system's thread: copy, never wait, never allocate.
int inputCallback(void*, void* input, unsigned int frames, double, RtAudioStreamStatus, void*) {
    if (!input || frames == 0) return 0;
    const unsigned ch = unsigned(r.channels);
    const uint64_t h = r.head.load(std::memory_order_relaxed);
    const uint64_t t = r.tail.load(std::memory_order_acquire);
    const uint64_t need = uint64_t(frames) * ch;
    if (kRingFloats - (h - t) < need) {
        r.dropped.fetch_add(frames, std::memory_order_relaxed);
        return 0;
    }
    const float* in = static_cast<const float*>(input);
    const unsigned sc = r.streamChannels;
    float* ring = r.ring.get();
    uint64_t at = h;
    for (unsigned f = 0; f < frames; ++f) {
        for (unsigned c = 0; c < ch; ++c) {
            // A device with fewer channels repeats its last one (a mono input fills both sides).
            ring[at++ & (kRingFloats - 1)] = in[f * sc + std::min(c, sc - 1)];
        }
    }
    r.head.store(h + need, std::memory_order_release);
    return 0;
}

void noteWriteError(int err) {
    if (r.writeError) return;
    r.writeError = err;
    char line[256];
    std::snprintf(line, sizeof line, "record: write failed: %s", std::strerror(err));
    say(line);
}

// Appends whole frames; counts only what the file took.
void appendFrames(const float* data, uint64_t frames) {
    if (r.writeError || frames == 0) return;
    const uint64_t frameBytes = uint64_t(r.channels) * 4;
    if (r.dataBytes + frames * frameBytes > kMaxDataBytes) {
        frames = (kMaxDataBytes - r.dataBytes) / frameBytes;
        if (frames == 0) {
            noteWriteError(EFBIG);
            return;
        }
    }
    if (!writeAll(r.fd, data, size_t(frames * frameBytes), off_t(44 + r.dataBytes))) {
        noteWriteError(errno);
        return;
    }
    r.dataBytes += frames * frameBytes;
    r.framesWritten += frames;
}

void writerLoop() {
    const unsigned ch = unsigned(r.channels);
    std::vector<float> chunk(16384 * ch);
    std::vector<float> converted(size_t(16384.0 * kRate / std::max(1u, r.deviceRate) + 64) * ch);
    auto lastHeader = std::chrono::steady_clock::now();
    for (;;) {
        const bool finishing = r.stopping.load(std::memory_order_acquire);
        const uint64_t t = r.tail.load(std::memory_order_relaxed);
        const uint64_t h = r.head.load(std::memory_order_acquire);
        const uint64_t frames = std::min<uint64_t>((h - t) / ch, 16384);
        if (frames > 0) {
            for (uint64_t i = 0; i < frames * ch; ++i) chunk[i] = r.ring[(t + i) & (kRingFloats - 1)];
            r.tail.store(t + frames * ch, std::memory_order_release);
            if (r.converter) {
                SRC_DATA d{};
                d.data_in = chunk.data();
                d.input_frames = long(frames);
                d.data_out = converted.data();
                d.output_frames = long(converted.size() / ch);
                d.src_ratio = double(kRate) / r.deviceRate;
                d.end_of_input = 0;
                if (src_process(r.converter, &d) == 0) appendFrames(converted.data(), uint64_t(d.output_frames_gen));
            } else {
                appendFrames(chunk.data(), frames);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastHeader > std::chrono::seconds(1) && !r.writeError) {
            // Keeps the file readable up to here should the process die mid-recording.
            if (!writeHeader(r.fd, r.channels, r.dataBytes)) noteWriteError(errno);
            lastHeader = now;
        }
        if (frames == 0) {
            if (finishing) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (r.converter) {
        // What the converter still holds.
        float empty[1] = {0};
        SRC_DATA d{};
        d.data_in = empty;
        d.input_frames = 0;
        d.data_out = converted.data();
        d.output_frames = long(converted.size() / ch);
        d.src_ratio = double(kRate) / r.deviceRate;
        d.end_of_input = 1;
        if (src_process(r.converter, &d) == 0) appendFrames(converted.data(), uint64_t(d.output_frames_gen));
    }
}

bool copyPath() {
    if (!r.pathRef || r.pathLen <= 0 || r.pathLen > int64_t(sizeof r.pathBuf) - 1) return false;
    if (std::memchr(r.pathRef, 0, size_t(r.pathLen))) return false;
    std::memcpy(r.pathBuf, r.pathRef, size_t(r.pathLen));
    r.pathBuf[r.pathLen] = 0;
    return true;
}

// JACK when a server answers, then PulseAudio, then ALSA.
std::unique_ptr<RtAudio> openAudioSystem() {
    for (RtAudio::Api api : {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
        try {
            auto a = std::make_unique<RtAudio>(api);
            if (a->getCurrentApi() != api) continue;
            a->showWarnings(false);
            if (a->getDeviceCount() > 0) return a;
        } catch (...) {
        }
    }
    return nullptr;
}

void closeStream() {
    if (!r.audio) return;
    try {
        if (r.audio->isStreamRunning()) r.audio->stopStream();
        if (r.audio->isStreamOpen()) r.audio->closeStream();
    } catch (...) {
    }
    r.audio.reset();
}

// Undoes a start that failed after the file was made: the file was ours (created exclusively).
int64_t failStart(int64_t code) {
    closeStream();
    if (r.converter) r.converter = src_delete(r.converter);
    if (r.fd >= 0) {
        ::close(r.fd);
        r.fd = -1;
        ::unlink(r.pathBuf);
    }
    return code;
}

} // namespace

ZV_EXPORT void _zv_record_init(void) {}

ZV_EXPORT void _zv_record_set_path(const char* bytes, int64_t count) {
    r.pathRef = bytes;
    r.pathLen = count;
}

ZV_EXPORT void _zv_record_set_format(int64_t sampleRate, int64_t channels) {
    r.requestedRate = sampleRate;
    if (!r.recording) r.channels = int(std::clamp<int64_t>(channels, 1, kMaxChannels));
}

ZV_EXPORT int64_t _zv_record_start(void) {
    if (r.recording) return -1;
    r.framesWritten = 0;
    r.dataBytes = 0;
    r.writeError = 0;

    std::unique_ptr<RtAudio> audio = openAudioSystem();
    if (!audio) return -2;
    unsigned device = 0;
    RtAudio::DeviceInfo info;
    try {
        device = audio->getDefaultInputDevice();
        info = audio->getDeviceInfo(device);
    } catch (...) {
        return -2;
    }
    if (!info.probed || info.inputChannels == 0) return -2;

    // Never replaces a file: the caller names a new one for every recording.
    if (!copyPath()) return -4;
    r.fd = ::open(r.pathBuf, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (r.fd < 0) return -4;
    if (!writeHeader(r.fd, r.channels, 0)) return failStart(-4);

    if (!r.ring) r.ring.reset(new (std::nothrow) float[kRingFloats]);
    if (!r.ring) return failStart(-5);
    r.head.store(0);
    r.tail.store(0);
    r.dropped.store(0);

    r.audio = std::move(audio);
    r.streamChannels = std::min<unsigned>(info.inputChannels, unsigned(r.channels));
    RtAudio::StreamParameters in;
    in.deviceId = device;
    in.nChannels = r.streamChannels;
    RtAudio::StreamOptions options;
    options.streamName = "zv_record";
    bool opened = false;
    // 48 kHz where the device allows it; otherwise its own rate, converted by the writer.
    for (unsigned rate : {kRate, info.preferredSampleRate, info.sampleRates.empty() ? 0u : info.sampleRates.back()}) {
        if (rate == 0 || opened) continue;
        unsigned frames = 256;
        try {
            r.audio->openStream(nullptr, &in, RTAUDIO_FLOAT32, rate, &frames, &inputCallback, nullptr, &options);
            r.deviceRate = r.audio->getStreamSampleRate();
            opened = true;
        } catch (...) {
        }
    }
    if (!opened) return failStart(-6);
    if (r.deviceRate != kRate) {
        int err = 0;
        r.converter = src_new(SRC_SINC_FASTEST, r.channels, &err);
        if (!r.converter) return failStart(-6);
    }
    r.stopping.store(false);
    try {
        r.audio->startStream();
    } catch (...) {
        return failStart(-7);
    }
    r.writer = std::thread(writerLoop);
    r.recording = true;
    return 0;
}

ZV_EXPORT int64_t _zv_record_stop(void) {
    if (!r.recording) return 0;
    closeStream();  // no callback runs after this
    r.stopping.store(true, std::memory_order_release);
    if (r.writer.joinable()) r.writer.join();
    r.recording = false;
    if (r.converter) r.converter = src_delete(r.converter);
    // The header says exactly what reached the file, also after a failed write.
    if (!writeHeader(r.fd, r.channels, r.dataBytes)) noteWriteError(errno);
    if (!r.writeError && ::fsync(r.fd) != 0) noteWriteError(errno);
    if (::close(r.fd) != 0) noteWriteError(errno);
    r.fd = -1;
    if (const uint64_t lost = r.dropped.load()) {
        char line[128];
        std::snprintf(line, sizeof line, "record: %llu input frames lost (writer behind)", (unsigned long long)lost);
        say(line);
    }
    return int64_t(r.framesWritten);
}

ZV_EXPORT void _zv_record_cleanup(void) {
    _zv_record_stop();
    r.ring.reset();
}

ZV_EXPORT int64_t _zv_record_write_error(void) { return r.writeError; }
