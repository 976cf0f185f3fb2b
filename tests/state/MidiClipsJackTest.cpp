// End to end on a private jackd: a MIDI clip on an instrument track plays the poly synth in
// time with the transport, and notes played on a JACK MIDI port while the track records become
// a clip that plays back the same. A capture client hears the engine's output.
#include <gtest/gtest.h>

#include <RtMidi.h>
#include <jack/jack.h>

#include <QThread>
#include <cmath>

#include "../native/AudioHostJack.h"
#include "PolySynthOnJack.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

constexpr std::size_t kBuffer = 256;
// Clip notes are played by the render callback on their sample: within one buffer of their time.
constexpr double kInTime = double(kBuffer);
// Notes played live reach the engine through the main thread's poll: up to a poll late, on top of
// the buffer the instrument renders them in.
constexpr double kLiveInTime = double(kBuffer) + 48000.0 / 60.0;
constexpr double kBeat = 24000; // samples per beat at 120 BPM

MidiNoteData noteAt(uint8_t pitch, double beat, double length)
{
    MidiNoteData n;
    n.note = pitch;
    n.velocity = 110;
    n.startSample = uint64_t(beat * kBeat);
    n.durationSamples = uint64_t(length * kBeat);
    return n;
}

// The engine plays the poly synth with a short envelope through the audio host on a server that
// waits for every client, so the capture keeps the engine's own timeline.
class MidiClipsJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
        ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
        s.activateRiroDurev();
        ASSERT_TRUE(s.factoryActive.get()) << "poly program did not start";
        s.setRiroDurevOscBLevel(0.0f);
        s.setRiroDurevADSR(0.002f, 0.05f, 0.8f, 0.01f);
        s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
        track = uint32_t(s.arrangement.get().size() - 1);
        trackId = s.arrangement.get()[track].id;
    }
    void TearDown() override { s.stopDawEngine(); }

    // Runs the clip poll far more often than the display would, until the capture has `frames`.
    bool playUntil(const test::JackRecorder& rec, std::size_t frames)
    {
        return test::waitFor([&] {
            s.pollMidiClips();
            return rec.frames() >= frames;
        }, 60000);
    }

    test::PrivateJackd server{48000, 256, true};
    test::JackServerEnv env{server.name()};
    test::TempHome home;
    test::LineCapture lines; // keeps the router's lines off the console
    EngineState s{48000, 256};
    uint32_t track = 0;
    std::string trackId;
};

} // namespace

// One engine for both (the audio host is made once per process here).
TEST_F(MidiClipsJack, ClipsPlayInTimeAndJackMidiRecordedOnATrackPlaysBackTheSame)
{
    test::JackRecorder rec(server.name(), std::size_t(48000) * 60);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    ASSERT_TRUE(test::waitFrames(rec, 4800));
    {
        SCOPED_TRACE("a clip drawn on the track");
        // Four notes half a beat apart, a beat into a clip at beat 1.
        MIDIClip clip = MIDIClip::empty(1, 4, 0);
        const uint8_t pitches[] = {60, 64, 67, 72};
        for (int j = 0; j < 4; ++j) clip.notes.push_back(noteAt(pitches[j], 1 + 0.5 * j, 0.2));
        s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{{trackId, {clip}}};
        const std::size_t from = rec.frames();
        s.play();
        // The clip ends at beat 5 (2.5 s); a second more shows nothing keeps sounding.
        ASSERT_TRUE(playUntil(rec, from + std::size_t(6 * kBeat) + 48000));
        s.togglePlayback();

        const auto found = test::onsets(rec.left(), from, rec.frames());
        ASSERT_EQ(found.size(), 4u) << "one onset per clip note";
        const double gap = 0.5 * kBeat;
        for (std::size_t j = 1; j < found.size(); ++j)
            EXPECT_NEAR(double(found[j] - found[0]), double(j) * gap, kInTime) << "note " << j;
        // Every note let go: silence from well after the last note's end.
        const std::size_t quietFrom = found[3] + std::size_t(0.2 * kBeat) + 9600;
        float tail = 0;
        for (std::size_t i = quietFrom; i < rec.frames(); ++i) tail = std::max(tail, std::fabs(rec.left()[i]));
        EXPECT_LT(tail, 1e-4f) << "a note is stuck";
        EXPECT_TRUE(s.midiPlaybackActiveNotes.empty());
    }
    s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{};
    s.transportStop();
    s.seek(0);
    ASSERT_TRUE(test::waitFor([&] { return s.engine->position() == 0; }, 5000));
    {
        SCOPED_TRACE("a take recorded from JACK MIDI");
        ASSERT_TRUE(s.midiConnect());
        RtMidiOut keyboard(RtMidi::UNIX_JACK, "zv-test-keys");
        keyboard.openVirtualPort("Keys");
        ASSERT_TRUE(test::waitFor([&] {
            s.refreshMidiDeviceNames();
            return test::listed(s.midiDeviceNames.get(), ":Keys");
        }, 10000)) << "the MIDI input did not connect the keyboard";

        ASSERT_TRUE(s.setArrangementTrackRecordArmed(track, true));
        ASSERT_TRUE(s.midiRecordingActive) << "arming an instrument track records";
        const std::size_t liveFrom = rec.frames();
        const uint8_t pitches[] = {62, 65, 69};
        for (uint8_t p : pitches) {
            ASSERT_TRUE(playUntil(rec, rec.frames() + 9000));
            std::vector<unsigned char> on{0x90, p, 100};
            keyboard.sendMessage(&on);
            ASSERT_TRUE(playUntil(rec, rec.frames() + 6000));
            std::vector<unsigned char> off{0x80, p, 0};
            keyboard.sendMessage(&off);
        }
        ASSERT_TRUE(playUntil(rec, rec.frames() + 12000));
        const std::size_t liveTo = rec.frames();
        ASSERT_TRUE(s.setArrangementTrackRecordArmed(track, false));
        s.transportStop();

        const auto& clips = s.timelineMidiClips.get();
        ASSERT_TRUE(clips.contains(trackId));
        ASSERT_EQ(clips.at(trackId).size(), 1u);
        const MIDIClip take = clips.at(trackId)[0];
        ASSERT_EQ(take.notes.size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(take.notes[j].note, pitches[j]);
            EXPECT_EQ(take.notes[j].velocity, 100);
            EXPECT_GT(take.notes[j].durationSamples, 0u);
        }
        const auto live = test::onsets(rec.left(), liveFrom, liveTo);
        ASSERT_EQ(live.size(), 3u);

        // Played back from the start, the take sounds where the notes were played.
        test::drainEvents();
        s.seek(0);
        ASSERT_TRUE(test::waitFor([&] { return s.engine->position() == 0; }, 5000));
        const std::size_t from = rec.frames();
        s.play();
        const double end = take.startBeat + take.durationBeats;
        ASSERT_TRUE(playUntil(rec, from + std::size_t(end * kBeat) + 24000));
        s.togglePlayback();
        const auto played = test::onsets(rec.left(), from, rec.frames());
        ASSERT_EQ(played.size(), 3u);
        for (std::size_t j = 1; j < 3; ++j) {
            const double recorded = double(take.notes[j].startSample - take.notes[0].startSample);
            EXPECT_NEAR(double(played[j] - played[0]), recorded, kInTime) << "note " << j;
            EXPECT_NEAR(double(played[j] - played[0]), double(live[j] - live[0]), 2.0 * kLiveInTime)
                << "note " << j;
        }
    }
}
