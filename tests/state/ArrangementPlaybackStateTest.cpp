// Arrangement playback from the engine state, through the real render callback: clips heard where
// the timeline edits put them and where undo puts them back, through the mixer's and the
// timeline's track controls and the inserts, the same after a save and reopen, bounces and stems
// equal to what plays, a print played back where it was captured, and bad clip files told once
// while the other tracks play on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "ArrangementSession.h"
#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "state/ArrangementRender.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/Tones.h"
#include "support/WavFile.h"

using namespace zv;
using zv::test::dB;
using zv::test::impulses;
using zv::test::loudFrames;
using zv::test::readFloatWav;
using zv::test::rms;
using zv::test::waitFor;

namespace {

constexpr uint32_t kBlock = test::ArrangementSession::kBlock;
// Tracks made by the timeline play at this volume.
constexpr float kTrackVolume = 0.8f;

// What counts as heard: the instrument is off, so silence is zero.
constexpr float kLoud = 0.01f;

using Session = test::ArrangementSession;

class ArrangementPlaybackState : public ::testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        return (home.path() + "/" + QString::fromStdString(name)).toStdString();
    }
    std::string wav(const std::string& name, const std::vector<float>& samples)
    {
        return test::writeFloatWav(path(name), samples);
    }

    test::TempHome home;
};

// The instrument's waveform path plays one cycle of `wave` over and over: what a print captures.
void playWaveform(AudioCallbackState& cb, const std::vector<float>& wave)
{
    for (size_t i = 0; i < wave.size(); ++i) cb.bulletWaveform[i] = wave[i];
    cb.bulletWaveformLength = int64_t(wave.size());
    cb.bulletPosition = 0;
    cb.activeAudioPath = AudioPath::waveform;
    cb.bulletPlaying = true;
}

std::vector<float> printWave()
{
    std::vector<float> w(1000);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = 0.3f * float(std::sin(2.0 * std::numbers::pi * double(i) / 1000.0)) + 0.05f;
    return w;
}

// Prints `frames` of the waveform path from `at` while the transport plays, and waits until the
// print's track is on the timeline.
bool printAt(Session& r, uint64_t at, size_t frames)
{
    playWaveform(r.cb(), printWave());
    const size_t before = r.s.arrangement.get().size();
    r.s.seek(at);
    r.s.play();
    r.s.startPrintToTrack();
    r.render(frames);
    r.s.stopPrintToTrack();
    r.s.transportStop();
    r.render(kBlock);
    // The source falls silent: what plays next is the print.
    r.cb().bulletPlaying = false;
    return waitFor([&] { return r.s.arrangement.get().size() == before + 1; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The first track on a running engine.

TEST_F(ArrangementPlaybackState, TheFirstTrackOnARunningEngineIsHeard)
{
    // A project of one track whose clip sounds at 1200, saved before any engine runs.
    const std::string a = wav("a.wav", impulses(4000, {200}));
    const std::string project = path("one.zvproj");
    {
        Session r(home);
        r.s.addArrangementTrack("One", std::nullopt, 0);
        r.s.addArrangementClip(0, a, 1000, 3000);
        ASSERT_TRUE(r.s.saveProject(project));
    }
    const std::vector<float> w = printWave();
    struct Row {
        const char* what;
        std::function<bool(Session&)> make;
        std::vector<std::pair<size_t, float>> heard; // frame, left sample
    };
    const Row rows[] = {
        {"a track and clip added from the timeline",
         [&](Session& r) {
             return r.s.addArrangementTrack("One", std::nullopt, 0) && r.s.addArrangementClip(0, a, 1000, 3000);
         },
         {{1200, 0.5f * kTrackVolume}}},
        {"a project opened", [&](Session& r) { return r.s.loadProject(project); }, {{1200, 0.5f * kTrackVolume}}},
        {"a print into an empty project", [&](Session& r) { return printAt(r, 30000, 4000); },
         {{31000, kTrackVolume * w[0]}, {31250, kTrackVolume * w[250]}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session r(home);
        ASSERT_TRUE(r.start(0));
        ASSERT_TRUE(row.make(r));
        const std::vector<float> out = r.playFrom(0, 36000);
        for (const auto& [frame, value] : row.heard) EXPECT_NEAR(out[2 * frame], value, 1e-6f) << frame;
    }
}

// ---------------------------------------------------------------------------------------------
// Where clips sound after the timeline's edits, and after undoing them.

TEST_F(ArrangementPlaybackState, ClipsSoundWhereTheEditsPutThemAndUndoPutsThemBack)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    EngineState& s = r.s;
    // Track 0: a clip at 1000 of a file with impulses at its frames 200 and 2000. Track 1: a clip
    // at 50 000 starting 100 frames into a file with impulses at 300 and 2500.
    ASSERT_TRUE(s.addArrangementClip(0, wav("a.wav", impulses(4000, {200, 2000})), 1000, 3000));
    ASSERT_TRUE(s.addArrangementClip(1, wav("b.wav", impulses(4000, {300, 2500})), 50000, 3000, 100));
    s.clearUndoHistory();

    struct Row {
        const char* what;
        std::function<bool()> edit;
        std::vector<size_t> heard;
    };
    const Row rows[] = {
        {"as placed", [] { return true; }, {1200, 3000, 50200, 52400}},
        {"split at 2000", [&] { return s.splitArrangementClip(0, 0, 2000); }, {1200, 3000, 50200, 52400}},
        {"the second half duplicated after itself", [&] { return s.duplicateArrangementClip(0, 1).has_value(); },
         {1200, 3000, 5000, 50200, 52400}},
        {"the first half moved to track 1 at 20 000",
         [&] { return s.moveArrangementClip(0, 0, 1, 20000, true).has_value(); }, {3000, 5000, 20200, 50200, 52400}},
        {"track 1's first clip cut at 51 000", [&] { return s.splitArrangementClip(1, 0, 51000); },
         {3000, 5000, 20200, 50200, 52400}},
        {"and its right half deleted (a trim)", [&] { return s.deleteArrangementClip(1, 1); },
         {3000, 5000, 20200, 50200}},
    };
    std::vector<std::vector<size_t>> heard;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(row.edit());
        const std::vector<float> out = r.playFrom(0, 56000);
        heard.push_back(loudFrames(out, kLoud));
        EXPECT_EQ(heard.back(), row.heard);
        for (size_t f : row.heard) EXPECT_NEAR(out[2 * f + 1], 0.5f * kTrackVolume, 1e-6f) << f;
    }
    // Every edit is one step; each undo sounds as before that edit.
    for (size_t k = std::size(rows) - 1; k > 0; --k) {
        SCOPED_TRACE(std::string("undo of: ") + rows[k].what);
        ASSERT_TRUE(s.undoAction());
        EXPECT_EQ(loudFrames(r.playFrom(0, 56000), kLoud), heard[k - 1]);
    }
    EXPECT_FALSE(s.canUndo());
}

// ---------------------------------------------------------------------------------------------
// The mix: the mixer strip and the timeline header drive the same track; the inserts run on it.

TEST_F(ArrangementPlaybackState, TrackControlsAndInsertsShapeWhatTheClipsPlay)
{
    // Track 0's sine alone in [3000, 21000), track 1's alone in [27000, 45000).
    const std::string tone = wav("tone.wav", test::stereoTone({{1000.0, 0.25f}}, 24000));
    constexpr double kSilent = -1000, kHeard = 1000;
    struct Row {
        const char* what;
        std::function<void(EngineState&)> act;
        std::array<double, 4> dB; // change of track 0 left, right, track 1 left, right
    };
    const Row rows[] = {
        {"mixer fader 0.5", [](EngineState& s) { s.setTrackGain(0, 0.5f); }, {-6.02, -6.02, 0, 0}},
        {"timeline fader 0.5", [](EngineState& s) { s.setArrangementTrackVolume(0, 0.5f, true); },
         {-6.02, -6.02, 0, 0}},
        {"mixer fader 0.5, then timeline fader 0.25",
         [](EngineState& s) {
             s.setTrackGain(0, 0.5f);
             s.setArrangementTrackVolume(0, 0.25f, true);
         },
         {-12.04, -12.04, 0, 0}},
        {"timeline fader 0.25, then mixer fader 1",
         [](EngineState& s) {
             s.setArrangementTrackVolume(0, 0.25f, true);
             s.setTrackGain(0, 1.0f);
         },
         {0, 0, 0, 0}},
        {"pan hard left", [](EngineState& s) { s.setTrackPan(0, -1.0f); }, {kHeard, kSilent, 0, 0}},
        {"track 1 muted from the mixer", [](EngineState& s) { s.setTrackMute(1, true); }, {0, 0, kSilent, kSilent}},
        {"track 1 muted from the timeline", [](EngineState& s) { s.setArrangementTrackMute(1, true); },
         {0, 0, kSilent, kSilent}},
        {"track 1 soloed from the mixer", [](EngineState& s) { s.setTrackSolo(1, true); }, {kSilent, kSilent, 0, 0}},
        {"track 1 soloed from the timeline", [](EngineState& s) { s.setArrangementTrackSolo(1, true); },
         {kSilent, kSilent, 0, 0}},
        {"an insert at half gain",
         [](EngineState& s) {
             s.setInsertEffect(0, "Gain Utility");
             ASSERT_TRUE(s.effectsBus().waitIdle());
             s.setInsertParam(0, 0, 0.5f);
         },
         {-6.02, -6.02, -6.02, -6.02}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session r(home);
        ASSERT_TRUE(r.start());
        EngineState& s = r.s;
        s.setTrackGain(0, 1.0f);
        s.setTrackGain(1, 1.0f);
        s.addArrangementClip(0, tone, 1000, 22000);
        s.addArrangementClip(1, tone, 25000, 22000);
        auto levels = [&] {
            const std::vector<float> out = r.playFrom(0, 48000);
            return std::array<double, 4>{rms(out, 0, 3000, 21000), rms(out, 1, 3000, 21000), rms(out, 0, 27000, 45000),
                                         rms(out, 1, 27000, 45000)};
        };
        const auto before = levels();
        for (double l : before) ASSERT_NEAR(l, 0.25 / std::sqrt(2.0), 1e-3);
        row.act(s);
        const auto after = levels();
        for (size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            if (row.dB[k] == kSilent) EXPECT_LT(after[k], 1e-6);
            else if (row.dB[k] == kHeard) EXPECT_GT(after[k], 0.5 * before[k]);
            else EXPECT_NEAR(dB(after[k] / before[k]), row.dB[k], 0.05);
        }
        // What the timeline shows of each track is what its mixer strip plays.
        for (uint32_t t = 0; t < 2; ++t) {
            SCOPED_TRACE(t);
            const ArrangementTrack& shown = s.arrangement.get()[t];
            const AudioGraphState::NodeMix mix = r.graph().nodeMix(t);
            EXPECT_FLOAT_EQ(shown.volume, mix.gain);
            EXPECT_FLOAT_EQ(shown.pan, mix.pan);
            EXPECT_EQ(shown.muted, mix.muted);
            EXPECT_EQ(shown.soloed, mix.soloed);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Save and reopen.

TEST_F(ArrangementPlaybackState, AReopenedProjectPlaysTheSameSamplesWithClipGainAndFades)
{
    const std::string project = path("song.zvproj");
    constexpr size_t kFrames = 40000;
    std::vector<float> played;
    {
        Session r(home);
        ASSERT_TRUE(r.start());
        EngineState& s = r.s;
        s.addArrangementClip(0, wav("a.wav", impulses(4000, {200, 2000})), 1000, 3000);
        // A steady clip of 0.25 at half gain, fading in over 2400 frames and out over 1200.
        s.addArrangementClip(0, wav("dc.wav", std::vector<float>(2 * 4800, 0.25f)), 5000, 4800);
        s.addArrangementClip(1, wav("tone.wav", test::stereoTone({{440.0, 0.3f}}, 30000)), 10000, 28000, 500);
        s.setTrackGain(1, 0.6f);
        s.setTrackPan(1, 0.5f);
        ZelvarEngine::ProjectClip& c = s.engine->projectTracks[0].clips[1];
        c.gain = 0.5f;
        c.fadeInSamples = 2400;
        c.fadeOutSamples = 1200;
        s.syncArrangement();
        played = r.playFrom(0, kFrames);
        // The clip's gain and fades are heard.
        const float plateau = 0.25f * 0.5f * kTrackVolume;
        EXPECT_NEAR(played[2 * (5000 + 1200)], plateau * 1200.5f / 2400.0f, 1e-6f);
        EXPECT_NEAR(played[2 * (5000 + 3000)], plateau, 1e-6f);
        EXPECT_NEAR(played[2 * (9800 - 600)], plateau * 599.5f / 1200.0f, 1e-6f);
        ASSERT_TRUE(s.saveProject(project));
    }
    Session r(home);
    // Opened before the engine starts; see TheFirstTrackOnARunningEngineIsHeard.
    ASSERT_TRUE(r.s.loadProject(project));
    ASSERT_TRUE(r.start(0));
    const ZelvarEngine::ProjectClip& c = r.s.engine->projectTracks.at(0).clips.at(1);
    EXPECT_FLOAT_EQ(c.gain, 0.5f);
    EXPECT_EQ(c.fadeInSamples, 2400u);
    EXPECT_EQ(c.fadeOutSamples, 1200u);
    const std::vector<float> again = r.playFrom(0, kFrames);
    for (size_t i = 0; i < again.size(); ++i) ASSERT_NEAR(again[i], played[i], 1e-6f) << "sample " << i;
}

// ---------------------------------------------------------------------------------------------
// Bounce and stems.

TEST_F(ArrangementPlaybackState, TheBounceOfTheLoopIsWhatPlaysAndTheTransportIsPutBack)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    EngineState& s = r.s;
    // A tone that begins before the loop and ends before its end; impulses inside and after it.
    s.addArrangementClip(0, wav("tone.wav", test::stereoTone({{330.0, 0.1f}}, 24000)), 2000, 23000);
    s.addArrangementClip(1, wav("hits.wav", impulses(20000, {1000, 11500, 16000})), 14000, 20000);
    constexpr uint64_t a = 10000, b = 26000;
    s.setLoopPoints(a, b);
    ASSERT_EQ(bounceRange(s).start, a);
    ASSERT_EQ(bounceRange(s).end, b);

    // One pass of the loop as it plays, in the bounce's blocks.
    s.seek(a);
    s.play();
    const std::vector<float> live = r.render(b - a, 1024);
    s.pause();
    r.render(kBlock);
    s.seek(7777);

    const std::string file = path("loop.wav");
    std::optional<std::string> error;
    ASSERT_TRUE(bounceArrangement(s, file, 2, [&](const std::string& e) { error = e; }));
    EXPECT_TRUE(s.isBouncing.get());
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }, 30000));
    EXPECT_EQ(*error, "");
    EXPECT_FALSE(s.isBouncing.get());
    const std::vector<float> bounced = readFloatWav(file);
    ASSERT_EQ(bounced.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(bounced[i], live[i]) << "sample " << i;
    EXPECT_EQ(loudFrames(bounced, 0.2f), (std::vector<size_t>{15000 - a, 25500 - a})) << "the hit at 30 000 is outside";

    EXPECT_EQ(s.engine->position(), 7777u);
    EXPECT_FALSE(s.engine->isPlaying());
    EXPECT_EQ(s.engine->arrangement->player().loop(), (LoopRange{a, b}));
}

TEST_F(ArrangementPlaybackState, EachStemHoldsOnlyItsTrackWhateverTheMutesAndSolosSay)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    EngineState& s = r.s;
    s.addArrangementClip(0, wav("a.wav", impulses(4000, {200, 2000})), 1000, 3000);
    s.addArrangementClip(1, wav("b.wav", impulses(4000, {1000})), 1000, 3000);
    s.setArrangementTrackSolo(0, true);
    s.setArrangementTrackMute(1, true);
    s.seek(1234);

    QTemporaryDir folder;
    std::optional<std::string> error;
    ASSERT_TRUE(exportStems(s, folder.path().toStdString(), 2, [&](const std::string& e) { error = e; }));
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }, 30000));
    EXPECT_EQ(*error, "");
    const std::vector<float> one = readFloatWav(folder.filePath("1 One.wav").toStdString());
    const std::vector<float> two = readFloatWav(folder.filePath("2 Two.wav").toStdString());
    ASSERT_EQ(one.size(), 2u * 4000);
    ASSERT_EQ(two.size(), one.size());
    EXPECT_EQ(loudFrames(one, kLoud), (std::vector<size_t>{1200, 3000}));
    EXPECT_EQ(loudFrames(two, kLoud), (std::vector<size_t>{2000})) << "a muted track has its own stem";
    EXPECT_NE(one, two);

    // The solo and the mute are as before, and heard.
    EXPECT_TRUE(r.graph().nodeMix(0).soloed);
    EXPECT_TRUE(r.graph().nodeMix(1).muted);
    EXPECT_FALSE(r.graph().nodeMix(1).soloed);
    EXPECT_EQ(s.engine->position(), 1234u);
    EXPECT_EQ(loudFrames(r.playFrom(0, 5000), kLoud), (std::vector<size_t>{1200, 3000}));
}

TEST_F(ArrangementPlaybackState, ACancelledBounceLeavesNoFileAndPutsEverythingBack)
{
    Session r(home);
    ASSERT_TRUE(r.start());
    EngineState& s = r.s;
    // Five minutes of clips.
    const std::string take = wav("take.wav", test::stereoTone({{220.0, 0.2f}}, 240000));
    for (uint64_t k = 0; k < 60; ++k) s.addArrangementClip(0, take, k * 240000, 240000);
    s.addArrangementClip(1, take, 0, 240000);
    s.setArrangementTrackSolo(1, true);
    s.setArrangementTrackMute(0, true);
    s.seek(4321);
    s.play();

    QTemporaryDir folder;
    const std::string file = folder.filePath("song.wav").toStdString();
    std::optional<std::string> error;
    ASSERT_TRUE(bounceArrangement(s, file, 2, [&](const std::string& e) { error = e; }));
    EXPECT_TRUE(s.cancelBounce());
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }, 30000));
    EXPECT_EQ(*error, "Cancelled");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "no temporary file";
    EXPECT_FALSE(s.isBouncing.get());
    EXPECT_EQ(s.engine->position(), 4321u);
    EXPECT_TRUE(s.engine->isPlaying());
    EXPECT_TRUE(r.graph().nodeMix(0).muted);
    EXPECT_TRUE(r.graph().nodeMix(1).soloed);
    EXPECT_FALSE(r.graph().nodeMix(0).soloed);
    s.transportStop();
}

// ---------------------------------------------------------------------------------------------
// Print to track.

TEST_F(ArrangementPlaybackState, APrintPlaysBackWhatWasCapturedWhereItWasCaptured)
{
    Session r(home);
    ASSERT_TRUE(r.start(1));
    constexpr uint64_t kAt = 24000;
    constexpr size_t kFrames = 12000;
    ASSERT_TRUE(printAt(r, kAt, kFrames));
    const ArrangementTrack& print = r.s.arrangement.get().back();
    ASSERT_EQ(print.clips.size(), 1u);
    EXPECT_EQ(print.clips[0].startSample, kAt);
    EXPECT_EQ(print.clips[0].lengthSamples(), kFrames);

    const std::vector<float> out = r.playFrom(kAt - 2000, kFrames + 4000);
    const std::vector<float> w = printWave();
    const std::vector<float> before(out.begin(), out.begin() + 2 * 2000);
    EXPECT_EQ(loudFrames(before, 1e-9f), std::vector<size_t>{}) << "nothing before the print";
    for (size_t k = 100; k < kFrames - 100; ++k)
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_NEAR(out[2 * (2000 + k) + size_t(ch)], kTrackVolume * w[k % w.size()], 1e-6f) << "print frame " << k;
    const std::vector<float> after(out.begin() + 2 * (2000 + kFrames), out.end());
    EXPECT_EQ(loudFrames(after, 1e-9f), std::vector<size_t>{}) << "nothing after it";
}

// ---------------------------------------------------------------------------------------------
// Bad clip files.

TEST_F(ArrangementPlaybackState, ABadClipFileIsToldOnceAndOnlyItsClipFallsSilent)
{
    // A header whose format says no channel, and a little data.
    auto noChannel = [&] {
        const std::string p = path("nochan.wav");
        std::ofstream out(p, std::ios::binary);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + 4000);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);     // PCM
        u16(0);     // channels
        u32(48000); // rate
        u32(0);     // bytes per second
        u16(0);     // block align
        u16(16);    // bits
        out.write("data", 4);
        u32(4000);
        out << std::string(4000, '\0');
        return p;
    };
    auto text = [&] {
        const std::string p = path("notes.wav");
        std::ofstream(p) << "these are not samples, only words about them";
        return p;
    };
    struct Row {
        const char* what;
        std::function<std::string()> make;
        std::function<void(const std::string&)> afterPlacing; // with the reader held
        uint64_t offset;
        std::string told;
        std::vector<size_t> heard;
    };
    const Row rows[] = {
        {"a missing file", [&] { return path("x.wav"); }, {}, 0, {"\"x.wav\" is missing"}, {1200, 35000}},
        {"a file cut short on disk after its clip was made",
         [&] { return wav("short.wav", impulses(30000, {500, 20000})); },
         [](const std::string& p) {
             // Keeps the header and the first 10 000 frames.
             std::filesystem::resize_file(p, std::filesystem::file_size(p) - 20000 * 8);
         },
         0, {"\"short.wav\" is shorter than its clip: the rest plays as silence"}, {1200, 10500, 35000}},
        {"an offset past the file's end", [&] { return wav("past.wav", impulses(30000, {500})); }, {}, 40000,
         {"\"past.wav\" ends before its clip begins: the clip plays as silence"}, {1200, 35000}},
        {"a file with no channel", noChannel, {}, 0, "\"nochan.wav\" holds no audio channel", {1200, 35000}},
        {"text named .wav", text, {}, 0, {"\"notes.wav\" cannot be read"}, {1200, 35000}},
    };
    const std::string good = wav("good.wav", impulses(40000, {200, 34000}));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Session r(home);
        ASSERT_TRUE(r.start());
        EngineState& s = r.s;
        ASSERT_TRUE(s.addArrangementClip(0, good, 1000, 40000));
        const std::string bad = row.make();
        // Held, so the file is first read as the test left it.
        s.engine->arrangement->setReaderStalled(true);
        ASSERT_TRUE(s.addArrangementClip(1, bad, 10000, 30000, row.offset));
        if (row.afterPlacing) row.afterPlacing(bad);
        s.engine->arrangement->setReaderStalled(false);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            EXPECT_EQ(loudFrames(r.playFrom(0, 45000), kLoud), row.heard);
            s.pollArrangement();
            EXPECT_EQ(s.clipNotices.get(), std::vector<std::string>{row.told}) << "told once";
        }
    }
}
