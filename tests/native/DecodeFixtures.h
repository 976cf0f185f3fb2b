#pragma once
// Audio fixtures made by the tests themselves: a known test signal written as WAV (by hand, so
// every header byte is ours), through libsndfile (AIFF, FLAC, Ogg, Opus, MP3) and through FFmpeg's
// encoders (AAC and ALAC in M4A, raw AAC). Each writer also says what a decoder must give back.
#include <cstdint>
#include <string>
#include <vector>

namespace zv::fixtures {

// Interleaved test signal: two sines per channel, channel-dependent phase, peak below 0.8.
std::vector<float> signal(int64_t frames, int channels, int rate);

// Little-endian helpers for hand-made headers.
void put16(std::string& s, uint16_t v);
void put32(std::string& s, uint32_t v);

struct WavSpec {
    uint16_t formatTag = 1;     // 1 PCM, 3 float
    uint16_t bits = 16;
    uint16_t channels = 2;
    uint32_t rate = 48000;
    uint32_t fmtSize = 16;      // 18 adds a zero cbSize
    std::string chunksBeforeData;  // complete extra chunks ("LIST" …) placed after "fmt "
    int64_t dataSizeOverride = -1; // header's data size when ≥ 0
};

// Encodes float samples as the WAV's sample bytes; `expected` receives what a reader gives back
// (integer formats read as v / 2^(bits-1), the convention of libsndfile).
std::string encodeSamples(const std::vector<float>& samples, uint16_t formatTag, uint16_t bits,
                          std::vector<float>* expected);
std::string wavBytes(const WavSpec& spec, const std::string& data);
bool writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// Writes through libsndfile (format is SF_FORMAT_*); false when the build cannot write it.
bool writeSndfile(const std::string& path, int format, const std::vector<float>& samples,
                  int channels, int rate);

// Encodes with FFmpeg: codec "aac" or "alac", muxer "ipod" (M4A) or "adts". False with the reason
// when this FFmpeg has no such encoder or muxer.
bool writeFfmpeg(const std::string& path, const std::string& codec, const std::string& muxer,
                 const std::vector<float>& samples, int channels, int rate, std::string* why);

// Peak overview as the decoder defines it, for comparison.
std::vector<float> overviewOf(const std::vector<float>& samples, int channels, int64_t frames);

} // namespace zv::fixtures
