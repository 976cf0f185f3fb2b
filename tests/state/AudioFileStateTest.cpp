// Loading a file through the engine state: what is published and when, overlapping loads, files
// at another rate, refused files; bounce of the loaded audio and the bounce controls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioGraphState.h"
#include "bridge/files/PrintToTrack.h"
#include "state/EngineState.h"
#include "support/TempHome.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"

using namespace zv;

using zv::test::readAll;
using zv::test::waitFor;

namespace {

// A float stereo WAV: left ramps over [-1, 1), right is a constant.
std::string writeFixture(const test::TempHome& home, const std::string& name, uint32_t rate, int64_t frames,
                         float right = 0.5f)
{
    std::vector<float> s(size_t(frames) * 2);
    for (int64_t f = 0; f < frames; ++f) {
        s[size_t(f) * 2] = -1.0f + 2.0f * float(f) / float(frames);
        s[size_t(f) * 2 + 1] = right;
    }
    const std::string path = (home.path() + "/").toStdString() + name;
    EXPECT_TRUE(PrintToTrack::writeCaptureToWAV(path, s.data(), int64_t(s.size()), rate, 2));
    return path;
}

struct Loaded {
    bool done = false, ok = false, loadingBeforeCompletion = true;
};

void load(EngineState& s, const std::string& path, Loaded& r)
{
    s.loadAudioFile(path, [&s, &r](bool ok) {
        r.loadingBeforeCompletion = s.isLoadingFile.get();
        r.ok = ok;
        r.done = true;
    });
}

} // namespace

TEST(AudioFileState, ALoadPublishesTheFileAndInstallsItAsTheGraphSource)
{
    test::TempHome home;
    EngineState s;
    const std::string path = writeFixture(home, "take one.wav", 48000, 24000);
    s.waveformPeakCaches[0] = {};
    Loaded r;
    load(s, path, r);
    EXPECT_TRUE(s.isLoadingFile) << "loading shows at once";
    ASSERT_TRUE(waitFor([&] { return r.done; }));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.loadingBeforeCompletion) << "isLoadingFile drops before the completion runs";
    EXPECT_EQ(s.loadedFileName.get(), std::optional<std::string>("take one.wav"));
    EXPECT_EQ(s.loadedSampleRate.get(), 48000u);
    EXPECT_EQ(s.loadedChannels.get(), 2u);
    EXPECT_DOUBLE_EQ(s.loadedDuration.get(), 0.5);
    EXPECT_EQ(s.waveformOverview.get().size(), 4096u);
    EXPECT_FLOAT_EQ(s.waveformOverview.get().front(), 1.0f) << "left starts at -1";
    EXPECT_TRUE(s.waveformPeakCaches.empty());

    const auto view = s.engine->getLoadedAudioBuffer();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frames, 24000);
    EXPECT_EQ(view->channels, 2);
    EXPECT_FLOAT_EQ(view->pointer[1], 0.5f);
    ASSERT_TRUE(s.engine->graphState);
    EXPECT_TRUE(s.engine->graphState->populated.load());
    EXPECT_EQ(s.engine->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->samplesPtr, uint64_t(uintptr_t(view->pointer)));
    EXPECT_EQ(s.sourceLengthFrames(0), 24000u);
    const auto peaks = s.waveformPeaks(0, 0, 24000, 2);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_FLOAT_EQ(peaks[0].first, -1.0f);
    s.engine->stop();
}

TEST(AudioFileState, OverlappingLoadsRunInOrderAndTheLastOneStays)
{
    test::TempHome home;
    EngineState s;
    const std::string a = writeFixture(home, "a.wav", 48000, 48000, 0.25f);
    const std::string b = writeFixture(home, "b.wav", 48000, 12000, 0.75f);
    std::vector<std::string> order;
    s.loadAudioFile(a, [&](bool ok) { order.push_back(ok ? "a" : "a failed"); });
    s.loadAudioFile(b, [&](bool ok) {
        order.push_back(ok ? "b" : "b failed");
        EXPECT_FALSE(s.isLoadingFile.get());
    });
    ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.loadedFileName.get(), std::optional<std::string>("b.wav"));
    const auto view = s.engine->getLoadedAudioBuffer();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frames, 12000);
    EXPECT_FLOAT_EQ(view->pointer[1], 0.75f);
    s.engine->stop();
}

TEST(AudioFileState, AFileAtAnotherRateKeepsItsRateAndPlaysAtTheEnginesRate)
{
    test::TempHome home;
    EngineState s;
    const std::string path = writeFixture(home, "cd.wav", 44100, 44100);
    Loaded r;
    load(s, path, r);
    ASSERT_TRUE(waitFor([&] { return r.done; }));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(s.loadedSampleRate.get(), 44100u);
    EXPECT_NEAR(s.loadedDuration.get(), 1.0, 1e-9);
    const auto view = s.engine->getLoadedAudioBuffer();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sampleRate, 48000);
    EXPECT_NEAR(double(view->frames), 48000.0, 2.0);
    s.engine->stop();
}

TEST(AudioFileState, RefusedFilesReportFailureAndChangeNothing)
{
    test::TempHome home;
    EngineState s;
    const std::string good = writeFixture(home, "good.wav", 48000, 4800);
    Loaded first;
    load(s, good, first);
    ASSERT_TRUE(waitFor([&] { return first.done; }));
    ASSERT_TRUE(first.ok);
    const auto overview = s.waveformOverview.get();
    const float* buffer = s.engine->getLoadedAudioBuffer()->pointer;

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string hugeHeader = readAll(good).substr(0, 44);
    const uint32_t claim = 0xFFFFFFF0u;
    std::memcpy(hugeHeader.data() + 40, &claim, 4);
    const Case cases[] = {
        {"text.wav", "this is not audio at all, only words"},
        {"short.wav", readAll(good).substr(0, 30)},
        {"huge.wav", hugeHeader},
        {"missing.wav", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (home.path() + "/").toStdString() + c.name;
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        Loaded r;
        load(s, path, r);
        ASSERT_TRUE(waitFor([&] { return r.done; }));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(s.isLoadingFile);
        EXPECT_EQ(s.loadedFileName.get(), std::optional<std::string>("good.wav"));
        EXPECT_EQ(s.waveformOverview.get(), overview);
        ASSERT_TRUE(s.engine->getLoadedAudioBuffer());
        EXPECT_EQ(s.engine->getLoadedAudioBuffer()->pointer, buffer);
        EXPECT_EQ(s.engine->getLoadedAudioBuffer()->frames, 4800);
    }
    s.engine->stop();
}

TEST(AudioFileState, BounceCancelAndTheMetronomeReset)
{
    test::TempHome home;
    EngineState s;
    s.isBouncing = true;
    s.bounceProgressValue = 0.5f;
    EXPECT_FALSE(s.cancelBounce()) << "the engine was not bouncing";
    EXPECT_FALSE(s.isBouncing);
    EXPECT_EQ(s.bounceProgressValue.get(), 0.0f);
    s.engine->_isBouncing = true;
    EXPECT_TRUE(s.cancelBounce());
    EXPECT_EQ(s.engine->bounceProgress.load(), 0.0f);

    const bool before = s.metronomeEnabled;
    s.toggleMetronome();
    EXPECT_NE(s.metronomeEnabled.get(), before);
    s.toggleMetronome();
    EXPECT_EQ(s.metronomeEnabled.get(), before);
    s.engine->stop();
}

TEST(AudioFileState, ClipPitchAndStretchSetTheSourcesPlaybackRate)
{
    test::TempHome home;
    EngineState s;
    float* b = s.engine->prepareAudioBuffer(2 * 100);
    ASSERT_NE(b, nullptr);
    std::fill(b, b + 200, 0.0f);
    ASSERT_TRUE(s.engine->commitAudioBuffer(100, 2, 48000));
    TrackState source; // what the poll lists for a loaded source
    source.id = 0;
    source.nodeType = 0;
    s.tracks = std::vector<TrackState>{source};
    s.setClipPitch(12.0f);
    s.setClipStretch(2.0f);
    EXPECT_FLOAT_EQ(s.engine->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->playbackRate, 1.0f);
    s.setClipStretch(1.0f);
    EXPECT_FLOAT_EQ(s.engine->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->playbackRate, 2.0f);
    s.engine->stop();
}
