// Audio file decoder library. A float WAV with the canonical 44-byte header is copied straight
// into the caller's buffer; everything else goes through libsndfile, and AAC/ALAC (M4A, MP4,
// ADTS) through FFmpeg. The library never resamples and never changes the channel count.
#include "zv_decode.h"

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxPoints = 4096;
constexpr int64_t kChunkFrames = 8192;
constexpr int64_t kFastChunkBytes = 1 << 20;
// Compressed formats cannot claim more frames than this per byte of file; a header that does is
// damaged, and trusting it would size a buffer of gigabytes for a tiny file.
constexpr int64_t kMaxFramesPerCompressedByte = 8192;

// Largest magnitude as a bit pattern (sign cleared), so NaN and infinity outrank finite values.
// Eight independent lanes let the compiler use packed unsigned max.
#define ZV_PEAK_BODY                                                              \
    uint32_t lanes[8] = {peak, peak, peak, peak, peak, peak, peak, peak};         \
    int64_t i = 0;                                                                \
    for (; i + 8 <= count; i += 8) {                                              \
        for (int k = 0; k < 8; ++k) {                                             \
            uint32_t bits;                                                        \
            std::memcpy(&bits, samples + i + k, 4);                               \
            bits &= 0x7fffffffu;                                                  \
            lanes[k] = bits > lanes[k] ? bits : lanes[k];                         \
        }                                                                         \
    }                                                                             \
    for (; i < count; ++i) {                                                      \
        uint32_t bits;                                                            \
        std::memcpy(&bits, samples + i, 4);                                       \
        bits &= 0x7fffffffu;                                                      \
        lanes[0] = bits > lanes[0] ? bits : lanes[0];                             \
    }                                                                             \
    uint32_t p = lanes[0];                                                        \
    for (int k = 1; k < 8; ++k) p = lanes[k] > p ? lanes[k] : p;                  \
    return p;

uint32_t peakBitsPlain(const float* samples, int64_t count, uint32_t peak) { ZV_PEAK_BODY }
__attribute__((target("avx2"))) uint32_t peakBitsAvx2(const float* samples, int64_t count, uint32_t peak) {
    ZV_PEAK_BODY
}
#undef ZV_PEAK_BODY

// Chosen by the CPU's own feature query at init (no ifunc: resolvers run before sanitizers start).
uint32_t (*peakBits)(const float*, int64_t, uint32_t) = peakBitsPlain;

// Peak overview built while samples are copied: block = F / 4096 frames per point (at least 1).
struct OverviewBuilder {
    int64_t block = 1;
    int64_t inBlock = 0;
    uint32_t peak = 0;
    int points = 0;
    float values[kMaxPoints];

    void start(int64_t frames) {
        block = std::max<int64_t>(1, frames / kMaxPoints);
        inBlock = 0;
        peak = 0;
        points = 0;
    }
    // Compares the magnitudes as bit patterns so a NaN or infinity outranks every finite value.
    void feed(const float* samples, int64_t frames, int channels) {
        while (frames > 0) {
            const int64_t take = std::min(frames, block - inBlock);
            const int64_t count = take * channels;
            peak = peakBits(samples, count, peak);
            samples += count;
            frames -= take;
            inBlock += take;
            if (inBlock == block) {
                if (points < kMaxPoints) appendPeak();
                peak = 0;
                inBlock = 0;
            }
        }
    }
    void finish() {
        if (inBlock > 0 && points < kMaxPoints) appendPeak();
        inBlock = 0;
    }
    void appendPeak() {
        float v;
        std::memcpy(&v, &peak, 4);
        values[points++] = v;
    }
};

struct DecoderState {
    const char* pathRef = nullptr;
    int64_t pathLen = 0;
    char pathBuf[4096] = {};
    float* buffer = nullptr;
    int64_t capacity = 0;
    uint32_t metadata[4] = {};
    float overview[kMaxPoints] = {};
    int overviewPoints = 0;
    OverviewBuilder builder;  // scratch; committed to overview only by a successful run
    SNDFILE* reader = nullptr;
    AVFormatContext* format = nullptr;
    bool initialized = false;
};

DecoderState g;

// Copies the caller's path with a terminator. Refuses paths that are too long or that hold a zero
// byte (the system would silently open a different, shorter path).
bool copyPath() {
    if (!g.pathRef || g.pathLen <= 0 || g.pathLen > int64_t(sizeof g.pathBuf) - 1) return false;
    if (std::memchr(g.pathRef, 0, size_t(g.pathLen))) return false;
    std::memcpy(g.pathBuf, g.pathRef, size_t(g.pathLen));
    g.pathBuf[g.pathLen] = 0;
    return true;
}

void closeReaders() {
    if (g.reader) {
        sf_close(g.reader);
        g.reader = nullptr;
    }
    if (g.format) avformat_close_input(&g.format);
}

int64_t fileSize(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return int64_t(st.st_size);
}

// Bytes per sample for uncompressed encodings, 0 for compressed ones.
int64_t pcmBytesPerSample(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_FLAC: case SF_FORMAT_OGG: case SF_FORMAT_MPEG: return 0;
    default: break;
    }
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: case SF_FORMAT_ULAW: case SF_FORMAT_ALAW: return 1;
    case SF_FORMAT_PCM_16: return 2;
    case SF_FORMAT_PCM_24: return 3;
    case SF_FORMAT_PCM_32: case SF_FORMAT_FLOAT: return 4;
    case SF_FORMAT_DOUBLE: return 8;
    default: return 0;
    }
}

// Frames a header may claim for a file of this size; larger claims are cut to it.
int64_t plausibleFrames(int64_t claimed, int64_t bytes, int channels, int64_t bytesPerSample) {
    if (claimed < 0 || bytes < 0 || channels < 1) return 0;
    const int64_t limit = bytesPerSample > 0
        ? bytes / (bytesPerSample * channels)
        : (bytes > INT64_MAX / kMaxFramesPerCompressedByte ? INT64_MAX
                                                             : bytes * kMaxFramesPerCompressedByte);
    return std::min(claimed, limit);
}

struct FileFacts {
    int64_t rate = 0;  // Hz, truncated
    int channels = 0;
    int64_t frames = 0;
};

// --- libsndfile --------------------------------------------------------------------------

// libsndfile's RIFF and AIFF readers can run for hours on a chunk whose size reaches past the end
// of the file (a LIST chunk claiming four gigabytes in a file of a hundred bytes). The chunk list
// is walked here first: a chunk that claims more than the file holds is refused, except the
// sample data chunk, which may be cut short (a recording that was never finished) and is then
// the last thing in the file.
constexpr int kMaxChunks = 65536;

uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint32_t be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool chunksFitTheFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // the reader reports what it cannot open
    struct stat st;
    bool fits = true;
    unsigned char head[12];
    if (::fstat(fd, &st) == 0 && ::pread(fd, head, 12, 0) == 12) {
        const bool riff = !std::memcmp(head, "RIFF", 4);
        const bool rifx = !std::memcmp(head, "RIFX", 4);
        const bool form = !std::memcmp(head, "FORM", 4);
        const int64_t size = int64_t(st.st_size);
        int64_t at = 12;
        for (int count = 0; (riff || rifx || form) && at + 8 <= size; ++count) {
            unsigned char chunk[8];
            if (count == kMaxChunks || ::pread(fd, chunk, 8, off_t(at)) != 8) {
                fits = false;
                break;
            }
            const int64_t length = riff ? int64_t(le32(chunk + 4)) : int64_t(be32(chunk + 4));
            const bool samples = !std::memcmp(chunk, "data", 4) || !std::memcmp(chunk, "SSND", 4) ||
                                 !std::memcmp(chunk, "BODY", 4);  // WAV, AIFF, IFF 8SVX
            if (at + 8 + length > size) {
                fits = samples;
                break;
            }
            at += 8 + length + (length & 1);
        }
    }
    ::close(fd);
    return fits;
}

bool openSndfile(FileFacts& facts) {
    if (!chunksFitTheFile(g.pathBuf)) return false;
    SF_INFO info{};
    g.reader = sf_open(g.pathBuf, SFM_READ, &info);
    if (!g.reader) return false;
    if (info.channels < 1 || info.samplerate < 1) {
        closeReaders();
        return false;
    }
    facts.rate = info.samplerate;
    facts.channels = info.channels;
    facts.frames = plausibleFrames(info.frames, fileSize(g.pathBuf), info.channels,
                                   pcmBytesPerSample(info.format));
    return true;
}

int64_t runSndfile(const FileFacts& facts) {
    const int ch = facts.channels;
    // Blocks follow the file's length even when the buffer takes only part of it.
    g.builder.start(facts.frames);
    int64_t total = 0;
    for (;;) {
        const int64_t room = (g.capacity - total * ch) / ch;
        const int64_t request = std::min(room, kChunkFrames);
        if (request <= 0) break;
        float* at = g.buffer + total * ch;
        const sf_count_t got = sf_readf_float(g.reader, at, request);
        if (got <= 0) break;
        g.builder.feed(at, got, ch);
        total += got;
    }
    return total;
}

// --- FFmpeg (AAC and ALAC) ----------------------------------------------------------------

int findAudioStream() {
    const int index = av_find_best_stream(g.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return -1;
    const AVCodecParameters* par = g.format->streams[index]->codecpar;
    if (par->codec_id != AV_CODEC_ID_AAC && par->codec_id != AV_CODEC_ID_ALAC) return -1;
    if (par->sample_rate < 1 || par->ch_layout.nb_channels < 1) return -1;
    return index;
}

bool openFfmpeg(FileFacts& facts, int& stream) {
    // A local file only: no protocol prefixes, no network, no references to other files. Only
    // the two demuxers of the formats read here may open it: playlists and concat lists (HLS,
    // ffconcat) would otherwise be followed to the files they name, whatever this file is called.
    static char url[sizeof g.pathBuf + 8];
    std::memcpy(url, "file:", 5);
    std::memcpy(url + 5, g.pathBuf, std::strlen(g.pathBuf) + 1);
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "mov,aac", 0);
    av_dict_set(&options, "codec_whitelist", "aac,alac", 0);
    av_dict_set(&options, "enable_drefs", "0", 0);  // MP4 data references name other files
    const int opened = avformat_open_input(&g.format, url, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        g.format = nullptr;
        return false;
    }
    if (avformat_find_stream_info(g.format, nullptr) < 0 || (stream = findAudioStream()) < 0) {
        closeReaders();
        return false;
    }
    const AVCodecParameters* par = g.format->streams[stream]->codecpar;
    facts.rate = par->sample_rate;
    facts.channels = par->ch_layout.nb_channels;
    return true;
}

// Counts the frames by walking the packets (no decoding): raw AAC streams carry no length.
int64_t countFfmpegFrames(int stream) {
    const AVStream* st = g.format->streams[stream];
    AVPacket* pkt = av_packet_alloc();
    if (!pkt) return 0;
    int64_t frames = 0;
    while (av_read_frame(g.format, pkt) >= 0) {
        if (pkt->stream_index == stream) {
            int64_t d = pkt->duration > 0
                ? av_rescale_q(pkt->duration, st->time_base, AVRational{1, int(st->codecpar->sample_rate)})
                : st->codecpar->frame_size;
            if (d <= 0) d = 1024;
            frames += d;
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return frames;
}

int64_t runFfmpeg(const FileFacts& facts, int stream) {
    const int ch = facts.channels;
    const AVCodecParameters* par = g.format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    if (!codec) return 0;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwrContext* swr = nullptr;
    int64_t total = 0;
    if (!ctx || !pkt || !frame || avcodec_parameters_to_context(ctx, par) < 0 ||
        avcodec_open2(ctx, codec, nullptr) < 0) {
        goto done;
    }
    {
        AVChannelLayout layout;
        av_channel_layout_default(&layout, ch);
        if (par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_copy(&layout, &par->ch_layout);
        if (swr_alloc_set_opts2(&swr, &layout, AV_SAMPLE_FMT_FLT, par->sample_rate, &layout,
                                ctx->sample_fmt, par->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr) < 0) {
            av_channel_layout_uninit(&layout);
            goto done;
        }
        av_channel_layout_uninit(&layout);
    }
    g.builder.start(facts.frames);
    {
        auto drain = [&](AVFrame* in) {
            const int64_t room = (g.capacity - total * ch) / ch;
            if (room <= 0) return;
            uint8_t* out = reinterpret_cast<uint8_t*>(g.buffer + total * ch);
            const int got = swr_convert(swr, &out, int(std::min<int64_t>(room, INT32_MAX)),
                                        in ? const_cast<const uint8_t**>(in->extended_data) : nullptr,
                                        in ? in->nb_samples : 0);
            if (got > 0) {
                g.builder.feed(g.buffer + total * ch, got, ch);
                total += got;
            }
        };
        auto receive = [&]() {
            while (avcodec_receive_frame(ctx, frame) >= 0) {
                if (frame->ch_layout.nb_channels == ch) drain(frame);
                av_frame_unref(frame);
            }
        };
        while (total * ch < g.capacity && av_read_frame(g.format, pkt) >= 0) {
            if (pkt->stream_index == stream && avcodec_send_packet(ctx, pkt) >= 0) receive();
            av_packet_unref(pkt);
        }
        avcodec_send_packet(ctx, nullptr);
        receive();
        // What the resampler still holds.
        for (int i = 0; i < 8 && total * ch < g.capacity; ++i) {
            const int64_t before = total;
            drain(nullptr);
            if (total == before) break;
        }
    }
done:
    swr_free(&swr);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return total;
}

// --- float WAV fast path ---------------------------------------------------------------------


struct FastHeader {
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0, dataSize = 0;
};

// Reads the canonical 44-byte head; true when it is a float WAV the fast path can copy.
bool readFastHeader(FastHeader& h, bool& opened) {
    const int fd = ::open(g.pathBuf, O_RDONLY | O_CLOEXEC);
    opened = fd >= 0;
    if (fd < 0) return false;
    unsigned char head[44];
    ssize_t got = 0;
    while (got < 44) {
        const ssize_t r = ::read(fd, head + got, size_t(44 - got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += r;
    }
    ::close(fd);
    if (got != 44) return false;
    if (std::memcmp(head, "RIFF", 4) || std::memcmp(head + 8, "WAVE", 4) ||
        std::memcmp(head + 12, "fmt ", 4) || std::memcmp(head + 36, "data", 4)) {
        return false;
    }
    h.format = le16(head + 20);
    h.channels = le16(head + 22);
    h.rate = le32(head + 24);
    h.bits = le16(head + 34);
    h.dataSize = le32(head + 40);
    return h.format == 3 && h.bits == 32;
}

// Reads with pread rather than a mapping: a file cut short while it is read gives a short read
// here, where a mapping would fault.
int64_t runFast(const FastHeader& h) {
    const int fd = ::open(g.pathBuf, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return 0;
    }
    const int ch = h.channels;
    int64_t data = std::min<int64_t>(h.dataSize, std::max<int64_t>(0, int64_t(st.st_size) - 44));
    const int64_t frames = ch ? data / (int64_t(ch) * 4) : 0;
    const int64_t n = ch ? std::min(frames, g.capacity / ch) : 0;
    g.builder.start(n);
    int64_t done = 0;  // frames
    const int64_t frameBytes = int64_t(ch) * 4;
    const int64_t chunkFrames = ch ? std::max<int64_t>(1, kFastChunkBytes / frameBytes) : 0;
    while (done < n) {
        const int64_t want = std::min(chunkFrames, n - done);
        char* at = reinterpret_cast<char*>(g.buffer + done * ch);
        int64_t got = 0;
        const int64_t bytes = want * frameBytes;
        while (got < bytes) {
            const ssize_t r = ::pread(fd, at + got, size_t(bytes - got), off_t(44 + done * frameBytes + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += r;
        }
        const int64_t whole = got / frameBytes;
        g.builder.feed(g.buffer + done * ch, whole, ch);
        done += whole;
        if (got < bytes) break;
    }
    ::close(fd);
    if (done < 1) return 0;
    g.builder.finish();
    g.metadata[0] = h.rate;
    g.metadata[1] = h.channels;
    g.metadata[2] = uint32_t(std::min<int64_t>(done, UINT32_MAX));
    g.metadata[3] = 0;
    return done;
}

void commitOverview() {
    g.builder.finish();
    std::memcpy(g.overview, g.builder.values, sizeof(float) * size_t(g.builder.points));
    g.overviewPoints = g.builder.points;
}

int64_t runGeneral() {
    FileFacts facts;
    int stream = -1;
    int64_t total = 0;
    if (openSndfile(facts)) {
        total = runSndfile(facts);
    } else if (openFfmpeg(facts, stream)) {
        // Raw streams carry no length: count the packets, then read again from the start.
        facts.frames = countFfmpegFrames(stream);
        closeReaders();
        if (openFfmpeg(facts, stream)) total = runFfmpeg(facts, stream);
    }
    closeReaders();
    if (total < 1) return 0;
    commitOverview();
    g.metadata[0] = uint32_t(std::min<int64_t>(facts.rate, UINT32_MAX));
    g.metadata[1] = uint32_t(facts.channels);
    g.metadata[2] = uint32_t(std::min<int64_t>(total, UINT32_MAX));
    g.metadata[3] = 0;
    return total;
}

} // namespace

ZV_EXPORT void _zv_decode_init(void) {
    if (g.initialized) return;
    av_log_set_level(AV_LOG_QUIET);  // the library prints nothing
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) peakBits = peakBitsAvx2;
    g.initialized = true;
}

ZV_EXPORT void _zv_decode_set_path(const char* bytes, int64_t count) {
    g.pathRef = bytes;
    g.pathLen = count;
}

ZV_EXPORT void _zv_decode_set_buf(float* buffer, int64_t capacity) {
    g.buffer = buffer;
    g.capacity = capacity > 0 ? capacity : 0;
}

ZV_EXPORT int64_t _zv_decode_probe(void) {
    if (!copyPath()) return -1;
    closeReaders();
    FileFacts facts;
    int stream = -1;
    if (openSndfile(facts)) {
        // frames already checked against the file size
    } else if (openFfmpeg(facts, stream)) {
        facts.frames = plausibleFrames(countFfmpegFrames(stream), fileSize(g.pathBuf),
                                       facts.channels, 0);
    } else {
        return -1;
    }
    closeReaders();
    g.metadata[0] = uint32_t(std::min<int64_t>(facts.rate, UINT32_MAX));
    g.metadata[1] = uint32_t(facts.channels);
    g.metadata[2] = uint32_t(std::min<int64_t>(facts.frames, UINT32_MAX));
    g.metadata[3] = 0;
    return 0;
}

ZV_EXPORT int64_t _zv_decode_run(void) {
    if (!g.buffer || g.capacity < 1 || !copyPath()) return 0;
    closeReaders();
    FastHeader h;
    bool opened = false;
    if (readFastHeader(h, opened)) {
        const int64_t n = runFast(h);
        if (n >= 1) {
            std::memcpy(g.overview, g.builder.values, sizeof(float) * size_t(g.builder.points));
            g.overviewPoints = g.builder.points;
        }
        return n;
    }
    return runGeneral();
}

ZV_EXPORT const uint32_t* _zv_decode_get_metadata(void) { return g.metadata; }

ZV_EXPORT int64_t _zv_decode_get_overview(float* out, int64_t count) {
    const int64_t n = std::min<int64_t>(count, g.overviewPoints);
    if (n <= 0 || !out) return 0;
    std::memcpy(out, g.overview, sizeof(float) * size_t(n));
    return n;
}

ZV_EXPORT void _zv_decode_cleanup(void) { closeReaders(); }
