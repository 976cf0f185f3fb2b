// The arrangement on the engine's project tracks: track creation, rename and reorder; clip move,
// duplicate, split and delete, each one undo step; templates; dropped files; save and reload.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "bridge/ZelvarEngine.h"
#include "bridge/files/PrintToTrack.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

using namespace zv;
using zv::test::waitFor;

namespace {

// Start samples of every clip, one list per track.
std::vector<std::vector<uint64_t>> starts(const EngineState& s)
{
    std::vector<std::vector<uint64_t>> out;
    for (const ArrangementTrack& t : s.arrangement.get()) {
        out.emplace_back();
        for (const ArrangementClip& c : t.clips) out.back().push_back(c.startSample);
    }
    return out;
}

// Two audio tracks; track 0 holds one clip of a second at 1 s.
void twoTracksOneClip(EngineState& s)
{
    s.addArrangementTrack("Take", std::nullopt, 0);
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    s.addArrangementClip(0, "/music/take.wav", 48000, 48000);
    s.clearUndoHistory();
}

} // namespace

TEST(Arrangement, TracksGetIdsNamesAndChannelsAndEachChangeIsOneStep)
{
    EngineState s;
    EXPECT_EQ(s.addArrangementTrack("Drums", ForthInstrument::drums, 9), 0);
    EXPECT_EQ(s.addArrangementTrack("Audio", std::nullopt, 0), 1);
    EXPECT_EQ(s.addArrangementTrack("Lead", ForthInstrument::synth, 1), 2);
    const auto& a = s.arrangement.get();
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].id, "trk-1");
    EXPECT_EQ(a[2].id, "trk-3");
    EXPECT_EQ(a[0].instrument, ForthInstrument::drums);
    EXPECT_EQ(a[0].midiChannel, 9);
    EXPECT_EQ(a[1].trackType, "audio");
    EXPECT_FALSE(a[1].instrument.has_value());
    EXPECT_FLOAT_EQ(a[1].volume, 0.8f);
    EXPECT_EQ(s.undoDepthCount(), 3u);

    EXPECT_TRUE(s.renameArrangementTrack(1, "Vocal"));
    EXPECT_FALSE(s.renameArrangementTrack(1, "")) << "an empty name is refused";
    EXPECT_FALSE(s.renameArrangementTrack(7, "x"));
    EXPECT_EQ(s.arrangement.get()[1].name, "Vocal");

    // Reorder: the moved track keeps its id and channel; a target past the end is the last row.
    EXPECT_TRUE(s.moveArrangementTrack(0, 99));
    std::vector<std::string> ids;
    for (const auto& t : s.arrangement.get()) ids.push_back(t.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"trk-2", "trk-3", "trk-1"}));
    EXPECT_EQ(s.arrangement.get()[2].midiChannel, 9);
    EXPECT_FALSE(s.moveArrangementTrack(2, 2)) << "a drop where it started changes nothing";

    // A new track after a reorder still gets an unused id.
    s.addArrangementTrack("More", std::nullopt, 0);
    EXPECT_EQ(s.arrangement.get().back().id, "trk-4");

    EXPECT_EQ(s.undoAction(), "Add Track More");
    EXPECT_EQ(s.undoAction(), "Move Track");
    EXPECT_EQ(s.arrangement.get()[0].id, "trk-1");
    EXPECT_EQ(s.undoAction(), "Rename Track");
    EXPECT_EQ(s.arrangement.get()[1].name, "Audio");
    s.redoAction();
    EXPECT_EQ(s.arrangement.get()[1].name, "Vocal");
}

TEST(Arrangement, TrackButtonsChangeTheModelAndUndo)
{
    EngineState s;
    twoTracksOneClip(s);
    struct Case {
        const char* what;
        std::function<bool()> act;
        std::function<bool(const ArrangementTrack&)> holds;
    };
    const Case cases[] = {
        {"mute", [&] { return s.setArrangementTrackMute(1, true); }, [](const auto& t) { return t.muted; }},
        {"solo", [&] { return s.setArrangementTrackSolo(1, true); }, [](const auto& t) { return t.soloed; }},
        {"record arm", [&] { return s.setArrangementTrackRecordArmed(1, true); },
         [](const auto& t) { return t.recordArmed; }},
        {"volume", [&] { return s.setArrangementTrackVolume(1, 0.25f, true); },
         [](const auto& t) { return t.volume == 0.25f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.act());
        EXPECT_TRUE(c.holds(s.arrangement.get()[1]));
        EXPECT_EQ(s.engine.get()->projectTracks[1].muted, s.arrangement.get()[1].muted);
        ASSERT_TRUE(s.undoAction());
        EXPECT_FALSE(c.holds(s.arrangement.get()[1]));
    }
    // A fader drag is one step however many changes it makes; values are clamped.
    s.setArrangementTrackVolume(0, 0.5f, true);
    s.setArrangementTrackVolume(0, 0.4f, false);
    s.setArrangementTrackVolume(0, 7.0f, false);
    EXPECT_FLOAT_EQ(s.arrangement.get()[0].volume, 1.0f);
    EXPECT_EQ(s.undoDepthCount(), 1u);
    s.undoAction();
    EXPECT_FLOAT_EQ(s.arrangement.get()[0].volume, 0.8f);
}

TEST(Arrangement, ClipEditsAreOneUndoStepEach)
{
    using Starts = std::vector<std::vector<uint64_t>>;
    struct Case {
        const char* what;
        std::function<bool(EngineState&)> act;
        Starts after;
    };
    const Case cases[] = {
        {"move in time", [](EngineState& s) { return s.moveArrangementClip(0, 0, 0, 96000, true).has_value(); },
         {{96000}, {}}},
        {"move to the next lane",
         [](EngineState& s) { return s.moveArrangementClip(0, 0, 1, 24000, true) == 0u; }, {{}, {24000}}},
        {"duplicate", [](EngineState& s) { return s.duplicateArrangementClip(0, 0) == 1u; }, {{48000, 96000}, {}}},
        {"split", [](EngineState& s) { return s.splitArrangementClip(0, 0, 60000); }, {{48000, 60000}, {}}},
        {"delete", [](EngineState& s) { return s.deleteArrangementClip(0, 0); }, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineState s;
        twoTracksOneClip(s);
        ASSERT_TRUE(c.act(s));
        EXPECT_EQ(starts(s), c.after);
        EXPECT_EQ(s.undoDepthCount(), 1u);
        s.undoAction();
        EXPECT_EQ(starts(s), (Starts{{48000}, {}}));
        s.redoAction();
        EXPECT_EQ(starts(s), c.after);
    }
}

// Start beats of the MIDI clips of every track row.
std::vector<std::vector<double>> midiStarts(const EngineState& s)
{
    std::vector<std::vector<double>> out;
    for (const ArrangementTrack& t : s.arrangement.get()) {
        out.emplace_back();
        const auto& all = s.timelineMidiClips.get();
        if (const auto it = all.find(t.id); it != all.end())
            for (const MIDIClip& c : it->second) out.back().push_back(c.startBeat);
    }
    return out;
}

TEST(Arrangement, MidiClipEditsAreOneUndoStepEach)
{
    using Starts = std::vector<std::vector<double>>;
    struct Case {
        const char* what;
        std::function<bool(EngineState&)> act;
        Starts after;
    };
    // Rows: 0 "Keys" (synth) holding a bar at beat 4, 1 "Take" (audio), 2 "Bass" (synth).
    const Case cases[] = {
        {"add", [](EngineState& s) { return s.addTimelineMidiClip(2, 8, 4) == 0u; }, {{4}, {}, {8}}},
        {"move in time", [](EngineState& s) { return s.moveTimelineMidiClip(0, 0, 0, 12, true) == 0u; },
         {{12}, {}, {}}},
        {"move to another lane", [](EngineState& s) { return s.moveTimelineMidiClip(0, 0, 2, 2, true) == 0u; },
         {{}, {}, {2}}},
        {"duplicate", [](EngineState& s) { return s.duplicateTimelineMidiClip(0, 0) == 1u; }, {{4, 8}, {}, {}}},
        {"delete", [](EngineState& s) { return s.deleteTimelineMidiClip(0, 0); }, {{}, {}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineState s;
        s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
        s.addArrangementTrack("Take", std::nullopt, 0);
        s.addArrangementTrack("Bass", ForthInstrument::synth, 1);
        ASSERT_EQ(s.addTimelineMidiClip(0, 4, 4), 0u);
        s.timelineMidiClips.modify([](auto& m) { m["trk-1"][0].notes.push_back({}); });
        s.clearUndoHistory();
        const auto before = s.timelineMidiClips.get();
        ASSERT_TRUE(c.act(s));
        EXPECT_EQ(midiStarts(s), c.after);
        EXPECT_EQ(s.undoDepthCount(), 1u);
        const auto after = s.timelineMidiClips.get();
        s.undoAction();
        EXPECT_EQ(s.timelineMidiClips.get(), before) << "undo restores the clips, notes and ids";
        s.redoAction();
        EXPECT_EQ(s.timelineMidiClips.get(), after);
    }
}

TEST(Arrangement, MidiClipEditsRefuseWhatIsNotThereAndDragsAreOneStep)
{
    EngineState s;
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    ASSERT_EQ(s.addTimelineMidiClip(0, 0, 4), 0u);
    EXPECT_FALSE(s.addTimelineMidiClip(3, 0, 4)) << "no such row";
    EXPECT_FALSE(s.addTimelineMidiClip(0, 0, 0)) << "an empty clip";
    EXPECT_FALSE(s.moveTimelineMidiClip(0, 5, 0, 1, true));
    EXPECT_FALSE(s.duplicateTimelineMidiClip(0, 5));
    EXPECT_FALSE(s.deleteTimelineMidiClip(1, 0));
    s.clearUndoHistory();

    // A drag: the first movement takes the step, the later ones follow it.
    for (double beat : {1.0, 2.0, 3.0}) ASSERT_TRUE(s.moveTimelineMidiClip(0, 0, 0, beat, beat == 1.0));
    EXPECT_EQ(s.undoDepthCount(), 1u);
    const uint32_t dup = s.duplicateTimelineMidiClip(0, 0).value();
    const auto& clips = s.timelineMidiClips.get().at("trk-1");
    EXPECT_NE(clips[dup].id, clips[0].id) << "a copy gets its own id";
    EXPECT_DOUBLE_EQ(clips[dup].startBeat, 7.0);

    // A track edit after a clip edit: undoing it keeps the clip edit.
    s.renameArrangementTrack(0, "Lead");
    s.undoAction();
    EXPECT_EQ(midiStarts(s), (std::vector<std::vector<double>>{{3, 7}}));
    s.undoAction();
    s.undoAction();
    EXPECT_EQ(midiStarts(s), (std::vector<std::vector<double>>{{0}}));
}

TEST(Arrangement, SplitKeepsTheSoundInPlaceAndRefusesTheEdges)
{
    EngineState s;
    twoTracksOneClip(s);
    EXPECT_FALSE(s.splitArrangementClip(0, 0, 48000)) << "at the start";
    EXPECT_FALSE(s.splitArrangementClip(0, 0, 96000)) << "at the end";
    EXPECT_FALSE(s.splitArrangementClip(0, 3, 60000)) << "no such clip";
    EXPECT_EQ(s.undoDepthCount(), 0u);
    ASSERT_TRUE(s.splitArrangementClip(0, 0, 60000));
    const auto& clips = s.arrangement.get()[0].clips;
    EXPECT_EQ(clips[0].endSample, 60000u);
    EXPECT_EQ(clips[0].offset, 0u);
    EXPECT_EQ(clips[1].endSample, 96000u);
    EXPECT_EQ(clips[1].offset, 12000u) << "the second half plays on from where the first stops";

    // A clip drag is one step: only its first movement takes a snapshot.
    s.clearUndoHistory();
    s.moveArrangementClip(0, 1, 0, 70000, true);
    s.moveArrangementClip(0, 1, 0, 80000, false);
    EXPECT_EQ(s.undoDepthCount(), 1u);
    s.undoAction();
    EXPECT_EQ(s.arrangement.get()[0].clips[1].startSample, 60000u);
}

TEST(Arrangement, TemplatesBuildTheirTracks)
{
    struct Case {
        ProjectTemplate t;
        std::vector<std::pair<std::string, int>> tracks;
    };
    const Case cases[] = {
        {ProjectTemplate::empty, {}},
        {ProjectTemplate::band, {{"Drums", 9}, {"Synth", 0}, {"Arpeggiator", 1}}},
        {ProjectTemplate::electronic, {{"Synth", 0}, {"Drums", 9}}},
        {ProjectTemplate::solo, {{"Synth", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(projecttemplate::rawValue(c.t));
        EngineState s;
        twoTracksOneClip(s);
        s.applyArrangementTemplate(c.t);
        std::vector<std::pair<std::string, int>> got;
        for (const auto& t : s.arrangement.get()) got.emplace_back(t.name, t.midiChannel);
        EXPECT_EQ(got, c.tracks);
        s.undoAction();
        EXPECT_EQ(s.arrangement.get().size(), 2u) << "a template is one step";
    }
}

TEST(Arrangement, ADroppedFilePlacesAClipOfItsLengthAndAFailedOneNothing)
{
    test::TempHome home;
    EngineState s;
    twoTracksOneClip(s);
    // The length comes from the file's header, in timeline (48 kHz) frames.
    std::vector<float> samples(24000 * 2, 0.25f);
    const std::string kick = (home.path() + "/kick.wav").toStdString();
    ASSERT_TRUE(PrintToTrack::writeCaptureToWAV(kick, samples.data(), int64_t(samples.size()), 48000, 2));
    std::vector<float> mono(44100, 0.25f);
    const std::string pad = (home.path() + "/pad.wav").toStdString();
    ASSERT_TRUE(PrintToTrack::writeCaptureToWAV(pad, mono.data(), int64_t(mono.size()), 44100, 1));
    const std::string text = (home.path() + "/notes.wav").toStdString();
    std::ofstream(text) << "not audio at all";

    struct Row {
        std::string path;
        uint64_t at;
        std::string error;
        uint64_t length;
    } rows[] = {
        {kick, 4800, "", 24000},
        {pad, 96000, "", 48000},
        {home.path().toStdString() + "/missing.wav", 0, "\"missing.wav\" is missing", 0},
        {text, 0, "\"notes.wav\" cannot be read", 0},
    };
    size_t clips = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        std::optional<std::string> error;
        s.dropAudioFile(1, r.path, r.at, [&](const std::string& e) { error = e; });
        ASSERT_TRUE(error.has_value()) << "said at once";
        EXPECT_EQ(*error, r.error);
        if (!r.error.empty()) {
            EXPECT_EQ(s.arrangement.get()[1].clips.size(), clips) << "no placeholder clip";
            continue;
        }
        ASSERT_EQ(s.arrangement.get()[1].clips.size(), ++clips);
        const ArrangementClip& c = s.arrangement.get()[1].clips.back();
        EXPECT_EQ(c.startSample, r.at);
        EXPECT_EQ(c.lengthSamples(), r.length);
    }
    EXPECT_EQ(s.arrangement.get()[1].clips[0].name(), "kick");
    // The dropped file is the waveform editor's file too.
    ASSERT_TRUE(waitFor([&] { return s.loadedFileName.get() == std::optional<std::string>("pad.wav"); }));
}

TEST(Arrangement, ASavedAndReloadedProjectShowsTheSameArrangement)
{
    test::TempHome home;
    QTemporaryDir dir;
    const std::string path = dir.filePath("song.zvproj").toStdString();
    std::vector<ArrangementTrack> saved;
    {
        EngineState s;
        twoTracksOneClip(s);
        s.splitArrangementClip(0, 0, 60000);
        s.moveArrangementClip(0, 1, 1, 200000, true);
        s.setArrangementTrackMute(0, true);
        MIDIClip clip = MIDIClip::empty(4, 8, 0);
        s.timelineMidiClips = {{s.arrangement.get()[1].id, {clip}}};
        ASSERT_TRUE(s.saveProject(path));
        saved = s.arrangement.get();
        // A second save keeps the ids that key the MIDI clips.
        ASSERT_TRUE(s.saveProject(path));
    }
    EngineState r;
    ASSERT_TRUE(r.loadProject(path));
    EXPECT_EQ(r.arrangement.get(), saved);
    ASSERT_TRUE(r.timelineMidiClips.get().contains(saved[1].id));
    EXPECT_EQ(r.timelineMidiClips.get().at(saved[1].id).size(), 1u);
}
