// Instrument tracks on instruments of their own, through the real render callback: the clip notes
// of each track sound on its own instrument at their samples and through its own track, edits of
// the current instrument reach only the selected track, a reopened project sounds the same, and a
// track beyond the slots says where it plays.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/TrackInstruments.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "state/EngineState.h"
#include "support/AllocationChecker.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/Tones.h"

using namespace zv;
using zv::test::rms;

namespace {

using FI = ForthInstrument;
constexpr uint64_t kBeat = 24000; // samples per beat at 120 BPM
constexpr uint64_t kNoteAt = kBeat; // every clip's note sounds one beat in
constexpr std::size_t kFrames = 3 * kBeat;

MIDIClip clipWith(uint8_t pitch, uint8_t velocity = 110)
{
    MIDIClip c = MIDIClip::empty(0, 4, 0);
    MidiNoteData n;
    n.note = pitch;
    n.velocity = velocity;
    n.startSample = kNoteAt;
    n.durationSamples = kBeat;
    c.notes.push_back(n);
    return c;
}

// First frame louder than a hair above silence. A note sounds from its sample: silence before it,
// and its first frames (an oscillator starting at phase 0 starts at 0) right after.
std::size_t onset(const std::vector<float>& stereo);
::testing::AssertionResult startsAt(const std::vector<float>& stereo, std::size_t at)
{
    const std::size_t first = onset(stereo);
    if (first >= at && first < at + 8) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "first sound at frame " << first << ", the note at " << at;
}

std::size_t onset(const std::vector<float>& stereo)
{
    for (std::size_t i = 0; i < stereo.size() / 2; ++i)
        if (std::fabs(stereo[2 * i]) > 1e-5f || std::fabs(stereo[2 * i + 1]) > 1e-5f) return i;
    return SIZE_MAX;
}

// Amplitude of the sine at freq in the left channel, a little after the notes start.
double toneAt(const std::vector<float>& stereo, double freq)
{
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
    return test::amplitudeAt(left, freq, kNoteAt + 2048, 8192);
}

float maxDiff(const std::vector<float>& a, const std::vector<float>& b)
{
    float d = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) d = std::max(d, std::fabs(a[i] - b[i]));
    return d;
}

// An engine state with instrument tracks, a clip on each, whose render callback the test runs.
class Rig {
public:
    explicit Rig(const test::TempHome& home) { test::useHeadlessHost(s, home); }
    ~Rig()
    {
        if (const auto& e = s.engine.get()) e->stop();
    }

    // One track per kind, each with a clip of one note of its pitch.
    bool start(const std::vector<std::pair<FI, uint8_t>>& tracks)
    {
        for (std::size_t i = 0; i < tracks.size(); ++i)
            s.addArrangementTrack("Track " + std::to_string(i + 1), tracks[i].first, uint8_t(i));
        if (!s.engine->startHeadless()) return false;
        s.audioEngineActive = true;
        s.setMasterGain(1.0f);
        s.syncTrackInstruments();
        for (std::size_t i = 0; i < tracks.size(); ++i)
            s.timelineMidiClips.modify([&](auto& m) { m[s.arrangement.get()[i].id] = {clipWith(tracks[i].second)}; });
        poll();
        return true;
    }
    void poll()
    {
        s.syncTrackInstruments();
        s.pollMidiClips();
    }
    // Buffers of a standing transport, polled: an edit's glide runs its course.
    void settle()
    {
        std::vector<float> out(1024);
        for (int i = 0; i < 100; ++i) {
            hostAudioCallback(nullptr, out.data(), 512, 0);
            poll();
        }
    }
    std::vector<float> play(uint32_t block = 256, std::size_t frames = kFrames)
    {
        poll();
        s.seek(0);
        s.play();
        std::vector<float> out(frames * 2, 0.0f);
        for (std::size_t done = 0; done < frames;) {
            const uint32_t n = uint32_t(std::min<std::size_t>(block, frames - done));
            EXPECT_TRUE(s.engine->arrangement->serve());
            hostAudioCallback(nullptr, out.data() + 2 * done, n, 0);
            done += n;
            s.pollMidiClips(); // what the callback left to the main thread
        }
        s.transportStop();
        // The stop's fade, then what the notes' releases still had to run, unheard.
        std::vector<float> tail(1024);
        for (int i = 0; i < 200; ++i) hostAudioCallback(nullptr, tail.data(), 512, 0);
        poll();
        return out;
    }

    EngineState s;
};

class TrackInstrumentsTest : public ::testing::Test {
protected:
    test::TempHome home;
};

} // namespace

TEST_F(TrackInstrumentsTest, TwoTracksOnTwoInstrumentsSoundAtOnceEachOnItsSampleAndThroughItsOwnTrack)
{
    struct Pair {
        const char* name;
        FI a, b;
        uint8_t pitchA, pitchB;
    };
    const Pair pairs[] = {{"poly synth and drums", FI::synth, FI::drums, 69, 36},
                          {"mono synth and vintage poly", FI::fm, FI::vintagePoly, 57, 64}};
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        Rig rig(home);
        ASSERT_TRUE(rig.start({{p.a, p.pitchA}, {p.b, p.pitchB}}));
        for (int t : {0, 1}) EXPECT_EQ(rig.s.trackInstrumentNote(t), "") << "track " << t << " plays its own";
        for (uint32_t block : {64u, 256u, 1000u}) {
            SCOPED_TRACE(block);
            const std::vector<float> both = rig.play(block);
            ASSERT_TRUE(rig.s.setArrangementTrackMute(1, true));
            const std::vector<float> onlyA = rig.play(block);
            ASSERT_TRUE(rig.s.setArrangementTrackMute(1, false));
            ASSERT_TRUE(rig.s.setArrangementTrackMute(0, true));
            const std::vector<float> onlyB = rig.play(block);
            ASSERT_TRUE(rig.s.setArrangementTrackMute(1, true));
            const std::vector<float> none = rig.play(block);
            ASSERT_TRUE(rig.s.setArrangementTrackMute(0, false));
            ASSERT_TRUE(rig.s.setArrangementTrackMute(1, false));

            // Each is heard on its own, from its note's sample, and nothing is heard with both
            // tracks muted: no note went to the current instrument.
            EXPECT_GT(rms(onlyA, 0, kNoteAt, kNoteAt + kBeat / 2), 1e-3);
            EXPECT_GT(rms(onlyB, 0, kNoteAt, kNoteAt + kBeat / 2), 1e-3);
            EXPECT_TRUE(startsAt(onlyA, kNoteAt));
            EXPECT_TRUE(startsAt(onlyB, kNoteAt));
            EXPECT_EQ(onset(none), SIZE_MAX);
            // Both at once: the first's pitch as loud as alone, and the two levels together (noise
            // and drift differ from play to play, so not sample for sample).
            const double fA = 440.0 * std::exp2((p.pitchA - 69) / 12.0);
            EXPECT_NEAR(test::dB(toneAt(both, fA) / toneAt(onlyA, fA)), 0.0, 1.0);
            EXPECT_GT(toneAt(onlyA, fA), 10 * toneAt(onlyA, fA * 1.07));
            const double a = rms(onlyA, 0, kNoteAt, kNoteAt + kBeat), b = rms(onlyB, 0, kNoteAt, kNoteAt + kBeat);
            EXPECT_NEAR(rms(both, 0, kNoteAt, kNoteAt + kBeat) / std::sqrt(a * a + b * b), 1.0, 0.35);
        }
    }
}

TEST_F(TrackInstrumentsTest, EveryKindThatRunsAgainPlaysItsTrackOnItsOwnInstrument)
{
    for (FI kind : {FI::synth, FI::chorus, FI::fm, FI::drums, FI::vintagePoly, FI::string, FI::universal,
                    FI::wavetable, FI::pluck}) {
        SCOPED_TRACE(forthinstrument::caseName(kind));
        Rig rig(home);
        // A track of another kind first, so that this one is never the current instrument's.
        ASSERT_TRUE(rig.start({{kind, 60}, {kind == FI::synth ? FI::fm : FI::synth, 60}}));
        ASSERT_TRUE(rig.s.setArrangementTrackMute(1, true));
        EXPECT_EQ(rig.s.trackInstrumentNote(0), "");
        const std::vector<float> out = rig.play(256);
        EXPECT_GT(rms(out, 0, kNoteAt, kNoteAt + kBeat), 1e-4);
        EXPECT_TRUE(startsAt(out, kNoteAt));
        ASSERT_TRUE(rig.s.setArrangementTrackMute(0, true));
        EXPECT_EQ(onset(rig.play(256)), SIZE_MAX) << "nothing of it plays elsewhere";
    }
}

TEST_F(TrackInstrumentsTest, ATracksFaderActsOnItsInstrumentOnly)
{
    Rig rig(home);
    ASSERT_TRUE(rig.start({{FI::synth, 69}, {FI::drums, 36}}));
    ASSERT_TRUE(rig.s.setArrangementTrackMute(1, true));
    const double synth = rms(rig.play(), 0, kNoteAt, kNoteAt + kBeat);
    ASSERT_TRUE(rig.s.setArrangementTrackMute(1, false));
    ASSERT_TRUE(rig.s.setArrangementTrackMute(0, true));
    const double drums = rms(rig.play(), 0, kNoteAt, kNoteAt + kBeat);
    ASSERT_TRUE(rig.s.setArrangementTrackMute(0, false));

    const float volume = rig.s.arrangement.get()[0].volume;
    ASSERT_TRUE(rig.s.setArrangementTrackVolume(0, volume / 2, true));
    ASSERT_TRUE(rig.s.setArrangementTrackMute(1, true));
    EXPECT_NEAR(test::dB(rms(rig.play(), 0, kNoteAt, kNoteAt + kBeat) / synth), -6.02, 0.05);
    ASSERT_TRUE(rig.s.setArrangementTrackMute(1, false));
    ASSERT_TRUE(rig.s.setArrangementTrackMute(0, true));
    // The kit's noise differs from play to play.
    EXPECT_NEAR(test::dB(rms(rig.play(), 0, kNoteAt, kNoteAt + kBeat) / drums), 0.0, 0.5);
}

TEST_F(TrackInstrumentsTest, AnEditWhileATrackIsSelectedChangesThatTracksSoundOnly)
{
    Rig rig(home);
    ASSERT_TRUE(rig.start({{FI::synth, 57}, {FI::synth, 57}}));
    auto alone = [&](int track) {
        rig.s.setArrangementTrackMute(uint32_t(1 - track), true);
        rig.s.setArrangementTrackMute(uint32_t(track), false);
        std::vector<float> out = rig.play();
        rig.s.setArrangementTrackMute(uint32_t(1 - track), false);
        return out;
    };
    const std::vector<float> first = alone(0), second = alone(1);
    EXPECT_LT(maxDiff(first, second), 1e-4f) << "two tracks of one sound play alike";

    rig.s.selectedInstrumentTrack = 0;
    rig.poll(); // the selection is taken
    rig.s.setRiroDurevFilterFromCutoff(300.0f);
    rig.settle();
    const std::vector<float> firstAfter = alone(0), secondAfter = alone(1);
    EXPECT_GT(maxDiff(firstAfter, first), 1e-2f) << "the selected track hears its edit";
    EXPECT_LT(maxDiff(secondAfter, second), 1e-4f) << "the other track is as it was";
}

TEST_F(TrackInstrumentsTest, AReopenedProjectSoundsTheSame)
{
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/Three.zelvar").toStdString();
    constexpr uint32_t kTracks = 3;
    auto eachAlone = [&](Rig& rig) {
        std::vector<std::vector<float>> out;
        for (uint32_t t = 0; t < kTracks; ++t) {
            for (uint32_t u = 0; u < kTracks; ++u) rig.s.setArrangementTrackMute(u, u != t);
            out.push_back(rig.play());
        }
        return out;
    };
    std::vector<std::vector<float>> before;
    {
        Rig rig(home);
        // Two tracks of one kind with different sounds, and a third of another kind.
        ASSERT_TRUE(rig.start({{FI::synth, 60}, {FI::fm, 48}, {FI::synth, 64}}));
        rig.s.selectedInstrumentTrack = 0;
        rig.poll();
        rig.s.setRiroDurevFilterFromCutoff(900.0f);
        rig.settle();
        before = eachAlone(rig);
        ASSERT_TRUE(rig.s.saveProject(path));
    }
    Rig rig(home);
    ASSERT_TRUE(rig.s.engine->startHeadless());
    rig.s.audioEngineActive = true;
    rig.s.setMasterGain(1.0f);
    ASSERT_TRUE(rig.s.loadProject(path));
    rig.poll();
    // As long a wait before playing as there was: what runs free in the instruments (their
    // modulation) stands where it stood.
    rig.settle();
    const std::vector<std::vector<float>> after = eachAlone(rig);
    for (uint32_t t = 0; t < kTracks; ++t) {
        SCOPED_TRACE(t);
        EXPECT_GT(rms(after[t], 0, kNoteAt, kNoteAt + kBeat), 1e-3);
        EXPECT_EQ(maxDiff(before[t], after[t]), 0.0f);
    }
}

TEST_F(TrackInstrumentsTest, ATrackBeyondTheSlotsSaysWhereItPlaysAndIsHeardThere)
{
    Rig rig(home);
    std::vector<std::pair<FI, uint8_t>> tracks(TrackInstruments::kSlots + 1, {FI::drums, 36});
    tracks.back() = {FI::synth, 69};
    ASSERT_TRUE(rig.start(tracks));
    for (int t = 0; t < TrackInstruments::kSlots; ++t) EXPECT_EQ(rig.s.trackInstrumentNote(t), "");
    EXPECT_EQ(rig.s.trackInstrumentNote(TrackInstruments::kSlots), "plays on the current instrument");
    // Only the last track sounds: its note plays on the current instrument (the poly synth,
    // which it made current), heard on the master.
    for (int t = 0; t < TrackInstruments::kSlots; ++t) rig.s.setArrangementTrackMute(uint32_t(t), true);
    const std::vector<float> out = rig.play();
    EXPECT_GT(rms(out, 0, kNoteAt, kNoteAt + kBeat / 2), 1e-3);
}

TEST_F(TrackInstrumentsTest, TracksAddedMovedAndRemovedDuringPlaybackNeverAllocateInTheCallback)
{
    Rig rig(home);
    ASSERT_TRUE(rig.start({{FI::synth, 69}, {FI::drums, 36}}));
    rig.s.seek(0);
    rig.s.play();
    std::vector<float> out(512);
    std::size_t allocations = 0;
    for (int buffer = 0; buffer < 400; ++buffer) {
        switch (buffer) {
        case 50: rig.s.addArrangementTrack("Mono", FI::fm, 3); break;
        case 100:
            rig.s.timelineMidiClips.modify([&](auto& m) { m[rig.s.arrangement.get()[2].id] = {clipWith(50)}; });
            break;
        case 150: rig.s.moveArrangementTrack(0, 2); break;
        case 200: (void)rig.s.undoAction(); break; // the move
        case 220: (void)rig.s.undoAction(); break; // the mono track goes
        case 250: rig.s.addArrangementTrack("Vintage", FI::vintagePoly, 4); break;
        default: break;
        }
        rig.poll();
        EXPECT_TRUE(rig.s.engine->arrangement->serve());
        test::AllocationScope scope;
        hostAudioCallback(nullptr, out.data(), 256, 0);
        allocations += scope.count();
    }
    if (test::allocationCheckerActive()) {
        EXPECT_EQ(allocations, 0u);
    }
    rig.s.transportStop();
}
