// MIDI clips on the timeline played through the note router poll by poll (the transport clock
// is the test's), and takes recorded into clips of the recording track.
#include <gtest/gtest.h>

#include "InstrumentFixture.h"
#include "LifecycleFixture.h"
#include "state/EngineState.h"
#include "state/MidiClipPlayer.h"
#include "support/AllocationChecker.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

constexpr double kBeat = 24000; // samples per beat at 120 BPM

struct Note {
    uint8_t pitch;
    double at, length; // beats from the clip's start
};

MidiNoteData nd(uint8_t pitch, uint8_t velocity, uint64_t start, uint64_t duration)
{
    MidiNoteData n;
    n.note = pitch;
    n.velocity = velocity;
    n.startSample = start;
    n.durationSamples = duration;
    return n;
}

MIDIClip clipAt(double startBeat, double durationBeats, std::vector<Note> notes)
{
    MIDIClip c = MIDIClip::empty(startBeat, durationBeats, 0);
    for (const Note& n : notes)
        c.notes.push_back(nd(n.pitch, 100, uint64_t(n.at * kBeat), uint64_t(n.length * kBeat)));
    return c;
}

// A state whose sculptor traces the notes the router gives it, with a clip player on a clock
// the test moves.
struct Rig {
    test::TempHome home;
    test::LineCapture lines; // keeps the router's lines off the console
    test::Trace played;
    MidiClipPlayer::Clock clock{true, 0};
    EngineState s;
    std::shared_ptr<MidiClipPlayer> player;

    Rig()
    {
        test::useHeadlessHost(s, home);
        s.routeLogPath = (home.path() + "/route.log").toStdString();
        s.features().installInstrument(InstrumentMode::Case::sculptor,
                                       std::make_shared<test::TracingInstrument>(played, "sculptor"));
        s.instrumentMode = InstrumentMode(InstrumentMode::Case::sculptor);
        s.forthInstrument = ForthInstrument::sculptor;
        s.activePanel = std::string("sculptor");
        player = std::make_shared<MidiClipPlayer>(s, [this] { return clock; });
        s.features().midiClips.install(player);
    }
    // The notes one poll at this beat sends.
    test::Trace pollAt(double beat)
    {
        played.clear();
        clock.position = uint64_t(beat * kBeat);
        s.pollMidiClips();
        return played;
    }
};

} // namespace

TEST(MidiClipPlayback, NotesStartAndStopInThePollWindowThatPassesThem)
{
    struct Poll {
        double beat;
        test::Trace sent;
    };
    struct Case {
        const char* name;
        std::vector<MIDIClip> clips;
        std::vector<Poll> polls;
        bool loop = false;
    };
    const test::Trace none;
    auto on = [](int n) { return "on sculptor " + std::to_string(n) + " 100"; };
    auto off = [](int n) { return "off sculptor " + std::to_string(n); };
    const Case cases[] = {
        {"a note one beat into a clip at beat 8",
         {clipAt(8, 4, {{60, 1, 1}})},
         {{8.5, none}, {8.99, none}, {9.0, {on(60)}}, {9.5, none}, {10.0, {off(60)}}, {11, none}}},
        {"starting at 0 plays a note at beat 0 of a clip at 0",
         {clipAt(0, 4, {{60, 0, 0.5}})},
         {{0, {on(60)}}, {0.25, none}, {0.6, {off(60)}}}},
        {"a note running past its clip's end stops when playback leaves the clip",
         {clipAt(0, 4, {{62, 3, 2}})},
         {{3.0, {on(62)}}, {3.9, none}, {4.0, {off(62)}}, {5.5, none}}},
        {"a short note gets both messages in one poll",
         {clipAt(0, 4, {{64, 1, 0.1}})},
         {{0.5, none}, {1.5, {on(64), off(64)}}}},
        {"a seek forward: passed notes in pairs, the one running at the new place sounds on",
         {clipAt(0, 8, {{60, 1, 0.5}, {62, 5, 2}})},
         {{0.1, none}, {5.5, {on(60), off(60), on(62)}}, {6.9, none}, {7.0, {off(62)}}}},
        {"a seek out of the clip releases what it played",
         {clipAt(0, 4, {{60, 1, 10}}), clipAt(8, 4, {{67, 0.5, 1}})},
         {{1.0, {on(60)}}, {8.25, {off(60)}}, {8.5, {on(67)}}}},
        {"a loop wrap releases the held note and plays the loop start again",
         {clipAt(0, 8, {{60, 0, 1}, {62, 3, 2}})},
         {{0, {on(60)}}, {1.5, {off(60)}}, {3.2, {on(62)}}, {0.1, {off(62), on(60)}}, {1.0, {off(60)}}},
         true},
        {"the same pitch in two clips sounds twice",
         {clipAt(0, 4, {{60, 1, 1}}), clipAt(0, 4, {{60, 1, 2}})},
         {{1.0, {on(60), on(60)}}, {2.0, {off(60)}}, {3.0, {off(60)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.s.loopEnabled = c.loop;
        rig.s.loopStart = uint64_t{0};
        rig.s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{{"trk-1", c.clips}};
        for (const Poll& p : c.polls) EXPECT_EQ(rig.pollAt(p.beat), p.sent) << "poll at beat " << p.beat;
        rig.played.clear();
        rig.s.resetMidiPlayback();
        EXPECT_TRUE(rig.s.midiPlaybackActiveNotes.empty());
    }
}

TEST(MidiClipPlayback, StoppedTransportAndPauseLeaveNothingSounding)
{
    Rig rig;
    rig.s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{{"trk-1", {clipAt(0, 4, {{60, 1, 2}, {64, 1, 2}})}}};
    rig.pollAt(0.5);
    rig.clock.playing = false;
    EXPECT_TRUE(rig.pollAt(2.0).empty()) << "a stopped transport plays nothing";
    EXPECT_DOUBLE_EQ(rig.s.midiPlaybackLastBeat, 0.5) << "and keeps the last beat";
    rig.clock.playing = true;
    EXPECT_EQ(rig.pollAt(1.5).size(), 2u);
    // Pausing releases every clip note on the router's all-channel off; the next start is new.
    rig.played.clear();
    rig.s.resetMidiPlayback();
    std::sort(rig.played.begin(), rig.played.end());
    EXPECT_EQ(rig.played, (test::Trace{"off sculptor 60", "off sculptor 64"}));
    EXPECT_TRUE(rig.s.midiPlaybackActiveNotes.empty());
    EXPECT_DOUBLE_EQ(rig.s.midiPlaybackLastBeat, 0.0);
}

TEST(MidiClipRecording, EventsBecomeNotesRelativeToTheTakesStart)
{
    struct Event {
        bool on;
        uint8_t note, velocity;
        uint64_t at; // transport sample
    };
    struct Case {
        const char* name;
        uint64_t start, stop;
        std::vector<Event> events;
        std::vector<MidiNoteData> notes; // none: no clip
        double startBeat = 0, durationBeats = 4;
    };
    const Case cases[] = {
        {"note-on and note-off at one sample last 50 ms", 0, 10000, {{true, 60, 100, 1000}, {false, 60, 0, 1000}},
         {nd(60, 100, 1000, 2400)}},
        {"a second note-on of a pitch replaces the first", 0, 20000,
         {{true, 60, 90, 0}, {true, 60, 100, 4800}, {false, 60, 0, 9600}}, {nd(60, 100, 4800, 4800)}},
        {"a held note ends where recording stops", 0, 12000, {{true, 62, 70, 2400}}, {nd(62, 70, 2400, 9600)}},
        {"times count from the take's start", 48000, 120000, {{true, 64, 80, 72000}, {false, 64, 0, 96000}},
         {nd(64, 80, 24000, 24000)}, 2.0},
        {"the take is as long as its last note when that passes 4 beats", 0, 200000,
         {{true, 60, 100, 0}, {false, 60, 0, 156000}}, {nd(60, 100, 0, 156000)}, 0, 6.5},
        {"a note begun before the start keeps its part after it", 48000, 100000,
         {{true, 65, 100, 24000}, {false, 65, 0, 72000}, {true, 66, 100, 0}, {false, 66, 0, 24000}},
         {nd(65, 100, 0, 24000)}, 2.0},
        {"closed notes come first, then the held ones", 0, 48000,
         {{true, 67, 100, 100}, {true, 60, 100, 200}, {false, 60, 0, 300}}, {nd(60, 100, 200, 100), nd(67, 100, 100, 47900)}},
        {"no events: no clip", 0, 48000, {}, {}},
        {"a note-off alone: no clip", 0, 48000, {{false, 60, 0, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.clock.position = c.start;
        rig.s.startMidiRecording("trk-2");
        ASSERT_TRUE(rig.s.midiRecordingActive);
        for (const Event& e : c.events) {
            rig.clock.position = e.at;
            rig.s.recordMidiEvent(e.on ? MidiRecordEventType::noteOn : MidiRecordEventType::noteOff, e.note, e.velocity);
        }
        rig.clock.position = c.stop;
        const std::optional<MIDIClip> clip = rig.s.stopMidiRecording();
        EXPECT_FALSE(rig.s.midiRecordingActive);
        if (c.notes.empty()) {
            EXPECT_FALSE(clip.has_value());
            continue;
        }
        ASSERT_TRUE(clip.has_value());
        EXPECT_EQ(clip->notes, c.notes);
        EXPECT_DOUBLE_EQ(clip->startBeat, c.startBeat);
        EXPECT_DOUBLE_EQ(clip->durationBeats, c.durationBeats);
        EXPECT_EQ(clip->name.rfind("Take ", 0), 0u) << clip->name;
        EXPECT_GE(clip->colorIndex, 0);
        EXPECT_LT(clip->colorIndex, 8);
        EXPECT_FALSE(rig.s.midiRecordingTrackId.has_value());
    }
    Rig idle;
    EXPECT_FALSE(idle.s.stopMidiRecording()) << "stopping when not recording gives nothing";
}

TEST(MidiClipRecording, RoutedNotesAreCapturedAndTheTakeIsOneUndoStepOnItsTrack)
{
    Rig rig;
    rig.s.addArrangementTrack("Keys", ForthInstrument::sculptor, 0);
    const std::string id = rig.s.arrangement.get().back().id;
    const auto row = uint32_t(rig.s.arrangement.get().size() - 1);
    // A clip drawn on the timeline plays while the take records, and its notes are captured.
    ASSERT_TRUE(rig.s.addTimelineMidiClip(row, 0, 4).has_value());
    rig.s.timelineMidiClips.modify([&](auto& m) { m[id][0].notes.push_back(nd(72, 90, 0, uint64_t(kBeat))); });
    rig.s.clearUndoHistory();

    ASSERT_TRUE(rig.s.setArrangementTrackRecordArmed(row, true));
    EXPECT_TRUE(rig.s.midiRecordingActive);
    EXPECT_EQ(rig.s.midiRecordingTrackId, id);
    rig.pollAt(0);
    rig.clock.position = uint64_t(0.5 * kBeat);
    rig.s.routeNoteOn(60, 110, 0);
    rig.clock.position = uint64_t(1.5 * kBeat);
    rig.s.routeNoteOff(60, 0);
    rig.pollAt(1.5);
    ASSERT_TRUE(rig.s.setArrangementTrackRecordArmed(row, false));

    const auto& clips = rig.s.timelineMidiClips.get().at(id);
    ASSERT_EQ(clips.size(), 2u);
    // The clip's note-off went out in the poll at beat 1.5, so the take holds it until then.
    const std::vector<MidiNoteData> expected{nd(60, 110, uint64_t(0.5 * kBeat), uint64_t(kBeat)),
                                             nd(72, 90, 0, uint64_t(1.5 * kBeat))};
    EXPECT_EQ(clips[1].notes, expected);
    EXPECT_FALSE(rig.s.arrangement.get()[row].recordArmed);
    EXPECT_EQ(rig.s.undoDepthCount(), 2u) << "arming, then the take with the disarm";
    EXPECT_EQ(rig.s.undoAction(), "Record MIDI Clip");
    EXPECT_EQ(rig.s.timelineMidiClips.get().at(id).size(), 1u);
    EXPECT_TRUE(rig.s.arrangement.get()[row].recordArmed);
}

TEST(MidiClipRecording, StoppingTheTransportOrUndoingTheArmEndsTheTake)
{
    Rig rig;
    rig.s.addArrangementTrack("Keys", ForthInstrument::sculptor, 0);
    const std::string id = rig.s.arrangement.get().back().id;
    const auto row = uint32_t(rig.s.arrangement.get().size() - 1);
    rig.s.clearUndoHistory();
    auto clipCount = [&] {
        const auto& all = rig.s.timelineMidiClips.get();
        const auto it = all.find(id);
        return it == all.end() ? std::size_t(0) : it->second.size();
    };
    auto playNote = [&](uint8_t note) {
        rig.clock.position += uint64_t(0.5 * kBeat);
        rig.s.routeNoteOn(note, 100, 0);
        rig.clock.position += uint64_t(0.5 * kBeat);
        rig.s.routeNoteOff(note, 0);
    };

    // Stopping the transport stores the take on its track as one step; the track stays armed.
    ASSERT_TRUE(rig.s.setArrangementTrackRecordArmed(row, true));
    playNote(60);
    rig.s.transportStop();
    EXPECT_FALSE(rig.s.midiRecordingActive);
    ASSERT_TRUE(rig.s.timelineMidiClips.get().contains(id));
    ASSERT_EQ(rig.s.timelineMidiClips.get().at(id).size(), 1u);
    EXPECT_EQ(rig.s.timelineMidiClips.get().at(id)[0].notes.size(), 1u);
    EXPECT_EQ(rig.s.undoAction(), "Record MIDI Clip");
    EXPECT_EQ(clipCount(), 0u);

    // Undoing the arm while a take runs ends it: nothing records, and no clip appears later.
    ASSERT_TRUE(rig.s.setArrangementTrackRecordArmed(row, false));
    rig.s.clearUndoHistory();
    ASSERT_TRUE(rig.s.setArrangementTrackRecordArmed(row, true));
    ASSERT_TRUE(rig.s.midiRecordingActive);
    playNote(62);
    EXPECT_EQ(rig.s.undoAction(), "Arm Track");
    EXPECT_FALSE(rig.s.arrangement.get()[row].recordArmed);
    EXPECT_FALSE(rig.s.midiRecordingActive);
    playNote(64);
    rig.s.transportStop();
    EXPECT_EQ(clipCount(), 0u);
    EXPECT_EQ(rig.s.undoDepthCount(), 0u);
}

namespace {

// A headless engine whose render callback the test runs buffer by buffer, as the audio host would.
class ClipNotesOnThePolySynth : public test::InstrumentTest {
protected:
    // What a note start writes on the synth's lanes: oscillator frequencies and levels, gates and
    // velocities.
    std::vector<float> laneWords()
    {
        std::vector<float> v;
        for (int k = 16; k < 24; ++k) v.push_back(ff(k));
        for (int k = 116; k < 124; ++k) v.push_back(ff(k));
        return v;
    }
    bool anyGateOpen()
    {
        for (int l = 0; l < 4; ++l)
            if (ff(116 + l) != 0.0f) return true;
        return false;
    }
    void renderBuffer()
    {
        std::vector<float> out(512);
        test::NoAllocationGuard guard("render callback with clip notes");
        hostAudioCallback(nullptr, out.data(), 256, 0);
    }
};

} // namespace

TEST_F(ClipNotesOnThePolySynth, TheRenderCallbackPlaysThemAsARoutedNoteAndAllocatesNothing)
{
    s.activateRiroDurev();
    ASSERT_TRUE(s.factoryActive.get());
    s.routeNoteOn(60, 90, 0);
    const std::vector<float> routed = laneWords();
    s.routeNoteOff(60, 255);
    ASSERT_FALSE(anyGateOpen());

    // The same note from a clip on an engine whose audio runs: the poll hands the clip over and the
    // callback starts the note in the buffer that holds its sample, not before.
    s.audioEngineActive = true;
    MIDIClip clip = MIDIClip::empty(0, 4, 0);
    clip.notes.push_back(nd(60, 90, 300, 600));
    s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{{"trk-1", {clip}}};
    s.play();
    s.pollMidiClips();
    renderBuffer(); // frames 0-255
    EXPECT_FALSE(anyGateOpen());
    renderBuffer(); // 256-511
    EXPECT_EQ(laneWords(), routed);
    s.pollMidiClips();
    EXPECT_EQ(s.midiPlaybackActiveNotes.size(), 1u);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 60) << "the voice list follows the callback";
    renderBuffer(); // 512-767
    EXPECT_TRUE(anyGateOpen());
    renderBuffer(); // 768-1023: the note ends at 900
    EXPECT_FALSE(anyGateOpen());
    s.pollMidiClips();
    EXPECT_TRUE(s.midiPlaybackActiveNotes.empty());
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);

    // Stopping lets go of a note the callback started.
    s.seek(0);
    renderBuffer();
    renderBuffer();
    ASSERT_TRUE(anyGateOpen());
    s.transportStop();
    renderBuffer();
    EXPECT_FALSE(anyGateOpen()) << "a clip note is stuck";
    s.pollMidiClips();
    EXPECT_TRUE(s.midiPlaybackActiveNotes.empty());
}

TEST_F(ClipNotesOnThePolySynth, MoreClipNotesThanVoicesTakeTheOldestAndNoneIsLeftSounding)
{
    s.activateRiroDurev();
    ASSERT_TRUE(s.factoryActive.get());
    s.audioEngineActive = true;
    MIDIClip clip = MIDIClip::empty(0, 4, 0);
    const uint8_t chord[] = {48, 52, 55, 59, 62};
    for (int j = 0; j < 5; ++j) clip.notes.push_back(nd(chord[j], 100, uint64_t(100 * (j + 1)), uint64_t(1900 - 100 * j)));
    s.timelineMidiClips = std::map<std::string, std::vector<MIDIClip>>{{"trk-1", {clip}}};
    s.play();
    s.pollMidiClips();
    for (int b = 0; b < 4; ++b) renderBuffer(); // to 1024: all five started, the fifth on the first's lane
    for (int l = 0; l < 4; ++l) EXPECT_EQ(ff(116 + l), 1.0f) << "lane " << l;
    EXPECT_NEAR(ff(16) * 48000.0f, 293.0f, 1.0f) << "the newest note took the oldest lane";
    s.pollMidiClips();
    for (int b = 0; b < 4; ++b) renderBuffer(); // to 2048: every note ended at 2000
    EXPECT_FALSE(anyGateOpen()) << "a clip note is stuck";
    s.pollMidiClips();
    EXPECT_TRUE(s.midiPlaybackActiveNotes.empty());
    s.transportStop();
}
