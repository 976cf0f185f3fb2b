// The decoder library against real files of every format it reads, made here by the tests, and
// against damaged files (each in its own child process, so a crash fails only that case).
#include "DecodeFixtures.h"
#include "zv_decode/zv_decode.h"

#include <sndfile.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>

using namespace zv::fixtures;

namespace {

struct Meta {
    uint32_t rate, channels, frames, reserved;
};

Meta metadata() {
    const uint32_t* m = _zv_decode_get_metadata();
    return {m[0], m[1], m[2], m[3]};
}

std::optional<Meta> probe(const std::string& path) {
    _zv_decode_init();
    _zv_decode_set_path(path.data(), int64_t(path.size()));
    const int64_t status = _zv_decode_probe();
    _zv_decode_cleanup();
    if (status != 0) return std::nullopt;
    return metadata();
}

struct Decoded {
    int64_t frames = 0;
    Meta meta{};
    std::vector<float> samples;
    std::vector<float> overview;
};

Decoded decode(const std::string& path, int64_t capacity) {
    _zv_decode_init();
    Decoded d;
    d.samples.assign(size_t(std::max<int64_t>(capacity, 0)), -9.0f);
    _zv_decode_set_path(path.data(), int64_t(path.size()));
    _zv_decode_set_buf(d.samples.data(), capacity);
    d.frames = _zv_decode_run();
    if (d.frames >= 1) {
        d.meta = metadata();
        d.overview.resize(4096);
        d.overview.resize(size_t(_zv_decode_get_overview(d.overview.data(), 4096)));
    }
    _zv_decode_cleanup();
    return d;
}

// Best normalised correlation of channel 0 against the original, over small lags (encoders delay).
double similarity(const std::vector<float>& a, const std::vector<float>& b, int channels) {
    const int64_t n = 8192, from = 12000;
    double best = 0;
    for (int lag = 0; lag < 3000; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        for (int64_t i = from; i < from + n; ++i) {
            const size_t ia = size_t(i * channels), ib = size_t((i + lag) * channels);
            if (ib >= b.size() || ia >= a.size()) break;
            ab += a[ia] * b[ib];
            aa += a[ia] * a[ia];
            bb += b[ib] * b[ib];
        }
        if (aa > 0 && bb > 0) best = std::max(best, ab / std::sqrt(aa * bb));
    }
    return best;
}

class DecodeLibrary : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // A hand-made WAV of the test signal; returns the path and what a reader must give back.
    std::string makeWav(const std::string& name, WavSpec spec, int64_t frames, std::vector<float>* expected) {
        const auto s = signal(frames, spec.channels, int(spec.rate));
        const auto data = encodeSamples(s, spec.formatTag, spec.bits, expected);
        const std::string p = path(name);
        EXPECT_TRUE(writeFile(p, wavBytes(spec, data)));
        return p;
    }
};

struct FormatCase {
    const char* name;
    int channels;
    int rate;
    double tolerance;  // per sample; < 0 means lossy: compare by similarity
    // Writes the file; returns an empty string when this build cannot make it (with the reason).
    std::function<std::string(const std::string& dir, std::vector<float>& expected, std::string& why)> make;
};

std::string sndCase(const std::string& file, int format, int ch, int rate, int bits,
                    std::vector<float>& expected, std::string& why) {
    // Quantise first so the file holds exactly what we expect back.
    const auto raw = signal(rate, ch, rate);
    std::vector<float> q;
    encodeSamples(raw, bits ? 1 : 3, uint16_t(bits ? bits : 32), &q);
    expected = bits ? q : raw;
    if (!writeSndfile(file, format, expected, ch, rate)) {
        why = "libsndfile cannot write " + file;
        return {};
    }
    return file;
}

std::vector<FormatCase> formatCases() {
    const double lsb16 = 1.0 / 32768, lsb24 = 1.0 / 8388608;
    auto wav = [](WavSpec spec) {
        return [spec](const std::string& dir, std::vector<float>& expected, std::string&) {
            const std::string p = dir + "/case.wav";
            const auto s = signal(spec.rate, spec.channels, int(spec.rate));
            writeFile(p, wavBytes(spec, encodeSamples(s, spec.formatTag, spec.bits, &expected)));
            return p;
        };
    };
    auto snd = [](const char* ext, int format, int ch, int rate, int bits) {
        return [=](const std::string& dir, std::vector<float>& expected, std::string& why) {
            return sndCase(dir + "/case." + ext, format, ch, rate, bits, expected, why);
        };
    };
    auto ff = [](const char* ext, const char* codec, const char* muxer, int ch, int rate) {
        return [=](const std::string& dir, std::vector<float>& expected, std::string& why) {
            const std::string p = dir + "/case." + ext;
            const int64_t frames = std::string(codec) == "alac" ? 4096 * 12 : rate;
            const auto raw = signal(frames, ch, rate);
            encodeSamples(raw, 1, 16, &expected);
            if (!writeFfmpeg(p, codec, muxer, std::string(codec) == "alac" ? expected : raw, ch, rate, &why))
                return std::string();
            if (std::string(codec) != "alac") expected = raw;
            return p;
        };
    };
    WavSpec pcm16m{1, 16, 1, 48000}, pcm16s{1, 16, 2, 44100}, pcm24s{1, 24, 2, 48000},
        pcm32m{1, 32, 1, 96000}, flt2{3, 32, 2, 48000}, flt1{3, 32, 1, 22050}, flt18{3, 32, 2, 48000, 18};
    WavSpec list16 = pcm16s;
    list16.chunksBeforeData = std::string("LIST") + std::string("\x05\0\0\0abcde\0", 10);
    return {
        {"wav_pcm16_mono", 1, 48000, lsb16, wav(pcm16m)},
        {"wav_pcm16_stereo_44k", 2, 44100, lsb16, wav(pcm16s)},
        {"wav_pcm24_stereo", 2, 48000, lsb24, wav(pcm24s)},
        {"wav_pcm32_mono_96k", 1, 96000, 1e-7, wav(pcm32m)},
        {"wav_float_stereo_fast", 2, 48000, 0, wav(flt2)},
        {"wav_float_mono_fast", 1, 22050, 0, wav(flt1)},
        {"wav_float_fmt18", 2, 48000, 0, wav(flt18)},
        {"wav_extra_odd_chunk", 2, 44100, lsb16, wav(list16)},
        {"aiff_pcm16", 2, 44100, lsb16, snd("aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 16)},
        {"aiff_pcm24_mono", 1, 48000, lsb24, snd("aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 1, 48000, 24)},
        {"flac_16", 2, 44100, lsb16, snd("flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 44100, 16)},
        {"flac_24_mono", 1, 48000, lsb24, snd("flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1, 48000, 24)},
        {"caf_float", 2, 48000, 0, snd("caf", SF_FORMAT_CAF | SF_FORMAT_FLOAT, 2, 48000, 0)},
        {"w64_pcm16", 2, 48000, lsb16, snd("w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, 48000, 16)},
        {"ogg_vorbis", 2, 44100, -1, snd("ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 44100, 0)},
        {"ogg_opus", 2, 48000, -1, snd("opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 2, 48000, 0)},
        {"mp3", 2, 44100, -1, snd("mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100, 0)},
        {"m4a_aac", 2, 44100, -1, ff("m4a", "aac", "ipod", 2, 44100)},
        {"adts_aac_mono", 1, 48000, -1, ff("aac", "aac", "adts", 1, 48000)},
        {"m4a_alac", 2, 48000, lsb16, ff("m4a", "alac", "ipod", 2, 48000)},
    };
}

class DecodeFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DecodeFormats, ProbesAndDecodesTheRightSamplesRateChannelsAndOverview) {
    const FormatCase& c = GetParam();
    QTemporaryDir dir;
    std::vector<float> expected;
    std::string why;
    const std::string file = c.make(dir.path().toStdString(), expected, why);
    if (file.empty()) GTEST_SKIP() << why;
    const int64_t frames = int64_t(expected.size()) / c.channels;

    const auto p = probe(file);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(p->rate, uint32_t(c.rate));
    EXPECT_EQ(p->channels, uint32_t(c.channels));
    const bool lossy = c.tolerance < 0;
    if (!lossy) {
        EXPECT_EQ(p->frames, uint32_t(frames));
    } else {
        EXPECT_NEAR(double(p->frames), double(frames), 3000.0);
    }

    // Room for what the probe promised plus slack, so a lossy decoder's extra frames show.
    const int64_t capacity = (int64_t(p->frames) + 4096) * c.channels;
    const Decoded d = decode(file, capacity);
    ASSERT_GE(d.frames, 1);
    EXPECT_EQ(d.meta.rate, uint32_t(c.rate));
    EXPECT_EQ(d.meta.channels, uint32_t(c.channels));
    EXPECT_EQ(d.meta.frames, uint32_t(d.frames));
    EXPECT_EQ(d.meta.reserved, 0u);
    if (lossy) {
        EXPECT_NEAR(double(d.frames), double(frames), 3000.0);
        EXPECT_GT(similarity(expected, d.samples, c.channels), 0.9);
        EXPECT_EQ(d.overview.size(), 4096u);
        return;
    }
    ASSERT_EQ(d.frames, frames);
    int64_t bad = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::fabs(double(d.samples[i]) - expected[i]) > c.tolerance) ++bad;
    }
    EXPECT_EQ(bad, 0) << "samples off by more than 1 LSB";
    const auto want = overviewOf(std::vector<float>(d.samples.begin(), d.samples.begin() + int64_t(expected.size())),
                                 c.channels, frames);
    ASSERT_EQ(d.overview.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_FLOAT_EQ(d.overview[i], want[i]) << "point " << i;
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeFormats, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecodeLibrary, FloatWavDataSizeBeyondTheFileDecodesOnlyWhatIsThere) {
    WavSpec spec{3, 32, 2, 48000};
    std::vector<float> expected;
    const auto s = signal(1000, 2, 48000);
    spec.dataSizeOverride = 0xFFFFFFF0;  // claims about 4 GB
    const std::string p = path("long.wav");
    writeFile(p, wavBytes(spec, encodeSamples(s, 3, 32, &expected)));
    const Decoded d = decode(p, 1 << 20);
    EXPECT_EQ(d.frames, 1000);
    EXPECT_EQ(std::memcmp(d.samples.data(), expected.data(), expected.size() * 4), 0);
}

TEST_F(DecodeLibrary, CapacityLimitsTheFramesOnBothPaths) {
    std::vector<float> expected;
    const std::string fast = makeWav("f.wav", {3, 32, 2, 48000}, 10000, &expected);
    const std::string general = makeWav("g.wav", {1, 16, 2, 48000}, 10000, nullptr);
    struct { const std::string* file; int64_t capacity; int64_t frames; } cases[] = {
        {&fast, 1000, 500}, {&fast, 999, 499}, {&general, 1000, 500}, {&general, 999, 499},
        {&fast, 1, 0}, {&fast, 0, 0}};
    for (const auto& c : cases) {
        const Decoded d = decode(*c.file, c.capacity);
        EXPECT_EQ(d.frames, c.frames) << *c.file << " capacity " << c.capacity;
        if (c.frames > 0) {
            EXPECT_EQ(d.meta.frames, uint32_t(c.frames));
            if (c.capacity % 2) {
                EXPECT_FLOAT_EQ(d.samples[size_t(c.capacity) - 1], -9.0f) << "half a frame written";
            }
        }
    }
}

TEST_F(DecodeLibrary, OverviewBlocksFollowTheFrameCount) {
    struct { int64_t frames; int channels; size_t points; int64_t block; } cases[] = {
        {8192, 2, 4096, 2}, {100, 1, 100, 1}, {4096 * 3 + 5, 1, 4096, 3}, {4097, 2, 4096, 1}};
    for (const auto& c : cases) {
        std::vector<float> expected;
        const std::string p = makeWav("o.wav", {3, 32, uint16_t(c.channels), 48000}, c.frames, &expected);
        const Decoded d = decode(p, c.frames * c.channels);
        ASSERT_EQ(d.overview.size(), c.points) << c.frames;
        for (size_t i = 0; i < c.points; ++i) {
            float peak = 0;
            for (int64_t f = int64_t(i) * c.block; f < int64_t(i + 1) * c.block; ++f)
                for (int ch = 0; ch < c.channels; ++ch) peak = std::max(peak, std::fabs(expected[size_t(f * c.channels + ch)]));
            ASSERT_FLOAT_EQ(d.overview[i], peak) << c.frames << " point " << i;
        }
    }
}

TEST_F(DecodeLibrary, OverviewBlocksOfAPartialDecode) {
    // The general path sizes its blocks from the file's length, the fast path from the frames
    // it copies; both stop at the buffer.
    struct { uint16_t format, bits; int64_t capacity; size_t points; int64_t block; } cases[] = {
        {1, 16, 1000, 250, 2}, {1, 16, 20000, 4096, 2}, {3, 32, 1000, 500, 1}};
    for (const auto& c : cases) {
        std::vector<float> expected;
        const std::string p = makeWav("part.wav", {c.format, c.bits, 2, 48000}, 10000, &expected);
        const Decoded d = decode(p, c.capacity);
        ASSERT_EQ(d.frames, std::min<int64_t>(10000, c.capacity / 2));
        ASSERT_EQ(d.overview.size(), c.points) << c.bits << " bits, capacity " << c.capacity;
        for (size_t i = 0; i < c.points; ++i) {
            float peak = 0;
            for (int64_t f = int64_t(i) * c.block; f < int64_t(i + 1) * c.block; ++f)
                for (int ch = 0; ch < 2; ++ch) peak = std::max(peak, std::fabs(expected[size_t(f * 2 + ch)]));
            ASSERT_FLOAT_EQ(d.overview[i], peak) << c.bits << " bits, point " << i;
        }
    }
}

TEST_F(DecodeLibrary, OverviewRanksNaNAndInfinityAboveFiniteSamplesAndCopiesOnlyWhatIsAsked) {
    std::vector<float> s = {0.5f, -0.25f, std::numeric_limits<float>::infinity(), 0.1f, -0.9f, 0.2f};
    std::vector<float> expected;
    const std::string p = path("inf.wav");
    writeFile(p, wavBytes({3, 32, 1, 48000}, encodeSamples(s, 3, 32, &expected)));
    const Decoded d = decode(p, 6);
    ASSERT_EQ(d.overview.size(), 6u);
    EXPECT_TRUE(std::isinf(d.overview[2]));
    EXPECT_FLOAT_EQ(d.overview[4], 0.9f);

    float few[12];
    std::fill(std::begin(few), std::end(few), 7.0f);
    EXPECT_EQ(_zv_decode_get_overview(few, 3), 3);
    EXPECT_FLOAT_EQ(few[3], 7.0f);
    EXPECT_EQ(_zv_decode_get_overview(few, 0), 0);
    EXPECT_EQ(_zv_decode_get_overview(few, 12), 6);
}

TEST_F(DecodeLibrary, FailuresKeepThePreviousMetadataAndOverview) {
    const std::string good = makeWav("good.wav", {3, 32, 2, 44100}, 300, nullptr);
    const Decoded first = decode(good, 600);
    ASSERT_EQ(first.frames, 300);

    const std::string missing = path("missing.wav");
    EXPECT_FALSE(probe(missing));
    EXPECT_EQ(decode(missing, 600).frames, 0);
    const std::string text = path("notes.txt");
    writeFile(text, "this is not audio at all, just some words in a file\n");
    EXPECT_FALSE(probe(text));
    EXPECT_EQ(decode(text, 600).frames, 0);

    const Meta m = metadata();
    EXPECT_EQ(m.rate, 44100u);
    EXPECT_EQ(m.channels, 2u);
    EXPECT_EQ(m.frames, 300u);
    std::vector<float> ov(4096);
    ASSERT_EQ(_zv_decode_get_overview(ov.data(), 4096), 300);
    EXPECT_FLOAT_EQ(ov[10], first.overview[10]);
    _zv_decode_cleanup();
    _zv_decode_cleanup();  // harmless twice
}

TEST_F(DecodeLibrary, RefusesPathsItCannotPassOnFaithfully) {
    const std::string good = makeWav("a.wav", {1, 16, 1, 48000}, 100, nullptr);
    // A zero byte inside the path would open a different, shorter path.
    std::string withNul = good + std::string("\0.txt", 5);
    _zv_decode_set_path(withNul.data(), int64_t(withNul.size()));
    EXPECT_EQ(_zv_decode_probe(), -1);
    std::string tooLong(5000, 'a');
    _zv_decode_set_path(tooLong.data(), int64_t(tooLong.size()));
    EXPECT_EQ(_zv_decode_probe(), -1);
    _zv_decode_set_path(nullptr, 0);
    EXPECT_EQ(_zv_decode_probe(), -1);
    // The path needs no terminator: a longer string cut by the count works.
    const std::string padded = good + "XYZ";
    _zv_decode_set_path(padded.data(), int64_t(good.size()));
    EXPECT_EQ(_zv_decode_probe(), 0);
}

TEST_F(DecodeLibrary, ProbeReportsTheFileLengthAndRunTheFramesDecoded) {
    const std::string p = makeWav("len.wav", {1, 16, 2, 48000}, 10000, nullptr);
    ASSERT_TRUE(probe(p));
    EXPECT_EQ(metadata().frames, 10000u);
    decode(p, 2000);
    EXPECT_EQ(metadata().frames, 1000u);
}

// The chunk list of RIFF and AIFF files is checked before a reader sees it: a chunk that claims
// more than the file holds is refused, except the sample data, which may be cut short.
TEST_F(DecodeLibrary, ChunksThatClaimMoreThanTheFileHoldsAreRefusedExceptCutShortSamples) {
    const auto s = signal(1000, 2, 48000);
    const std::string samples = encodeSamples(s, 1, 16, nullptr);
    ASSERT_TRUE(writeFile(path("whole.wav"), wavBytes({1, 16, 2, 48000}, samples)));
    WavSpec overLong{1, 16, 2, 48000};
    overLong.chunksBeforeData = std::string("LIST\x04\0\0\xff" "INFO", 12);  // 0xFF000004 bytes
    WavSpec cutShort{1, 16, 2, 48000};
    cutShort.dataSizeOverride = 4000 * 4;  // twice the frames present
    std::string aiffLong, aiffShort;
    ASSERT_TRUE(writeSndfile(path("a.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, s, 2, 48000));
    aiffShort = readFile(path("a.aiff"));
    aiffLong = aiffShort;
    const size_t ssnd = aiffLong.find("SSND");
    ASSERT_NE(ssnd, std::string::npos);
    // A comment chunk claiming 2 GB in front of the samples.
    aiffLong.insert(ssnd, std::string("COMT\x7f\xff\xff\xf0\0\0", 10));
    aiffShort.resize(aiffShort.size() - 2000);  // the last 500 frames are gone
    // name, bytes, frames expected, the whole file they come from
    const struct { const char* name; std::string bytes; int64_t frames; const char* whole; } cases[] = {
        {"list_claims_4_gb.wav", wavBytes(overLong, samples), 0, nullptr},
        {"data_cut_short.wav", wavBytes(cutShort, samples), 1000, "whole.wav"},
        {"comment_claims_2_gb.aiff", aiffLong, 0, nullptr},
        {"samples_cut_short.aiff", aiffShort, 500, "a.aiff"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(path(c.name), c.bytes));
        EXPECT_EQ(probe(path(c.name)).has_value(), c.frames > 0) << c.name;
        const Decoded d = decode(path(c.name), 1 << 16);
        EXPECT_EQ(d.frames, c.frames) << c.name;
        if (c.whole) {
            const Decoded whole = decode(path(c.whole), 1 << 16);
            EXPECT_EQ(std::memcmp(d.samples.data(), whole.samples.data(), size_t(c.frames) * 8), 0) << c.name;
        }
    }
}

TEST_F(DecodeLibrary, PlaylistsNamedLikeAudioFollowNoReferences) {
    // A real AAC file beside text files that name it: a playlist or concat list must never make
    // the decoder read the file it names.
    const auto s = signal(48000, 2, 48000);
    std::string why;
    if (!writeFfmpeg(path("real.aac"), "aac", "adts", s, 2, 48000, &why) ||
        !writeFfmpeg(path("real.m4a"), "alac", "ipod", s, 2, 48000, &why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_GT(decode(path("real.aac"), 1 << 18).frames, 0) << "the referenced file itself decodes";
    const struct { const char* name; std::string text; } cases[] = {
        {"hls.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\nreal.aac\n#EXT-X-ENDLIST\n"},
        {"hls_abs.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1.0,\n" + path("real.aac") + "\n#EXT-X-ENDLIST\n"},
        {"concat.m4a", "ffconcat version 1.0\nfile real.m4a\n"},
        {"concat_abs.aac", "ffconcat version 1.0\nfile " + path("real.m4a") + "\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeFile(path(c.name), c.text));
        EXPECT_FALSE(probe(path(c.name))) << c.name;
        EXPECT_EQ(decode(path(c.name), 1 << 18).frames, 0) << c.name;
    }
}

// Damaged files: each runs in a child process so that a crash shows as that case failing.
struct Damaged {
    const char* name;
    std::function<std::string()> bytes;
};

std::string pcmWith(std::function<void(std::string&)> damage) {
    WavSpec spec{1, 16, 2, 48000};
    std::string b = wavBytes(spec, encodeSamples(signal(2000, 2, 48000), 1, 16, nullptr));
    damage(b);
    return b;
}

std::vector<Damaged> damagedCases() {
    auto set32 = [](std::string& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff); };
    auto set16 = [](std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xff); b[at + 1] = char(v >> 8); };
    return {
        {"truncated_header", [=] { return pcmWith([](std::string& b) { b.resize(30); }); }},
        {"header_claims_gigabytes", [=] { return pcmWith([=](std::string& b) { set32(b, 40, 0xFFFFFF00u); set32(b, 4, 0xFFFFFFF0u); }); }},
        {"float_header_claims_gigabytes", [=] {
             std::string b = wavBytes({3, 32, 2, 48000}, std::string(64, '\0'));
             set32(b, 40, 0xFFFFFF00u);
             return b;
         }},
        {"zero_channels", [=] { return pcmWith([=](std::string& b) { set16(b, 22, 0); }); }},
        {"float_zero_channels", [=] {
             std::string b = wavBytes({3, 32, 2, 48000}, std::string(64, '\0'));
             set16(b, 22, 0);
             return b;
         }},
        {"zero_bits", [=] { return pcmWith([=](std::string& b) { set16(b, 34, 0); set16(b, 32, 0); }); }},
        {"not_audio", [] { return std::string("{\"hello\": \"this is json, not audio\"}\n"); }},
        {"empty", [] { return std::string(); }},
        {"riff_garbage", [] { std::string b = "RIFF\x10\0\0\0WAVEjunk"; b += std::string(300, '\xff'); return b; }},
        {"flac_magic_only", [] { return std::string("fLaC\0\0\0\x22", 8) + std::string(40, '\x7f'); }},
        {"m4a_box_claims_gigabytes", [] { std::string b("\xff\xff\xff\xf0" "ftypM4A \0\0\0\0", 16); return b + std::string(100, '\0'); }},
        // 118 bytes: a chunk named like "fmt " that is not it, then a LIST claiming 0xFF000004 bytes.
        {"fake_fmt_then_list_claims_4_gb", [] {
             std::string b = "RIFF" + std::string("\x6e\0\0\0", 4) + "WAVE";
             b += std::string("fmt\0\x10\0\0\0", 8) + std::string("\x01\0\x02\0\x80\xbb\0\0\0\xee\x02\0\x04\0\x10\0", 16);
             b += std::string("LIST\x04\0\0\xff", 8) + "INFOISFT" + std::string("\x04\0\0\0", 4) + "abcd";
             b += std::string("data\x40\0\0\0", 8);
             return b + std::string(118 - b.size(), '\x11');
         }},
    };
}

class DecodeDamaged : public ::testing::TestWithParam<Damaged> {};

TEST_P(DecodeDamaged, GivesAClearFailureOrOnlyWhatIsThereAndNeverCrashes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const std::string p = dir.filePath("damaged.wav").toStdString();
    const std::string bytes = GetParam().bytes();
    ASSERT_TRUE(writeFile(p, bytes));
    EXPECT_EXIT(
        {
            ::alarm(60);  // a reader that never returns fails the case instead of the whole run
            const auto pr = probe(p);
            // A probe that accepts must not promise more than the file can hold.
            if (pr && (pr->channels == 0 || int64_t(pr->frames) * pr->channels > int64_t(bytes.size()) * 8192)) std::_Exit(3);
            const Decoded d = decode(p, 1 << 16);
            if (d.frames > 0 && int64_t(d.frames) * 2 * 2 > int64_t(bytes.size())) std::_Exit(4);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeDamaged, ::testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
