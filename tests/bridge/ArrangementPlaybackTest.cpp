// Arrangement playback through the real render callback: clips heard at their frames for every
// host buffer size, seeks and sample-exact loop wraps, other rates, declick fades and split
// joins, the stream reader running dry, memory that does not grow with file length, the editor's
// file following the playhead, and no allocation on the render thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <limits>
#include <thread>

#include "ArrangementFixture.h"
#include "bridge/ClipNoteScheduler.h"
#include "bridge/files/WavWriter.h"
#include "platform/RealFFT.h"
#include "support/AllocationChecker.h"
#include "support/Tones.h"

using namespace zv;
using zv::test::ArrangementFixture;

TEST_F(ArrangementFixture, ClipsSoundAtTheirFramesForEveryHostBufferSize)
{
    // Track 0: a clip at 1000 whose file holds an impulse at file frame 200. Track 1: a clip at
    // 50 000 that starts 100 frames into its file, whose impulse is at file frame 300.
    const std::string a = wav("a.wav", test::impulses(4000, {200}));
    const std::string b = wav("b.wav", test::impulses(4000, {300}));
    addTrack();
    addTrack();
    addClip(0, a, 1000, 3000);
    addClip(1, b, 50000, 3000, 100);
    publish();
    for (uint32_t block : {64u, 256u, 1000u, 4096u}) {
        SCOPED_TRACE(block);
        play(0);
        const std::vector<float> out = render(60000, block);
        EXPECT_EQ(test::loudFrames(out, 1e-4f), (std::vector<size_t>{1200, 50200}));
        EXPECT_FLOAT_EQ(out[2 * 1200], 0.5f);
        EXPECT_FLOAT_EQ(out[2 * 50200 + 1], 0.5f);
        engine.transportStop();
        render(256, 256);
    }
}

TEST_F(ArrangementFixture, ASeekIntoAClipGoesOnFromThatFileFrameWithAFadeIn)
{
    // A ramp file: each frame's value says which file frame it is.
    const std::string r = wav("ramp.wav", ramp(100000));
    addTrack();
    addClip(0, r, 20000, 60000, 5000);
    publish();
    play(0);
    render(4096);
    engine.seek(45000); // while playing
    const std::vector<float> out = render(2048, 256);
    const size_t file = 45000 - 20000 + 5000;
    for (size_t j = 0; j < 2048; ++j) {
        const float want = float(file + j) * 1e-6f * (j < 64 ? (float(j) + 0.5f) / 64.0f : 1.0f);
        ASSERT_NEAR(out[2 * j], want, 1e-7f) << j;
    }
    // The same where the transport starts.
    engine.pause();
    render(256);
    play(30000);
    const std::vector<float> started = render(256);
    EXPECT_NEAR(started[2 * 100], float(30000 - 20000 + 5000 + 100) * 1e-6f, 1e-7f);
    EXPECT_LT(std::fabs(started[0]), 0.02f * float(15000) * 1e-6f) << "starts faded";
}

TEST_F(ArrangementFixture, TheLoopWrapsOnItsSampleForEveryBufferSizeWithoutDrift)
{
    // Loop [10 000, 14 800): a pass is 4 800 frames, and every pass sounds the same.
    constexpr uint64_t a = 10000, b = 14800, L = b - a;
    const std::string r = wav("ramp.wav", ramp(60000));
    addTrack();
    addClip(0, r, 0, 60000);
    publish();
    engine.setLoopPoints(a, b);
    for (uint32_t block : {64u, 256u, 1000u, 4096u}) {
        SCOPED_TRACE(block);
        play(a);
        const std::vector<float> out = render(size_t(L) * 101, block);
        // First pass: the file's frames from a, faded in after the start, faded out before b.
        EXPECT_NEAR(out[2 * 200], float(a + 200) * 1e-6f, 1e-7f);
        EXPECT_LT(std::fabs(out[2 * (L - 1)]), float(b) * 1e-6f / 64.0f) << "faded out at the loop end";
        for (size_t pass = 1; pass <= 100; ++pass)
            for (size_t i = 0; i < L; ++i)
                ASSERT_EQ(out[2 * (pass * L + i)], out[2 * i]) << "pass " << pass << " frame " << i;
        EXPECT_EQ(cb().position.load(), a) << "101 whole passes end at the loop start";
        engine.transportStop();
        render(256);
    }
}

TEST_F(ArrangementFixture, ClipNotesWrapWithTheLoop)
{
    constexpr uint64_t a = 24000, b = 48000;
    auto schedule = std::make_unique<ClipNoteSchedule>();
    schedule->add(0, 96000, 1, 60, 100, a + 1000, 2000); // a note 1 000 frames into the loop
    schedule->finish();
    ClipNoteScheduler& notes = ClipNoteScheduler::shared();
    notes.publish(std::move(schedule));
    notes.setAudioSink(nullptr);
    std::vector<ClipNoteScheduler::Event> events;
    (void)notes.drain(events);
    engine.setLoopPoints(a, b);
    play(a);
    render(size_t(b - a) * 3, 1000);
    events.clear();
    ASSERT_TRUE(notes.drain(events));
    std::vector<uint64_t> starts;
    for (const auto& e : events)
        if (e.on) starts.push_back(e.at);
    EXPECT_EQ(starts, (std::vector<uint64_t>{a + 1000, a + 1000, a + 1000})) << "once in each pass";
    engine.transportStop();
    render(256);
    notes.publish(std::make_unique<ClipNoteSchedule>());
    render(256);
}

TEST_F(ArrangementFixture, OtherRatesAndChannelCountsPlayAtPitchAndLength)
{
    // One second of a 1 kHz sine at 44.1 kHz, mono.
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.4f * float(std::sin(2.0 * M_PI * 1000.0 * double(i) / 44100.0));
    const std::string mono = wav("sine441.wav", sine, 1, 44100);
    std::vector<float> dc(44100, 0.25f);
    const std::string flat = wav("dc441.wav", dc, 1, 44100);
    addTrack();
    addTrack();
    addClip(0, mono, 4800, 48000);
    addClip(1, flat, 60000, 48000); // 44 100 frames at 44.1 kHz are 48 000 at 48 kHz
    publish();
    play(0);
    const std::vector<float> out = render(120000, 256);

    // Pitch: the spectral peak of 32 768 frames inside the clip, refined between bins.
    RealFFT fft(32768);
    ASSERT_TRUE(fft.valid());
    for (int i = 0; i < 32768; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / 32768.0);
        fft.input()[i] = float(w * out[2 * (10000 + size_t(i))]);
    }
    fft.forward();
    auto mag = [&](int k) { return std::log(std::hypot(fft.bins()[2 * k], fft.bins()[2 * k + 1]) + 1e-12); };
    int peak = 1;
    for (int k = 1; k < 16384; ++k)
        if (mag(k) > mag(peak)) peak = k;
    const double d = 0.5 * (mag(peak - 1) - mag(peak + 1)) / (mag(peak - 1) - 2 * mag(peak) + mag(peak + 1));
    const double hz = (peak + d) * 48000.0 / 32768.0;
    EXPECT_NEAR(hz, 1000.0, 1.0) << "within 0.1 %";
    // Mono plays on both sides.
    for (size_t i = 10000; i < 10500; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    EXPECT_GT(test::rms(out, 0, 10000, 40000), 0.25);

    // Length: the converted file fills its clip to the last frame, then the clip ends.
    const std::vector<float> right = test::channelOf(out, 1);
    EXPECT_NEAR(right[60000 + 47000], 0.25f, 1e-3f);
    // (The converter rings a little where the file stops, so the last frames only roughly keep
    // their level.)
    EXPECT_GT(std::fabs(right[60000 + 47999]), 0.25f * 0.5f / 64.0f * 0.5f) << "the last frame still sounds";
    EXPECT_EQ(right[60000 + 48000], 0.0f);
}

TEST_F(ArrangementFixture, ClipEdgesAndTransportAreDeclickedButASplitJoinIsSeamless)
{
    const float level = 0.4f;
    const std::string dc = wav("dc.wav", std::vector<float>(2 * 48000, level));
    addTrack();
    addClip(0, dc, 5000, 20000);
    publish();
    play(0);
    const std::vector<float> out = render(40000, 256);
    // No step is larger than a 64-frame fade allows, at the clip's start and end alike.
    float largest = 0;
    for (size_t i = 1; i < out.size() / 2; ++i) largest = std::max(largest, std::fabs(out[2 * i] - out[2 * (i - 1)]));
    EXPECT_LE(largest, level / 64.0f + 1e-6f);
    EXPECT_NEAR(out[2 * 15000], level, 1e-6f);

    // Stop and pause fade out instead of cutting; play goes on from where the pause fell.
    play(10000);
    render(2048);
    engine.pause();
    const std::vector<float> tail = render(256);
    EXPECT_NEAR(tail[0], level * 63.5f / 64.0f, 1e-4f);
    EXPECT_LT(std::fabs(tail[2 * 63]), level / 64.0f + 1e-6f);
    EXPECT_EQ(tail[2 * 64], 0.0f);
    EXPECT_EQ(cb().position.load(), 12048u) << "the fade does not move the playhead";

    // A sine clip split in two plays exactly as before: the cut neither fades nor skips.
    const std::string tone = wav("tone.wav", test::stereoTone({{440.0, 0.3}, {1234.5, 0.1}}, 48000));
    engine.projectTracks[0].clips = {{tone, 1000, 41000, 0}};
    publish();
    play(0);
    const std::vector<float> whole = render(42000, 1000);
    engine.projectTracks[0].clips = {{tone, 1000, 17777, 0}, {tone, 17777, 41000, 16777}};
    publish();
    play(0);
    const std::vector<float> halves = render(42000, 1000);
    for (size_t i = 0; i < whole.size(); ++i) ASSERT_NEAR(halves[i], whole[i], 1e-6f) << i / 2;
}

TEST_F(ArrangementFixture, AStalledReaderGivesSilenceForItsClipOneUnderrunAndAFadeInOnRecovery)
{
    const std::string dc = wav("dc.wav", std::vector<float>(2 * 48000 * 10, 0.25f));
    addTrack();
    addClip(0, dc, 0, 48000 * 10);
    publish();
    play(1000);
    render(4096);
    ASSERT_EQ(playback().underruns(), 0u);
    playback().setReaderStalled(true);
    // The ring holds a little under three seconds: play on until it runs dry.
    std::vector<float> out;
    size_t silentFrom = 0;
    for (int i = 0; i < 800 && silentFrom == 0; ++i) {
        out = render(256, 256, false);
        for (size_t f = 0; f < 256; ++f)
            if (out[2 * f] == 0.0f) {
                silentFrom = f + 1;
                break;
            }
    }
    ASSERT_GT(silentFrom, 0u) << "the ring ran dry";
    for (int i = 0; i < 20; ++i) render(256, 256, false); // stays silent, returns in time
    EXPECT_EQ(playback().underruns(), 1u) << "one dry spell, counted once";
    playback().setReaderStalled(false);
    const std::vector<float> back = render(512, 256);
    EXPECT_LT(std::fabs(back[0]), 0.25f / 64.0f + 1e-6f) << "comes back faded in";
    EXPECT_NEAR(back[2 * 200], 0.25f, 1e-6f);
    EXPECT_EQ(playback().underruns(), 1u);
}

namespace {

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

// A long float WAV written a second at a time, so the test itself never holds it.
std::string writeLongWav(const std::string& path, size_t seconds)
{
    files::WavFormat f;
    const size_t frames = seconds * 48000;
    std::ofstream out(path, std::ios::binary);
    out << *files::canonicalWavHeader(f, frames * 2 * sizeof(float));
    std::vector<float> second(2 * 48000);
    for (size_t s = 0; s < seconds; ++s) {
        for (size_t i = 0; i < 48000; ++i) second[2 * i] = second[2 * i + 1] = 0.1f + 0.001f * float(s % 100);
        out.write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size() * sizeof(float)));
    }
    return path;
}

} // namespace

TEST_F(ArrangementFixture, ATenMinuteFilePlaysWithoutMemoryGrowingWithItsLength)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory hides what the program holds";
#endif
    const std::string file = writeLongWav(path("long.wav"), 600);
    addTrack();
    addClip(0, file, 0, 600 * 48000);
    publish();
    play(0);
    render(4096);
    const size_t before = residentBytes();
    render(48000 * 20, 1024);
    engine.seek(300 * 48000);
    const std::vector<float> middle = render(48000 * 5, 1024);
    engine.seek(590 * 48000);
    const std::vector<float> end = render(48000 * 10, 1024);
    EXPECT_NEAR(middle[2 * 48000], 0.1f + 0.001f * float(301 % 100), 1e-6f) << "plays from its place";
    EXPECT_NEAR(end[2 * 48000], 0.1f + 0.001f * float(591 % 100), 1e-6f);
    const size_t rings = playback().ringsAllocated() * (StreamRing::kFrames * 2 * sizeof(float) +
                                                        StreamRing::kChunks * sizeof(StreamChunk));
    const size_t grown = residentBytes() > before ? residentBytes() - before : 0;
    EXPECT_LT(grown, rings + (16u << 20)) << "grew " << grown << " bytes with " << playback().ringsAllocated() << " rings";
}

namespace {

// Two tracks of tones: one at 48 kHz from 0, one at 44.1 kHz with `channels` from 10 000.
class TwoToneTracks : public ArrangementFixture {
protected:
    std::pair<std::string, std::string> twoToneTracks(uint16_t channels)
    {
        const std::string a = wav("a.wav", test::stereoTone({{220.0, 0.2}}, 96000));
        std::vector<float> second = test::stereoTone({{330.0, 0.2}}, 96000);
        if (channels == 1) second = test::channelOf(second, 0);
        const std::string b = wav("b.wav", second, channels, 44100);
        addTrack();
        addTrack();
        addClip(0, a, 0, 96000);
        addClip(1, b, 10000, 80000);
        publish();
        return {a, b};
    }
};

} // namespace

TEST_F(TwoToneTracks, TheRenderCallbackAllocatesNothingWhilePlayingSeekingWrappingAndEditing)
{
    const auto [a, b] = twoToneTracks(2);
    engine.setLoopPoints(20000, 30000);
    play(0);
    auto guarded = [&](const char* what, int buffers) {
        std::vector<float> out(2 * 256);
        for (int i = 0; i < buffers; ++i) {
            ASSERT_TRUE(playback().serve());
            test::NoAllocationGuard guard(what);
            hostAudioCallback(nullptr, out.data(), 256, 0);
        }
    };
    guarded("playing and wrapping", 200);
    engine.seek(50000);
    guarded("after a seek", 20);
    engine.projectTracks[1].clips.push_back({a, 40000, 60000, 100});
    engine.projectTracks[0].clips[0].endSample = 70000;
    publish();
    guarded("after an edit", 20);
    engine.pause();
    guarded("stopping", 4);
}

TEST_F(TwoToneTracks, EditsSeeksAndLoopChangesWhileTheCallbackRuns)
{
    const auto [a, b] = twoToneTracks(1);
    play(0);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    // The render thread, as an audio host would run it: no waiting on the reader.
    std::thread audio([&] {
        std::vector<float> out(2 * 256);
        while (!stop.load()) {
            hostAudioCallback(nullptr, out.data(), 256, 0);
            for (float v : out)
                if (!std::isfinite(v)) finite = false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    for (int round = 0; round < 60; ++round) {
        switch (round % 5) {
        case 0: engine.seek(uint64_t(round) * 1500); break;
        case 1: engine.setLoopPoints(2000 + uint64_t(round) * 10, 30000); break;
        case 2:
            engine.projectTracks[round % 2].clips.push_back({round % 3 ? a : b, uint64_t(round) * 700, uint64_t(round) * 700 + 9000, 0});
            publish();
            break;
        case 3:
            if (engine.projectTracks.size() < 4) addTrack();
            else engine.projectTracks.pop_back();
            publish();
            break;
        case 4: engine.setLoopPoints(0, 0); break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_TRUE(playback().serve());
}

TEST_F(ArrangementFixture, ALoopChangedWhilePlayingPlaysOnFromWhatWasReadUntilItsWrap)
{
    const std::string dc = wav("dc.wav", std::vector<float>(2 * 48000 * 8, 0.25f));
    addTrack();
    addClip(0, dc, 0, 48000 * 8);
    publish();
    engine.setLoopPoints(0, 300000);
    play(20000);
    render(4096);
    // The new loop end lies ahead of the playhead: what the reader read for the old loop still
    // holds up to there, so nothing has to be read again before the wrap.
    engine.setLoopPoints(0, 60000);
    playback().setReaderStalled(true);
    const std::vector<float> out = render(60000 - 24096, 256, false);
    size_t silent = 0;
    for (size_t i = 0; i < out.size() / 2; ++i)
        if (out[2 * i] == 0.0f) ++silent;
    EXPECT_EQ(silent, 0u);
    EXPECT_EQ(playback().underruns(), 0u);
    EXPECT_EQ(cb().position.load(), 0u) << "wrapped at the new end";
    playback().setReaderStalled(false);
}

TEST_F(ArrangementFixture, TheEditorsFilePlaysAloneFromThePlayheadUntilATrackHoldsAClip)
{
    // The waveform editor's file, a ramp, with no clip anywhere: heard from where the playhead is.
    float* buffer = engine.prepareAudioBuffer(2 * 96000);
    ASSERT_NE(buffer, nullptr);
    const std::vector<float> r = ramp(96000);
    std::copy(r.begin(), r.end(), buffer);
    ASSERT_TRUE(engine.commitAudioBuffer(96000, 2, 48000));
    play(24000);
    std::vector<float> out = render(512);
    EXPECT_NEAR(out[2 * 300], float(24300) * 1e-6f, 1e-7f) << "started where the playhead was";
    engine.seek(70000);
    out = render(512);
    EXPECT_NEAR(out[2 * 300], float(70300) * 1e-6f, 1e-7f) << "followed the seek";
    engine.transportStop();
    render(256);
    engine.play();
    out = render(512);
    EXPECT_NEAR(out[2 * 300], 300e-6f, 1e-7f) << "stop went back to the start";

    // A clip on a track: the timeline is what plays, the editor's file is not mixed in.
    const std::string clip = wav("clip.wav", test::impulses(2000, {1000}));
    addTrack();
    addClip(0, clip, 0, 2000);
    publish();
    play(0);
    out = render(4000);
    EXPECT_EQ(test::loudFrames(out, 1e-7f), std::vector<size_t>{1000});
}

TEST_F(ArrangementFixture, SamplesThatAreNotNumbersPlayAsSilence)
{
    std::vector<float> samples(2 * 2000, 0.25f);
    samples[2 * 500] = std::numeric_limits<float>::quiet_NaN();
    samples[2 * 700 + 1] = std::numeric_limits<float>::infinity();
    addTrack();
    addClip(0, wav("bad.wav", samples), 1000, 2000);
    publish();
    play(0);
    const std::vector<float> out = render(4000);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(out[2 * 1500], 0.0f);
    EXPECT_EQ(out[2 * 1700 + 1], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 1700], 0.25f) << "the other side plays on";
}
