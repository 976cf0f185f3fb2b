// The files behind arrangement clips, over real files written here: header probes, per-stream
// readers and the decoded-audio cache.
#include "DecodeFixtures.h"
#include "bridge/arrangement/ClipFile.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zv;
using namespace zv::fixtures;

namespace zv {
void PrintTo(ClipFileError e, std::ostream* os) {
    *os << (e == ClipFileError::missing ? "missing" : e == ClipFileError::unreadable ? "unreadable" : "noAudio");
}
} // namespace zv

namespace {

std::string inDir(const QTemporaryDir& dir, const std::string& name) {
    return QFile::encodeName(dir.filePath(QString::fromStdString(name))).toStdString();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int64_t mtimeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void setMtime(const std::string& path, int64_t ns) {
    const timespec times[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

WavSpec wavSpec(uint16_t formatTag, uint16_t bits, uint16_t channels, uint32_t rate) {
    WavSpec spec;
    spec.formatTag = formatTag;
    spec.bits = bits;
    spec.channels = channels;
    spec.rate = rate;
    return spec;
}

std::vector<float> readAll(ClipFileReader& r) {
    std::vector<float> out(size_t(r.frames() + 10) * r.channels());
    const uint64_t got = r.read(out.data(), r.frames() + 10);
    out.resize(size_t(got) * r.channels());
    return out;
}

// The fixture feeds FFmpeg's ALAC encoder 32-bit samples and it keeps 24 of them; a lossless
// decode gives back the source at 24 bits (a 16-bit path or any shifted sample would be off by
// far more than 1e-6).
void expectLosslessAt24Bits(const std::vector<float>& decoded, const std::vector<float>& source) {
    ASSERT_EQ(decoded.size(), source.size());
    size_t bad = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const double q = std::nearbyint(double(source[i]) * 8388608.0) / 8388608.0;
        if (std::fabs(decoded[i] - q) > 1e-6 && bad++ < 5) ADD_FAILURE() << "sample " << i << ": " << decoded[i] << " vs " << q;
    }
    EXPECT_EQ(bad, 0u);
}

// Writes an ALAC M4A; false (with the reason) when this FFmpeg has no ALAC encoder or MP4 muxer.
bool writeAlac(const std::string& path, const std::vector<float>& samples, int channels, int rate, std::string* why) {
    return writeFfmpeg(path, "alac", "ipod", samples, channels, rate, why);
}

// --- error text ------------------------------------------------------------------------------

TEST(ClipFileErrorText, NamesTheFileByItsFileName) {
    const struct { ClipFileError error; const char* path; const char* text; } cases[] = {
        {ClipFileError::missing, "/home/a/Takes/take.wav", "\"take.wav\" is missing"},
        {ClipFileError::unreadable, "/home/a/Takes/take.wav", "\"take.wav\" cannot be read"},
        {ClipFileError::noAudio, "take.m4a", "\"take.m4a\" holds no audio channel"},
    };
    for (const auto& c : cases) EXPECT_EQ(clipFileErrorText(c.error, c.path), c.text) << c.path;
}

// --- probe -----------------------------------------------------------------------------------

struct ProbeCase {
    const char* name;
    // Writes the file; false (with the reason) when this build cannot make it.
    std::function<bool(const std::string& path, std::string* why)> make;
    std::variant<AudioFileProbe, ClipFileError> expected;
    uint64_t frameTolerance = 0;
};

std::ostream& operator<<(std::ostream& os, const ProbeCase& c) { return os << c.name; }

auto sndfileWriter(int format, int64_t frames, int channels, int rate) {
    return [=](const std::string& path, std::string* why) {
        *why = "this libsndfile cannot write format " + std::to_string(format);
        return writeSndfile(path, format, signal(frames, channels, rate), channels, rate);
    };
}

auto ffmpegWriter(const char* codec, int64_t frames, int channels, int rate) {
    return [=](const std::string& path, std::string* why) {
        return writeFfmpeg(path, codec, "ipod", signal(frames, channels, rate), channels, rate, why);
    };
}

auto bytesWriter(std::string bytes) {
    return [=](const std::string& path, std::string*) { return writeFile(path, bytes); };
}

std::string wavWithZeroChannels() {
    std::string b = wavBytes(wavSpec(1, 16, 2, 48000), encodeSamples(signal(1000, 2, 48000), 1, 16, nullptr));
    b[22] = b[23] = 0;
    return b;
}

std::string wavWithListClaiming4Gb() {
    WavSpec spec = wavSpec(1, 16, 2, 48000);
    spec.chunksBeforeData = std::string("LIST\x04\0\0\xff" "INFO", 12);  // 0xFF000004 bytes
    return wavBytes(spec, encodeSamples(signal(1000, 2, 48000), 1, 16, nullptr));
}

class ClipFileProbe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ClipFileProbe, GivesTheHeaderOrTheError) {
    const ProbeCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path = inDir(dir, c.name);
    std::string why;
    if (c.make && !c.make(path, &why)) GTEST_SKIP() << why;

    const auto got = probeAudioFile(path);
    if (const auto* e = std::get_if<ClipFileError>(&c.expected)) {
        ASSERT_TRUE(std::holds_alternative<ClipFileError>(got)) << "probed as audio";
        EXPECT_EQ(std::get<ClipFileError>(got), *e);
        return;
    }
    const auto& want = std::get<AudioFileProbe>(c.expected);
    ASSERT_TRUE(std::holds_alternative<AudioFileProbe>(got)) << clipFileErrorText(std::get<ClipFileError>(got), path);
    const auto& p = std::get<AudioFileProbe>(got);
    EXPECT_EQ(p.sampleRate, want.sampleRate);
    EXPECT_EQ(p.channels, want.channels);
    EXPECT_LE(p.frames, want.frames + c.frameTolerance);
    EXPECT_GE(p.frames + c.frameTolerance, want.frames);
}

// AAC: the encoder adds priming and pads the last frame to 1024 samples; what the container
// records around those may differ from the written length by up to one frame plus the priming.
constexpr uint64_t kAacSlack = 1024 + 1024;

INSTANTIATE_TEST_SUITE_P(Files, ClipFileProbe, ::testing::Values(
    ProbeCase{"wav_48k_stereo.wav", sndfileWriter(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 48000), AudioFileProbe{48000, 48000, 2}},
    ProbeCase{"wav_44k_mono.wav", sndfileWriter(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, 44100), AudioFileProbe{22050, 44100, 1}},
    ProbeCase{"tone.flac", sndfileWriter(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 30000, 2, 96000), AudioFileProbe{30000, 96000, 2}},
    ProbeCase{"tone.ogg", sndfileWriter(SF_FORMAT_OGG | SF_FORMAT_VORBIS, 30000, 2, 44100), AudioFileProbe{30000, 44100, 2}},
    ProbeCase{"aac.m4a", ffmpegWriter("aac", 48000, 2, 48000), AudioFileProbe{48000, 48000, 2}, kAacSlack},
    ProbeCase{"alac.m4a", ffmpegWriter("alac", 30000, 1, 44100), AudioFileProbe{30000, 44100, 1}},
    ProbeCase{"gone.wav", nullptr, ClipFileError::missing},
    ProbeCase{"notes.wav", bytesWriter("these are notes about the take, not audio\n"), ClipFileError::unreadable},
    // libsndfile refuses a header with no channels outright; FFmpeg's WAV reader then opens it
    // and finds an audio stream without a channel.
    ProbeCase{"zero_channels.wav", bytesWriter(wavWithZeroChannels()), ClipFileError::noAudio},
    // A chunk claiming far more than the file holds is refused without scanning for it.
    ProbeCase{"list_claims_4_gb.wav", bytesWriter(wavWithListClaiming4Gb()), ClipFileError::unreadable}),
    [](const auto& info) {
        std::string n = info.param.name;
        std::replace(n.begin(), n.end(), '.', '_');
        return n;
    });

// --- reader ----------------------------------------------------------------------------------

class ClipFileReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<float> expected;  // interleaved, as the file holds it
    static constexpr uint64_t kFrames = 1000;

    std::string floatWav(const std::string& name) {
        const std::string p = inDir(dir, name);
        EXPECT_TRUE(writeFile(p, wavBytes(wavSpec(3, 32, 2, 48000), encodeSamples(signal(kFrames, 2, 48000), 3, 32, &expected))));
        return p;
    }
    // The frames [from, from + count) of what the file holds, compared bit for bit.
    void expectFrames(const std::vector<float>& got, uint64_t from, uint64_t count, const char* what) {
        ASSERT_EQ(got.size(), count * 2) << what;
        EXPECT_EQ(std::memcmp(got.data(), expected.data() + from * 2, got.size() * sizeof(float)), 0) << what;
    }
};

TEST_F(ClipFileReaderTest, ReadsExactlyTheSamplesFromAnyFrameAndStopsAtTheEnd) {
    const std::string p = floatWav("take.wav");
    auto opened = ClipFileReader::open(p);
    ASSERT_TRUE(std::holds_alternative<ClipFileReader>(opened));
    ClipFileReader r = std::move(std::get<ClipFileReader>(opened));
    EXPECT_EQ(r.frames(), kFrames);
    EXPECT_EQ(r.sampleRate(), 48000u);
    EXPECT_EQ(r.channels(), 2u);

    // seek to, frames asked, frames given
    const struct { uint64_t at, ask, got; } cases[] = {
        {0, 100, 100}, {250, 300, 300}, {900, 300, 100}, {999, 5, 1}, {1000, 10, 0}, {17, 983, 983},
    };
    for (const auto& c : cases) {
        const std::string what = "at " + std::to_string(c.at) + " ask " + std::to_string(c.ask);
        ASSERT_TRUE(r.seek(c.at)) << what;
        std::vector<float> buf(c.ask * 2, -9.f);
        const uint64_t n = r.read(buf.data(), c.ask);
        EXPECT_EQ(n, c.got) << what;
        buf.resize(n * 2);
        expectFrames(buf, c.at, c.got, what.c_str());
    }
    for (uint64_t past : {kFrames + 1, kFrames + 48000, uint64_t(1) << 40}) EXPECT_FALSE(r.seek(past)) << past;
}

TEST_F(ClipFileReaderTest, ReadersOfOneFileKeepTheirOwnPlace) {
    const std::string p = floatWav("shared.wav");
    auto a = std::get<ClipFileReader>(ClipFileReader::open(p));
    auto b = std::get<ClipFileReader>(ClipFileReader::open(p));
    ASSERT_TRUE(a.seek(100));
    ASSERT_TRUE(b.seek(700));
    std::vector<float> fa(50 * 2), fb(50 * 2);
    for (uint64_t step = 0; step < 3; ++step) {
        ASSERT_EQ(a.read(fa.data(), 50), 50u);
        ASSERT_EQ(b.read(fb.data(), 50), 50u);
        expectFrames(fa, 100 + step * 50, 50, "first reader");
        expectFrames(fb, 700 + step * 50, 50, "second reader");
    }
    // A reader moved into another keeps reading where it was.
    ClipFileReader moved = std::move(a);
    ASSERT_EQ(moved.read(fa.data(), 50), 50u);
    expectFrames(fa, 250, 50, "moved reader");
}

TEST_F(ClipFileReaderTest, AFileShortenedAfterOpenGivesOnlyWhatRemains) {
    const std::string p = floatWav("shrinking.wav");
    auto r = std::get<ClipFileReader>(ClipFileReader::open(p));
    ASSERT_EQ(r.frames(), kFrames);
    constexpr uint64_t kKept = 400;
    ASSERT_EQ(::truncate(p.c_str(), off_t(44 + kKept * 2 * sizeof(float))), 0);

    ASSERT_TRUE(r.seek(300));
    std::vector<float> buf(500 * 2);
    const uint64_t n = r.read(buf.data(), 500);
    EXPECT_EQ(n, kKept - 300);
    buf.resize(n * 2);
    expectFrames(buf, 300, kKept - 300, "frames left on disk");
    EXPECT_EQ(r.read(buf.data(), 10), 0u);
    // Within the frames open() saw but beyond the ones on disk now.
    if (r.seek(800)) {
        EXPECT_EQ(r.read(buf.data(), 100), 0u);
    }
}

TEST(ClipFileReaderOpen, TellsMissingFromUnreadable) {
    QTemporaryDir dir;
    const std::string text = inDir(dir, "notes.wav");
    ASSERT_TRUE(writeFile(text, "not audio at all"));
    const struct { std::string path; ClipFileError error; } cases[] = {
        {inDir(dir, "gone.wav"), ClipFileError::missing},
        {text, ClipFileError::unreadable},
        {QFile::encodeName(dir.path()).toStdString(), ClipFileError::unreadable},  // a folder
    };
    for (const auto& c : cases) {
        const auto r = ClipFileReader::open(c.path);
        ASSERT_TRUE(std::holds_alternative<ClipFileError>(r)) << c.path;
        EXPECT_EQ(std::get<ClipFileError>(r), c.error) << c.path;
    }
}

// --- decoded-audio cache ---------------------------------------------------------------------

class DecodedAudioCacheTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder = inDir(dir, "decoded");

    void expectNoTemporaries() {
        for (const auto& n : namesIn(folder)) EXPECT_TRUE(n.front() != '.' && n.ends_with(".wav")) << n;
    }
};

TEST_F(DecodedAudioCacheTest, DecodesAlacOnceIntoTheUsersCacheFolderLosslessly) {
    test::TempHome home;
    const std::string source = inDir(dir, "take.m4a");
    const auto samples = signal(20000, 2, 44100);  // not a whole number of ALAC frames
    std::string why;
    if (!writeAlac(source, samples, 2, 44100, &why)) GTEST_SKIP() << why;
    const std::string cacheFolder = QFile::encodeName(paths::cache() + "/decoded").toStdString();
    ASSERT_TRUE(cacheFolder.starts_with(QFile::encodeName(home.path()).toStdString()));

    DecodedAudioCache cache;
    EXPECT_TRUE(std::holds_alternative<DecodedAudioCache::Pending>(cache.resolve(source)));
    const auto ensured = cache.ensure(source);
    ASSERT_TRUE(std::holds_alternative<std::string>(ensured)) << clipFileErrorText(std::get<ClipFileError>(ensured), source);
    const std::string decoded = std::get<std::string>(ensured);
    EXPECT_EQ(std::filesystem::path(decoded).parent_path(), std::filesystem::path(cacheFolder));
    const auto again = cache.resolve(source);
    ASSERT_TRUE(std::holds_alternative<std::string>(again));
    EXPECT_EQ(std::get<std::string>(again), decoded);

    auto r = std::get<ClipFileReader>(ClipFileReader::open(decoded));
    const auto probe = std::get<AudioFileProbe>(probeAudioFile(source));
    EXPECT_EQ(r.sampleRate(), probe.sampleRate);
    EXPECT_EQ(r.channels(), probe.channels);
    EXPECT_EQ(r.sampleRate(), 44100u);
    EXPECT_EQ(r.channels(), 2u);
    EXPECT_EQ(r.frames(), 20000u);
    expectLosslessAt24Bits(readAll(r), samples);
    folder = cacheFolder;
    EXPECT_EQ(namesIn(folder).size(), 1u);
    expectNoTemporaries();
}

TEST_F(DecodedAudioCacheTest, FilesLibsndfileReadsAreOpenedWhereTheyAre) {
    const std::string wav = inDir(dir, "take.wav");
    const std::string flac = inDir(dir, "take.flac");
    ASSERT_TRUE(writeSndfile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, signal(1000, 2, 48000), 2, 48000));
    ASSERT_TRUE(writeSndfile(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, signal(1000, 2, 48000), 2, 48000));
    DecodedAudioCache cache(folder);
    for (const std::string& p : {wav, flac}) {
        const auto r = cache.resolve(p);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << p;
        EXPECT_EQ(std::get<std::string>(r), p);
    }
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST_F(DecodedAudioCacheTest, ASecondCacheFindsTheFileAndAnEditedSourceDecodesAnew) {
    const std::string source = inDir(dir, "take.m4a");
    std::string why;
    if (!writeAlac(source, signal(8000, 1, 48000), 1, 48000, &why)) GTEST_SKIP() << why;
    std::string first;
    {
        DecodedAudioCache cache(folder);
        const auto r = cache.ensure(source);
        ASSERT_TRUE(std::holds_alternative<std::string>(r));
        first = std::get<std::string>(r);
    }
    // An mtime a decode could never leave behind.
    const int64_t old = int64_t(978307200) * 1000000000;
    setMtime(first, old);

    DecodedAudioCache cache(folder);
    const auto found = cache.resolve(source);
    ASSERT_TRUE(std::holds_alternative<std::string>(found)) << "queued a decode of a file already in the cache";
    EXPECT_EQ(std::get<std::string>(found), first);
    EXPECT_EQ(mtimeOf(first), old);

    setMtime(source, mtimeOf(source) + int64_t(10) * 1000000000);
    EXPECT_TRUE(std::holds_alternative<DecodedAudioCache::Pending>(cache.resolve(source)));
    const auto redone = cache.ensure(source);
    ASSERT_TRUE(std::holds_alternative<std::string>(redone));
    EXPECT_NE(std::get<std::string>(redone), first);
    EXPECT_EQ(std::get<ClipFileReader>(ClipFileReader::open(std::get<std::string>(redone))).frames(), 8000u);
    EXPECT_EQ(mtimeOf(first), old);
    EXPECT_EQ(namesIn(folder).size(), 2u);
    expectNoTemporaries();
}

TEST_F(DecodedAudioCacheTest, FailuresAreAnsweredAndRemembered) {
    const std::string real = inDir(dir, "real.m4a");
    std::string why;
    if (!writeAlac(real, signal(4000, 2, 48000), 2, 48000, &why)) GTEST_SKIP() << why;
    const std::string realBytes = readFile(real);
    // Garbage exactly as long as the real file, so the real bytes can later take its place.
    const std::string broken = inDir(dir, "broken.m4a");
    std::string garbage;
    while (garbage.size() < realBytes.size()) garbage += "not audio, just text. ";
    garbage.resize(realBytes.size());
    ASSERT_TRUE(writeFile(broken, garbage));

    DecodedAudioCache cache(folder);
    const struct { std::string path; ClipFileError error; } cases[] = {
        {inDir(dir, "gone.m4a"), ClipFileError::missing},
        {broken, ClipFileError::unreadable},
    };
    for (const auto& c : cases) {
        for (int round = 0; round < 2; ++round) {
            const auto r = cache.ensure(c.path);
            ASSERT_TRUE(std::holds_alternative<ClipFileError>(r)) << c.path << " round " << round;
            EXPECT_EQ(std::get<ClipFileError>(r), c.error) << c.path << " round " << round;
        }
    }
    expectNoTemporaries();

    // Same size, same mtime, now decodable: the remembered answer stands, so no decode ran.
    const int64_t stamp = mtimeOf(broken);
    ASSERT_TRUE(writeFile(broken, realBytes));
    setMtime(broken, stamp);
    const auto remembered = cache.resolve(broken);
    ASSERT_TRUE(std::holds_alternative<ClipFileError>(remembered));
    EXPECT_EQ(std::get<ClipFileError>(remembered), ClipFileError::unreadable);
    EXPECT_TRUE(namesIn(folder).empty());
    // A new cache knows nothing yet, and decodes it.
    DecodedAudioCache fresh(folder);
    EXPECT_TRUE(std::holds_alternative<std::string>(fresh.ensure(broken)));
    expectNoTemporaries();
}

TEST_F(DecodedAudioCacheTest, AFolderThatCannotBeMadeGivesUnreadable) {
    const std::string source = inDir(dir, "take.m4a");
    std::string why;
    if (!writeAlac(source, signal(4000, 2, 48000), 2, 48000, &why)) GTEST_SKIP() << why;
    const std::string blocker = inDir(dir, "blocker");
    ASSERT_TRUE(writeFile(blocker, "a file where the folder would go"));
    DecodedAudioCache cache(blocker + "/decoded");
    for (int round = 0; round < 2; ++round) {
        const auto r = cache.ensure(source);
        ASSERT_TRUE(std::holds_alternative<ClipFileError>(r));
        EXPECT_EQ(std::get<ClipFileError>(r), ClipFileError::unreadable);
    }
    EXPECT_EQ(readFile(blocker), "a file where the folder would go");
}

TEST_F(DecodedAudioCacheTest, CallersOnSeveralThreadsShareOneDecode) {
    const std::string source = inDir(dir, "take.m4a");
    std::string why;
    if (!writeAlac(source, signal(30000, 2, 48000), 2, 48000, &why)) GTEST_SKIP() << why;
    DecodedAudioCache cache(folder);
    std::vector<std::string> answers(6);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < answers.size(); ++i) {
        threads.emplace_back([&, i] {
            const auto r = cache.ensure(source);
            answers[i] = std::holds_alternative<std::string>(r) ? std::get<std::string>(r) : "error";
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& a : answers) EXPECT_EQ(a, answers[0]);
    EXPECT_NE(answers[0], "error");
    EXPECT_EQ(namesIn(folder).size(), 1u);
}

TEST_F(DecodedAudioCacheTest, ClosingDuringADecodeLeavesNoHalfWrittenFile) {
    const std::string source = inDir(dir, "long.m4a");
    std::string why;
    if (!writeAlac(source, signal(48000 * 20, 2, 48000), 2, 48000, &why)) GTEST_SKIP() << why;
    {
        DecodedAudioCache cache(folder);
        ASSERT_TRUE(std::holds_alternative<DecodedAudioCache::Pending>(cache.resolve(source)));
    }
    // Whether the decode finished or was stopped, only complete files remain.
    expectNoTemporaries();
    for (const auto& n : namesIn(folder)) {
        auto r = std::get<ClipFileReader>(ClipFileReader::open(folder + "/" + n));
        EXPECT_EQ(r.frames(), uint64_t(48000 * 20)) << n;
    }
}

} // namespace
