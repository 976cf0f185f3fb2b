#include "DecodeFixtures.h"

#include <sndfile.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zv::fixtures {

std::vector<float> signal(int64_t frames, int channels, int rate) {
    std::vector<float> s(size_t(frames * channels));
    for (int64_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        for (int c = 0; c < channels; ++c) {
            s[size_t(f * channels + c)] = float(0.5 * std::sin(2 * M_PI * 440 * t + 0.7 * c) +
                                                0.25 * std::sin(2 * M_PI * 1250 * t + 0.3 * c));
        }
    }
    return s;
}

void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
}

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}

std::string encodeSamples(const std::vector<float>& samples, uint16_t formatTag, uint16_t bits,
                          std::vector<float>* expected) {
    std::string out;
    if (expected) expected->clear();
    for (float x : samples) {
        if (formatTag == 3) {
            uint32_t b;
            std::memcpy(&b, &x, 4);
            put32(out, b);
            if (expected) expected->push_back(x);
            continue;
        }
        const double scale = std::ldexp(1.0, bits - 1);
        const int64_t q = std::clamp<int64_t>(std::llrint(double(x) * scale), int64_t(-scale),
                                              int64_t(scale) - 1);
        for (int i = 0; i < bits / 8; ++i) out.push_back(char((uint64_t(q) >> (8 * i)) & 0xff));
        if (expected) expected->push_back(float(double(q) / scale));
    }
    return out;
}

std::string wavBytes(const WavSpec& spec, const std::string& data) {
    std::string fmt;
    put16(fmt, spec.formatTag);
    put16(fmt, spec.channels);
    put32(fmt, spec.rate);
    put32(fmt, spec.rate * spec.channels * (spec.bits / 8));
    put16(fmt, uint16_t(spec.channels * (spec.bits / 8)));
    put16(fmt, spec.bits);
    while (fmt.size() < spec.fmtSize) fmt.push_back(0);
    const uint32_t dataSize = spec.dataSizeOverride >= 0 ? uint32_t(spec.dataSizeOverride)
                                                         : uint32_t(data.size());
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, uint32_t(fmt.size()));
    body += fmt;
    body += spec.chunksBeforeData;
    body += "data";
    put32(body, dataSize);
    body += data;
    std::string out = "RIFF";
    put32(out, uint32_t(body.size()));
    return out + body;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool writeSndfile(const std::string& path, int format, const std::vector<float>& samples,
                  int channels, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    return sf_close(f) == 0 && ok;
}

bool writeFfmpeg(const std::string& path, const std::string& codecName, const std::string& muxer,
                 const std::vector<float>& samples, int channels, int rate, std::string* why) {
    av_log_set_level(AV_LOG_QUIET);
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return false;
    };
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName.c_str());
    if (!codec) return fail("this FFmpeg has no " + codecName + " encoder");
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, muxer.c_str(), path.c_str()) < 0 || !oc)
        return fail("this FFmpeg has no " + muxer + " muxer");
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVStream* st = avformat_new_stream(oc, nullptr);
    bool ok = false;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int64_t total = int64_t(samples.size()) / channels;
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    ctx->bit_rate = 192000;
    ctx->time_base = AVRational{1, rate};
    if (oc->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx, pkt) >= 0) {
            av_packet_rescale_ts(pkt, ctx->time_base, st->time_base);
            pkt->stream_index = st->index;
            av_interleaved_write_frame(oc, pkt);
        }
    };
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        if (why) *why = "cannot open the " + codecName + " encoder";
    } else if (avcodec_parameters_from_context(st->codecpar, ctx) >= 0 &&
               avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0) {
        st->time_base = ctx->time_base;
        if (avformat_write_header(oc, nullptr) >= 0) {
            const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
            for (int64_t pos = 0; pos < total; pos += frameSize) {
                const int n = int(std::min<int64_t>(frameSize, total - pos));
                av_frame_unref(frame);
                frame->nb_samples = n;
                frame->format = ctx->sample_fmt;
                frame->sample_rate = rate;
                av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
                if (av_frame_get_buffer(frame, 0) < 0) break;
                for (int c = 0; c < channels; ++c) {
                    for (int i = 0; i < n; ++i) {
                        const float x = samples[size_t((pos + i) * channels + c)];
                        switch (ctx->sample_fmt) {
                        case AV_SAMPLE_FMT_FLTP:
                            reinterpret_cast<float*>(frame->data[c])[i] = x;
                            break;
                        case AV_SAMPLE_FMT_S16P:
                            reinterpret_cast<int16_t*>(frame->data[c])[i] =
                                int16_t(std::clamp<long>(std::lrint(x * 32768.0), -32768, 32767));
                            break;
                        case AV_SAMPLE_FMT_S32P:
                            reinterpret_cast<int32_t*>(frame->data[c])[i] =
                                int32_t(std::clamp<long long>(std::llrint(x * 2147483648.0), INT32_MIN, INT32_MAX));
                            break;
                        default:
                            break;
                        }
                    }
                }
                frame->pts = pos;
                if (avcodec_send_frame(ctx, frame) < 0) break;
                drain();
            }
            avcodec_send_frame(ctx, nullptr);
            drain();
            ok = av_write_trailer(oc) >= 0;
        }
        avio_closep(&oc->pb);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    avformat_free_context(oc);
    if (!ok && why && why->empty()) *why = "FFmpeg could not write the " + muxer + " file";
    return ok;
}

std::vector<float> overviewOf(const std::vector<float>& samples, int channels, int64_t frames) {
    std::vector<float> out;
    const int64_t block = std::max<int64_t>(1, frames / 4096);
    for (int64_t start = 0; start < frames && out.size() < 4096; start += block) {
        float peak = 0;
        for (int64_t f = start; f < std::min(frames, start + block); ++f)
            for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(samples[size_t(f * channels + c)]));
        out.push_back(peak);
    }
    return out;
}

} // namespace zv::fixtures
