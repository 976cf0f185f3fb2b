// The decoder bridge, the engine's loaded audio and the file loader, over the real decoder
// library and real files.
#include "DecodeFixtures.h"
#include "bridge/files/AudioFileLoader.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "bridge/files/LoadedAudio.h"
#include "bridge/files/NativeLibraryPath.h"
#include "bridge/files/WAVHeader.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

using namespace zv;
using namespace zv::fixtures;

using zv::test::waitFor;

namespace {

std::shared_ptr<ForthDecodeEngine> realDecoder() {
    auto d = std::make_shared<ForthDecodeEngine>(files::findNativeLibrary("zv_decode"));
    EXPECT_TRUE(d->isAvailable()) << "libzv_decode.so not built beside the tests";
    return d;
}

class FilesFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    std::string wav(const std::string& name, WavSpec spec, int64_t frames, std::vector<float>* expected = nullptr) {
        const std::string p = path(name);
        writeFile(p, wavBytes(spec, encodeSamples(signal(frames, spec.channels, int(spec.rate)), spec.formatTag, spec.bits, expected)));
        return p;
    }
};

// --- WAVHeader -----------------------------------------------------------------------------

class DecodeWavHeader : public FilesFixture {};

TEST_F(DecodeWavHeader, FindsDataPastExtraChunksAndRefusesWhatItCannotSize) {
    WavSpec withList{1, 16, 2, 48000, 16, std::string("LIST\x03\0\0\0abc\0", 12)};  // odd size + pad byte
    const auto h = WAVHeader::parse(wav("list.wav", withList, 1000));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->channels, 2);
    EXPECT_EQ(h->bitsPerSample, 16);
    EXPECT_EQ(h->dataOffset, 12 + 8 + 16 + 12 + 8);
    EXPECT_EQ(h->totalSamples(), 2000u);

    std::string ext = wavBytes({1, 16, 2, 48000}, std::string(400, '\0'));
    ext[20] = char(0xFE), ext[21] = char(0xFF);  // extensible
    std::string dataFirst = "RIFF\x40\0\0\0WAVEdata\x04\0\0\0abcdfmt \x10\0\0\0" + std::string(16, '\1');
    std::string tiny = wavBytes({1, 16, 1, 48000}, "").substr(0, 43);
    WavSpec nibble{1, 4, 1, 48000};
    std::string nibbles = wavBytes(nibble, std::string(100, '\0'));
    std::string bits14 = wavBytes({1, 14, 2, 48000}, std::string(100, '\0'));
    std::string noChannels = wavBytes({1, 16, 2, 48000}, std::string(100, '\0'));
    noChannels[22] = 0;
    std::string noRate = wavBytes({1, 16, 2, 48000}, std::string(100, '\0'));
    std::memset(noRate.data() + 24, 0, 4);
    struct { const char* name; std::string bytes; bool present; uint64_t frames; } cases[] = {
        {"extensible", ext, false, 0},
        {"data_before_fmt", dataFirst, false, 0},
        {"43_bytes", tiny, false, 0},
        {"under_a_byte_per_frame", nibbles, true, 0},
        {"14_bits_in_two_bytes", bits14, true, 25},
        {"no_channels", noChannels, false, 0},
        {"no_rate", noRate, false, 0},
    };
    for (const auto& c : cases) {
        const std::string p = path(c.name);
        writeFile(p, c.bytes);
        const auto got = WAVHeader::parse(p);
        EXPECT_EQ(got.has_value(), c.present) << c.name;
        if (got) {
            EXPECT_EQ(got->frames(), c.frames) << c.name;
        }
    }
}

TEST_F(DecodeWavHeader, ADataSizeBeyondTheFileIsCutToTheFile) {
    WavSpec spec{1, 16, 2, 48000};
    spec.dataSizeOverride = 0xFFFFFF00;
    const auto h = WAVHeader::parse(wav("huge.wav", spec, 100));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dataSize, 400u);
    EXPECT_EQ(h->frames(), 100u);
}

// --- ForthDecodeEngine ---------------------------------------------------------------------

class DecodeEngineBridge : public FilesFixture {};

TEST_F(DecodeEngineBridge, ProbesAndDecodesThroughTheLibrary) {
    auto decoder = realDecoder();
    std::vector<float> expected;
    const std::string p = wav("a.wav", {3, 32, 2, 44100}, 5000, &expected);
    const auto probe = decoder->probe(p);
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->frames, 5000);
    EXPECT_EQ(probe->channels, 2u);
    EXPECT_EQ(probe->sampleRate, 44100u);
    std::vector<float> buf(10000);
    const auto r = decoder->decode(p, buf.data(), 10000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->frames, 5000);
    EXPECT_EQ(r->overview.size(), 4096u);
    EXPECT_EQ(std::memcmp(buf.data(), expected.data(), 40000), 0);

    EXPECT_FALSE(decoder->probe(path("missing.wav")));
    EXPECT_FALSE(decoder->decode(path("missing.wav"), buf.data(), 10000));
    EXPECT_FALSE(decoder->decode(p, buf.data(), 0));
    // The refusals left nothing open: the next file still decodes.
    EXPECT_TRUE(decoder->decode(p, buf.data(), 10000));
}

// A call that never comes back (a reader stuck on a damaged file) fails at its time limit; the
// stuck copy of the library is left alone and later calls go to a fresh one.
TEST_F(DecodeEngineBridge, ACallPastItsTimeLimitFailsAndLaterCallsGoToAFreshDecoder) {
    ForthDecodeEngine decoder(std::string(ZV_DECODE_STUB));
    ASSERT_TRUE(decoder.isAvailable());
    decoder.setTimeLimit(std::chrono::milliseconds(300));
    const std::string stall = path("stall.wav"), fine = path("fine.wav");
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(decoder.probe(stall));
    EXPECT_LT(clock.elapsed(), 20000);
    const auto probed = decoder.probe(fine);
    ASSERT_TRUE(probed);
    EXPECT_EQ(probed->frames, 100);

    auto owned = std::shared_ptr<float[]>(new float[200]);
    const std::weak_ptr<float[]> watch = owned;
    EXPECT_FALSE(decoder.decode(stall, owned.get(), 200, owned));
    owned.reset();
    EXPECT_FALSE(watch.expired()) << "the stuck call keeps the buffer it may still write";
    std::vector<float> out(200, 0.0f);
    const auto decoded = decoder.decode(fine, out.data(), 200);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->frames, 100);
    EXPECT_EQ(out[99], 0.5f);
    EXPECT_EQ(out[100], 0.0f);
}

TEST_F(DecodeEngineBridge, TimeLimitGrowsWithTheFile) {
    EXPECT_EQ(ForthDecodeEngine::timeLimitFor(0), std::chrono::seconds(30));
    EXPECT_EQ(ForthDecodeEngine::timeLimitFor(int64_t(400) << 20), std::chrono::seconds(130));
}

TEST_F(DecodeEngineBridge, MissingLibraryOrSymbolsMakeEveryOperationAbsent) {
    const std::string p = wav("b.wav", {1, 16, 1, 48000}, 100);
    std::vector<float> buf(100);
    ForthDecodeEngine none(std::nullopt);
    EXPECT_FALSE(none.isAvailable());
    EXPECT_FALSE(none.probe(p));
    EXPECT_FALSE(none.decode(p, buf.data(), 100));

    ForthDecodeEngine unopenable(path("nope.so"));
    EXPECT_FALSE(unopenable.isAvailable());

    // A real library without the decoder's exports.
    ForthDecodeEngine wrong(std::string("libm.so.6"));
    EXPECT_FALSE(wrong.isAvailable());
    EXPECT_FALSE(wrong.probe(p));
}

// --- LoadedAudio ---------------------------------------------------------------------------

class DecodeLoadedAudio : public ::testing::Test {
protected:
    // Loads frames × channels samples made by fill(frame, channel).
    static void load(LoadedAudio& a, uint64_t frames, uint32_t channels, std::function<float(uint64_t, uint32_t)> fill) {
        float* b = a.prepareAudioBuffer(int64_t(frames * channels));
        ASSERT_NE(b, nullptr);
        for (uint64_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < channels; ++c) b[f * channels + c] = fill(f, c);
        ASSERT_TRUE(a.commitAudioBuffer(frames, channels, 48000));
    }
};

TEST_F(DecodeLoadedAudio, OverviewStepsAndPeaksFollowTheLoadedFrames) {
    LoadedAudio a;
    EXPECT_TRUE(a.readWaveformOverview(4096).empty());
    EXPECT_TRUE(a.readWaveformPeaks(0, 10, 4).empty());

    load(a, 10000, 1, [](uint64_t f, uint32_t) { return float(f) / 10000.0f; });
    auto ov = a.readWaveformOverview(4096);
    ASSERT_EQ(ov.size(), 4096u);
    EXPECT_FLOAT_EQ(ov[0], 1.0f / 10000);       // frames 0..1
    EXPECT_FLOAT_EQ(ov[4095], 8191.0f / 10000);  // frames 8190..8191; later frames unseen

    load(a, 3000, 2, [](uint64_t f, uint32_t c) { return f == 7 ? (c ? 0.5f : -0.8f) : 0.0f; });
    ov = a.readWaveformOverview(4096);
    ASSERT_EQ(ov.size(), 3000u);
    EXPECT_FLOAT_EQ(ov[7], 0.8f);

    const auto peaks = a.readWaveformPeaks(0, 10, 100);
    ASSERT_EQ(peaks.size(), 100u);
    EXPECT_FLOAT_EQ(peaks[7].first, -0.8f);
    EXPECT_FLOAT_EQ(peaks[7].second, 0.5f);
    EXPECT_FLOAT_EQ(peaks[0].first, 0.0f);
    EXPECT_FLOAT_EQ(peaks[0].second, 0.0f);
    for (size_t i = 10; i < 100; ++i) EXPECT_EQ(peaks[i], std::make_pair(1.0f, -1.0f)) << i;
    EXPECT_EQ(a.readWaveformPeaks(2990, 1u << 30, 5).size(), 5u);  // end clipped to the loaded frames
    EXPECT_TRUE(a.readWaveformPeaks(3000, 4000, 5).empty());
}

TEST_F(DecodeLoadedAudio, AFailedLoadLeavesTheCurrentBufferAndSizesAlone) {
    LoadedAudio a;
    EXPECT_FALSE(a.commitAudioBuffer(10, 2, 48000)) << "commit before prepare";
    EXPECT_EQ(a.prepareAudioBuffer(0), nullptr);
    load(a, 100, 2, [](uint64_t, uint32_t) { return 0.25f; });
    const auto before = a.getLoadedAudioBuffer();
    ASSERT_TRUE(before);

    ASSERT_NE(a.prepareAudioBuffer(50), nullptr);  // a load that will fail
    EXPECT_FALSE(a.commitAudioBuffer(100, 2, 48000)) << "counts larger than the prepared buffer";
    const auto after = a.getLoadedAudioBuffer();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pointer, before->pointer);
    EXPECT_EQ(after->frames, 100);
    EXPECT_EQ(after->channels, 2);
    EXPECT_EQ(a.snapshot().sampleCount, 200);
}

TEST_F(DecodeLoadedAudio, AReplacedBufferLivesUntilTwoRendersHaveFinished) {
    std::atomic<uint64_t> generation{10};
    std::atomic<bool> running{true};
    LoadedAudio a([&]() -> std::optional<uint64_t> {
        if (!running) return std::nullopt;
        return generation.load();
    });
    const float* installed = nullptr;
    auto install = [&](const float* b, uint64_t, uint32_t, uint32_t) { installed = b; return true; };
    a.prepareAudioBuffer(4);
    a.commitAudioBuffer(2, 2, 48000, install);
    const LoadedAudioSnapshot held = a.snapshot();
    a.prepareAudioBuffer(4);
    a.commitAudioBuffer(2, 2, 48000, install);
    EXPECT_EQ(installed, a.getLoadedAudioBuffer()->pointer);
    EXPECT_EQ(a.retiredCount(), 1u);
    generation = 11;
    a.collectRetired();
    EXPECT_EQ(a.retiredCount(), 1u) << "a render begun before the swap may still read it";
    generation = 12;
    a.collectRetired();
    EXPECT_EQ(a.retiredCount(), 0u);
    EXPECT_NE(held.samples.get(), nullptr) << "a snapshot keeps its buffer after retirement";

    a.prepareAudioBuffer(4);
    a.commitAudioBuffer(2, 2, 48000, install);
    running = false;  // host stopped: nothing can read the old buffer
    a.collectRetired();
    EXPECT_EQ(a.retiredCount(), 0u);
}

// --- AudioFileLoader -----------------------------------------------------------------------

struct Recorder {
    std::vector<std::string> events;
    std::vector<LoadedFileInfo> published;
    int completions = 0;
    AudioFileLoadListener listener() {
        return {[this](bool l) { events.push_back(l ? "loading" : "idle"); },
                [this](const LoadedFileInfo& i) { events.push_back("publish " + i.fileName); published.push_back(i); },
                [this](const std::string& p) { events.push_back("recent " + p.substr(p.rfind('/') + 1)); }};
    }
    std::function<void(bool)> completion() {
        return [this](bool ok) { events.push_back(ok ? "done ok" : "done failed"); ++completions; };
    }
};

class DecodeFileLoader : public FilesFixture {};

TEST_F(DecodeFileLoader, PublishesInOrderAndPicksTheTierByFile) {
    auto audio = std::make_shared<LoadedAudio>();
    AudioFileLoader loader(realDecoder(), audio);
    Recorder r;
    WavSpec listed{1, 16, 2, 48000, 16, std::string("LIST\x04\0\0\0abcd", 12)};
    // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format.
    std::string ext = wavBytes({1, 16, 2, 48000, 40}, encodeSamples(signal(4800, 2, 48000), 1, 16, nullptr));
    ext[20] = char(0xFE), ext[21] = char(0xFF);
    const std::string tail("\x16\0\x10\0\x03\0\0\0\x01\0\0\0\0\0\x10\0\x80\0\0\xaa\0\x38\x9b\x71", 24);
    ext.replace(36, 24, tail);
    const std::string extPath = path("ext.wav");
    writeFile(extPath, ext);
    const std::string flac = path("c.flac");
    ASSERT_TRUE(writeSndfile(flac, 0x170002, signal(9600, 1, 48000), 1, 48000));

    loader.loadAudioFile(wav("a.wav", listed, 48000), r.listener(), r.completion());
    ASSERT_TRUE(waitFor([&] { return r.completions == 1; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"loading", "idle", "publish a.wav", "recent a.wav", "done ok"}));
    const LoadedFileInfo& a = r.published[0];
    EXPECT_EQ(a.tier, LoadedFileInfo::Tier::wavFastPath);
    EXPECT_EQ(a.sampleRate, 48000u);
    EXPECT_EQ(a.channels, 2u);
    EXPECT_DOUBLE_EQ(a.duration, 1.0);
    EXPECT_EQ(a.overview.size(), 4096u);
    EXPECT_EQ(audio->getLoadedAudioBuffer()->frames, 48000);

    loader.loadAudioFile(extPath, r.listener(), r.completion());
    loader.loadAudioFile(flac, r.listener(), r.completion());
    ASSERT_TRUE(waitFor([&] { return r.completions == 3; }));
    ASSERT_EQ(r.published.size(), 3u);
    EXPECT_EQ(r.published[1].tier, LoadedFileInfo::Tier::decoder);
    EXPECT_EQ(r.published[2].tier, LoadedFileInfo::Tier::decoder);
    EXPECT_EQ(r.published[2].channels, 1u);
    EXPECT_EQ(audio->getLoadedAudioBuffer()->frames, 9600);
}

TEST_F(DecodeFileLoader, OverlappingLoadsRunOneAtATimeAndTheLastOneWins) {
    std::atomic<int> inside{0}, overlaps{0}, commits{0};
    auto audio = std::make_shared<LoadedAudio>();
    AudioFileLoader loader(realDecoder(), audio, [&](const float*, uint64_t, uint32_t, uint32_t) {
        if (inside.fetch_add(1) != 0) ++overlaps;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside.fetch_sub(1);
        ++commits;
        return true;
    });
    Recorder r;
    const std::string big = wav("big.wav", {1, 16, 2, 48000}, 48000 * 20);
    const std::string small = wav("small.wav", {3, 32, 1, 48000}, 480);
    loader.loadAudioFile(big, r.listener(), r.completion());
    loader.loadAudioFile(small, r.listener(), r.completion());
    // A load on another thread at the same time (the synchronous entry) queues behind them too.
    std::thread other([&] { loader.loadNow(big); });
    ASSERT_TRUE(waitFor([&] { return r.completions == 2; }));
    other.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(commits.load(), 3);
    EXPECT_EQ(r.events.front(), "loading");
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "idle"), 1) << "idle only when the last load is done";
    const auto pub = std::find(r.events.begin(), r.events.end(), "publish big.wav");
    ASSERT_NE(pub, r.events.end());
    EXPECT_LT(pub - r.events.begin(), std::find(r.events.begin(), r.events.end(), "publish small.wav") - r.events.begin());
    EXPECT_EQ(loader.pendingLoads(), 0);
}

TEST_F(DecodeFileLoader, FilesAtAnotherRateAreConvertedAndKeepTheirOwnRate) {
    auto audio = std::make_shared<LoadedAudio>();
    AudioFileLoader loader(realDecoder(), audio);
    // 1 s of a 441 Hz sine at 44.1 kHz.
    std::vector<float> s(44100);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(2 * M_PI * 441.0 * double(i) / 44100.0));
    const std::string p = path("sine44.wav");
    writeFile(p, wavBytes({3, 32, 1, 44100}, encodeSamples(s, 3, 32, nullptr)));
    const auto info = loader.loadNow(p);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sampleRate, 44100u);
    EXPECT_NEAR(info->duration, 1.0, 1e-9);
    EXPECT_EQ(info->bufferSampleRate, 48000u);
    EXPECT_NEAR(double(info->bufferFrames), 48000.0, 2.0);
    const auto view = audio->getLoadedAudioBuffer();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sampleRate, 48000);
    // Still 441 Hz when played at 48 kHz: count rising zero crossings in the middle 0.5 s.
    int crossings = 0;
    for (int64_t i = 12000; i < 36000; ++i) crossings += view->pointer[i - 1] < 0 && view->pointer[i] >= 0;
    EXPECT_NEAR(crossings, 441 / 2, 1);
}

TEST_F(DecodeFileLoader, FailuresPublishNothingAndKeepTheLoadedFile) {
    auto audio = std::make_shared<LoadedAudio>();
    AudioFileLoader loader(realDecoder(), audio);
    Recorder r;
    ASSERT_TRUE(loader.loadNow(wav("good.wav", {1, 16, 2, 48000}, 1000)));
    const auto before = audio->getLoadedAudioBuffer();
    // Header sizes the buffer but the samples cannot be decoded: format 1 with 0 bits.
    std::string broken = wavBytes({1, 16, 2, 48000}, std::string(4000, '\x11'));
    broken[34] = 0;
    broken[32] = 0;
    const std::string brokenPath = path("broken.wav");
    writeFile(brokenPath, broken);
    const std::string text = path("notes.wav");
    writeFile(text, "plain words, not audio");
    for (const std::string& p : {brokenPath, text, path("missing.wav")}) {
        loader.loadAudioFile(p, r.listener(), r.completion());
    }
    ASSERT_TRUE(waitFor([&] { return r.completions == 3; }));
    EXPECT_TRUE(r.published.empty());
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "done failed"), 3);
    EXPECT_EQ(r.events[r.events.size() - 2], "idle");
    const auto after = audio->getLoadedAudioBuffer();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pointer, before->pointer);
    EXPECT_EQ(after->frames, 1000);
    EXPECT_EQ(audio->readWaveformOverview(4096).size(), 1000u);
}

TEST_F(DecodeFileLoader, ALoadPastTheTimeLimitFailsAndTheNextOneGoesOn) {
    auto decoder = std::make_shared<ForthDecodeEngine>(std::string(ZV_DECODE_STUB));
    decoder->setTimeLimit(std::chrono::milliseconds(300));
    auto audio = std::make_shared<LoadedAudio>();
    AudioFileLoader loader(decoder, audio);
    Recorder r;
    loader.loadAudioFile(path("stall.m4a"), r.listener(), r.completion());
    loader.loadAudioFile(path("next.m4a"), r.listener(), r.completion());
    ASSERT_TRUE(waitFor([&] { return r.completions == 2; }, 30000));
    EXPECT_EQ(r.events, (std::vector<std::string>{"loading", "loading", "done failed", "idle", "publish next.m4a",
                                                  "recent next.m4a", "done ok"}));
    EXPECT_EQ(audio->getLoadedAudioBuffer()->frames, 100);
}

TEST_F(DecodeFileLoader, WithoutTheDecoderOnlyTheDirectLoaderCanAnswer) {
    auto audio = std::make_shared<LoadedAudio>();
    const std::string p = wav("x.wav", {1, 16, 1, 48000}, 100);
    Recorder r;
    AudioFileLoader noDecoder(std::make_shared<ForthDecodeEngine>(std::nullopt), audio);
    noDecoder.loadAudioFile(p, r.listener(), r.completion());
    ASSERT_TRUE(waitFor([&] { return r.completions == 1; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"loading", "idle", "done failed"}));
    EXPECT_FALSE(audio->getLoadedAudioBuffer());

    AudioFileLoader direct(std::make_shared<ForthDecodeEngine>(std::nullopt), audio, {},
                           [](const std::string&) {
                               LoadedFileInfo i;
                               i.sampleRate = 22050;
                               i.channels = 1;
                               i.duration = 2;
                               return std::optional<LoadedFileInfo>(i);
                           });
    const auto info = direct.loadNow(p);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->tier, LoadedFileInfo::Tier::direct);
    EXPECT_EQ(info->fileName, "x.wav");
    EXPECT_TRUE(info->overview.empty());
}

} // namespace

// --- SampleResolver ------------------------------------------------------------------------

#include "bridge/files/SampleResolver.h"
#include "platform/Paths.h"
#include "support/TempHome.h"

#include <QDir>

TEST(DecodeSampleResolver, ResourcesComeFirstThenTheUserFolderAndNamesStayInside) {
    zv::test::TempHome home;
    const QString bundled = zv::paths::resources() + "/LibrarySamples";
    const QString user = QString::fromStdString(SampleResolver::externalSamplesDirectory());
    ASSERT_TRUE(QDir().mkpath(user));
    EXPECT_EQ(user, zv::paths::appData() + "/Samples");
    auto touch = [](const QString& p) { writeFile(p.toStdString(), "x"); };
    touch(user + "/kick.wav");
    touch(user + "/only-user.wav");
    EXPECT_EQ(SampleResolver::resolve("only-user", "wav"), (user + "/only-user.wav").toStdString());
    EXPECT_FALSE(SampleResolver::resolve("absent", "wav"));
    touch(zv::paths::appData() + "/secret.wav");
    EXPECT_FALSE(SampleResolver::resolve("../secret", "wav"));
    EXPECT_FALSE(SampleResolver::resolve("kick", "wav/../../secret"));

    // The resources folder belongs to the build; leave it as it was found.
    const bool existed = QFileInfo(bundled).isDir();
    if ((existed || QDir().mkpath(bundled)) && !QFileInfo::exists(bundled + "/kick.wav")) {
        touch(bundled + "/kick.wav");
        EXPECT_EQ(SampleResolver::resolve("kick", "wav"), QFileInfo(bundled + "/kick.wav").absoluteFilePath().toStdString());
        QFile::remove(bundled + "/kick.wav");
        if (!existed) QDir().rmdir(bundled);
    }
}
