// Project save and load through the engine state: a full round trip, what a newer document keeps,
// refused documents that change nothing, and interrupted saves.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

#include <sys/resource.h>

#include "bridge/ZelvarEngine.h"
#include "ProjectFixtures.h"
#include "bridge/AudioGraphState.h"
#include "state/EngineState.h"
#include "state/project/ProjectFile.h"
#include "support/TempHome.h"

using zv::EngineState;
using namespace zv;

namespace {

std::string pathIn(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(name).toStdString();
}

void writeText(const std::string& path, const std::string& text)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

// Fills every part of the state a project carries.
void fillState(EngineState& s)
{
    auto& e = *s.engine.get();
    e.addTrack(0);
    e.addTrack(1);
    e.projectTracks[0].clips.push_back({"/music/take 1.wav", 480, 96000});
    e.projectTracks[0].volume = 0.5f;
    e.projectTracks[1].pan = -0.5f;
    e.projectTracks[1].soloed = true;
    e.addAutomationPoint(0, "gain", 0, 0.25f);
    e.addAutomationPoint(0, "gain", 48000, 1.0f);
    e.setAutomationCurve(0, "gain", 0, "step", 0, 0);
    s.setProjectBPM(97);
    s.tempoPoints = {TempoPoint{QUuid::createUuid(), 0, 97}, TempoPoint{QUuid::createUuid(), 16, 128}};
    s.modRoutes = {{2.0f, 0.5f, 1, 7, 0.25f, "LFO 1", "Cutoff"}};
    s.activePanel = "mixer";
    s.metronomeEnabled = true;
    MIDIClip clip;
    clip.id = "C1";
    clip.name = "MIDI 1";
    clip.startBeat = 4;
    clip.durationBeats = 8;
    clip.colorIndex = 3;
    clip.notes = {{60, 100, 0, 24000}, {64, 90, 12000, 6000}};
    s.timelineMidiClips = {{"1", {clip}}}; // keyed by the second track
    s.timelineMarkers = {TimelineMarker{QUuid::createUuid(), "Verse", 48000, "#FF8800"}};
    s.timelineRegions = {TimelineRegion{QUuid::createUuid(), "Chorus", 96000, 192000, std::nullopt}};
    MixerSnapshot snap;
    snap.name = "A";
    snap.date = QDateTime::fromString("2024-05-01T12:00:00.250Z", Qt::ISODateWithMs);
    snap.trackStates = {{0, {0.5f, 0.1f, false}}, {1, {0.75f, -0.2f, true}}};
    snap.effectParams = {{0.1f, 0.2f}, {}};
    snap.masterGain = 0.9f;
    s.snapshots = {snap};
    PerformanceMacro macro;
    macro.name = "Filter";
    macro.value = 0.4f;
    macro.targets = {MacroTarget{QUuid::createUuid(), 1, 3, 0.2f, 0.8f}};
    s.macros = {macro};
    s.drumPatternMasks = {0x0101, 0x8000, 0x0003};
    s.drumPatternLength = 16;
    {
        std::lock_guard lock(e.midiLock);
        e.ccToParamMap = {{7, 112}, {74, 3}};
    }
    s.vuzuVedaPoints = {VuzuVedaPoint{QUuid::createUuid(), 0.5f, 1.5f, 1, 1, 1}};
}

} // namespace

TEST(ProjectSaveState, RoundTripRestoresEverything)
{
    test::TempHome home;
    QTemporaryDir dir;
    const std::string path = pathIn(dir, "song.zelvar");
    EngineState a;
    fillState(a);
    ASSERT_TRUE(a.saveProject(path));

    EngineState b;
    ASSERT_TRUE(b.loadProject(path));
    const auto& ta = a.engine->projectTracks;
    const auto& tb = b.engine->projectTracks;
    ASSERT_EQ(tb.size(), ta.size());
    for (size_t i = 0; i < ta.size(); ++i) {
        EXPECT_EQ(tb[i].name, ta[i].name);
        EXPECT_EQ(tb[i].volume, ta[i].volume);
        EXPECT_EQ(tb[i].pan, ta[i].pan);
        EXPECT_EQ(tb[i].soloed, ta[i].soloed);
        EXPECT_EQ(b.engine->getAutomationJSON(uint32_t(i), "gain"), a.engine->getAutomationJSON(uint32_t(i), "gain"));
        ASSERT_EQ(tb[i].clips.size(), ta[i].clips.size());
        for (size_t j = 0; j < ta[i].clips.size(); ++j) EXPECT_EQ(tb[i].clips[j].endSample, ta[i].clips[j].endSample);
    }
    EXPECT_EQ(b.projectBPM, 97.0);
    ASSERT_EQ(b.tempoPoints.get().size(), 2u);
    EXPECT_EQ(b.tempoPoints.get()[1].bpm, 128);
    EXPECT_EQ(b.modRoutes, a.modRoutes);
    EXPECT_EQ(b.activePanel.get(), "mixer");
    EXPECT_TRUE(b.metronomeEnabled);
    EXPECT_EQ(b.timelineMarkers.get(), a.timelineMarkers.get());
    EXPECT_EQ(b.timelineRegions.get(), a.timelineRegions.get());
    EXPECT_EQ(b.snapshots.get(), a.snapshots.get());
    EXPECT_EQ(b.macros.get(), a.macros.get());
    EXPECT_EQ(b.drumPatternMasks, a.drumPatternMasks);
    EXPECT_EQ(b.engine->ccToParamMap, a.engine->ccToParamMap);
    ASSERT_EQ(b.vuzuVedaPoints.get().size(), 1u);
    EXPECT_EQ(b.vuzuVedaPoints.get()[0].amplitudeScale, 1.5f);
    // The clip travels with its track; once loaded it is keyed by that track's stored id.
    const auto& midi = b.timelineMidiClips.get();
    ASSERT_EQ(midi.size(), 1u);
    const auto& clips = midi.begin()->second;
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].id, "C1");
    EXPECT_EQ(clips[0].notes[1].startSample, 12000u);
    EXPECT_EQ(clips[0].colorIndex, 3);

    // Saved again, the document is the same apart from its time stamp.
    const std::string again = pathIn(dir, "again.zelvar");
    ASSERT_TRUE(b.saveProject(again));
    auto first = project::ProjectFile::load(path);
    auto second = project::ProjectFile::load(again);
    ASSERT_TRUE(first && second);
    second->modified = first->modified;
    second->created = first->created;
    for (size_t i = 0; i < first->tracks.size(); ++i) {
        second->tracks[i].id = first->tracks[i].id;
        for (size_t j = 0; j < first->tracks[i].clips.size(); ++j)
            second->tracks[i].clips[j].id = first->tracks[i].clips[j].id;
    }
    EXPECT_EQ(*second, *first);
    // getProjectJSON gives the same tracks as the file of the same moment.
    auto fromText = project::ProjectFile::fromJSON(*b.getProjectJSON());
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->tracks.size(), second->tracks.size());
    EXPECT_EQ(fromText->tracks[0].automation, second->tracks[0].automation);
}

TEST(ProjectSaveState, NewerDocumentKeepsWhatTheStateDoesNotOwn)
{
    test::TempHome home;
    QTemporaryDir dir;
    project::ProjectFile doc = test::fullProject();
    doc.activeInstrument.reset();
    doc.unknownKeys = nlohmann::json{{"future_section", {{"x", 1}}}};
    doc.tracks[0].unknownKeys = nlohmann::json{{"lane_color", "#123456"}};
    const std::string path = pathIn(dir, "newer.zelvar");
    ASSERT_TRUE(doc.save(path));

    EngineState s;
    ASSERT_TRUE(s.loadProject(path));
    s.engine->addAutomationPoint(0, "gain", 5, 0.5f); // an edit, so the save really rebuilds
    const std::string out = pathIn(dir, "out.zelvar");
    ASSERT_TRUE(s.saveProject(out));
    auto back = project::ProjectFile::load(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->unknownKeys["future_section"], doc.unknownKeys["future_section"]);
    EXPECT_EQ(back->name, doc.name);
    EXPECT_EQ(back->timeSignature, doc.timeSignature);
    EXPECT_EQ(back->master, doc.master);
    EXPECT_EQ(back->markers, doc.markers);
    const auto& t = back->tracks[0];
    EXPECT_EQ(t.id, doc.tracks[0].id);
    EXPECT_EQ(t.unknownKeys, doc.tracks[0].unknownKeys);
    EXPECT_EQ(t.effects, doc.tracks[0].effects);
    EXPECT_EQ(t.morphKeyframes, doc.tracks[0].morphKeyframes);
    EXPECT_EQ(t.instrumentParams, doc.tracks[0].instrumentParams);
    EXPECT_EQ(t.midiNotes, doc.tracks[0].midiNotes);
    EXPECT_EQ(t.clips, doc.tracks[0].clips);
    EXPECT_EQ(t.midiClips, doc.tracks[0].midiClips);
    EXPECT_EQ(back->drumPatterns->patterns[0].steps, doc.drumPatterns->patterns[0].steps)
        << "stored velocities survive";
    EXPECT_EQ(back->drumPatterns->patterns.size(), 2u);
}

TEST(ProjectSaveState, BrokenDocumentsChangeNothing)
{
    test::TempHome home;
    QTemporaryDir dir;
    EngineState s;
    fillState(s);
    const std::string good = pathIn(dir, "good.zelvar");
    ASSERT_TRUE(s.saveProject(good));
    const std::string base = test::readFileBytes(QString::fromStdString(good));
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += '[';
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = base;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    struct Case { const char* name; std::string text; };
    const Case cases[] = {
        {"not JSON", "this is not a project"},
        {"truncated", base.substr(0, base.size() / 2)},
        {"empty", ""},
        {"wrong type", replaced("\"tempo\": 97", "\"tempo\": \"fast\"")},
        {"missing key", replaced("\"tracks\":", "\"trucks\":")},
        {"huge number", replaced("\"sample_rate\": 48000", "\"sample_rate\": 1e400")},
        {"negative sample", replaced("\"end_sample\": 96000", "\"end_sample\": -1")},
        {"deep nesting", deep},
    };
    std::vector<std::string> console;
    s.forthConsoleLog = [&](const std::string& line) { console.push_back(line); };
    s.setProjectBPM(111);
    for (const Case& c : cases) {
        const std::string path = pathIn(dir, "broken.zelvar");
        writeText(path, c.text);
        console.clear();
        EXPECT_FALSE(s.loadProject(path)) << c.name;
        EXPECT_EQ(console, std::vector<std::string>{"[Project] Load failed: " + path}) << c.name;
        EXPECT_EQ(s.projectBPM, 111.0) << c.name;
        EXPECT_EQ(s.engine->projectTrackCount(), 2u) << c.name;
        EXPECT_EQ(s.timelineMarkers.get().size(), 1u) << c.name;
        EXPECT_EQ(test::readFileBytes(QString::fromStdString(path)), c.text) << "never rewritten: " << c.name;
    }
    EXPECT_FALSE(s.loadProject(pathIn(dir, "missing.zelvar")));
    EXPECT_EQ(s.engine->projectTrackCount(), 2u);
}

TEST(ProjectSaveState, InterruptedSaveKeepsThePreviousFile)
{
    test::TempHome home;
    QTemporaryDir dir;
    EngineState s;
    fillState(s);
    const std::string path = pathIn(dir, "song.zelvar");
    ASSERT_TRUE(s.saveProject(path));
    const std::string before = test::readFileBytes(QString::fromStdString(path));
    for (int i = 0; i < 40; ++i) s.engine->addTrack(0); // the next text is longer
    std::vector<std::string> console;
    s.forthConsoleLog = [&](const std::string& line) { console.push_back(line); };
    for (rlim_t cap : {rlim_t(0), rlim_t(1), rlim_t(before.size() / 2), rlim_t(before.size())}) {
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        auto old = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = cap;
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok = s.saveProject(path);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old);
        EXPECT_FALSE(ok) << cap;
        EXPECT_EQ(test::readFileBytes(QString::fromStdString(path)), before) << cap;
    }
    EXPECT_EQ(console.back(), "[Project] Save failed: " + path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left";
}

TEST(ProjectSaveState, SampleRateAndOptionalKeys)
{
    test::TempHome home;
    EngineState s;
    struct Case { uint32_t loaded; uint32_t written; };
    for (const Case c : {Case{0, 48000}, Case{96000, 96000}, Case{44100, 48000}}) {
        s.loadedSampleRate = c.loaded;
        auto doc = project::ProjectFile::fromJSON(*s.getProjectJSON());
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->sampleRate, c.written);
    }
    const std::string text = *s.getProjectJSON();
    EXPECT_EQ(text.find("mod_routes"), std::string::npos);
    EXPECT_EQ(text.find("tempo_points"), std::string::npos);

    // An empty tempo list loads like none; an absent metronome flag keeps the current one.
    QTemporaryDir dir;
    project::ProjectFile doc = project::ProjectFile::empty(std::nullopt, 48000);
    doc.tempoPoints = std::vector<project::TempoPointCodable>{};
    const std::string path = pathIn(dir, "p.zelvar");
    ASSERT_TRUE(doc.save(path));
    s.tempoPoints = {TempoPoint{}};
    s.metronomeEnabled = true;
    ASSERT_TRUE(s.loadProject(path));
    EXPECT_TRUE(s.tempoPoints.get().empty());
    EXPECT_TRUE(s.metronomeEnabled);
}

TEST(ProjectSaveState, UndoneTrackVolumeIsHeardAgain)
{
    test::TempHome home;
    EngineState s;
    auto graph = std::make_shared<AudioGraphState>();
    graph->finalize(4);
    s.engine->graphState = graph;
    s.engine->addTrack(0);
    s.engine->setTrackGain(0, 0.5f);
    s.engine->addTrack(0); // the snapshot holds track 0 at 0.5
    s.engine->setTrackGain(0, 0.9f);
    EXPECT_FLOAT_EQ(graph->nodeEntry(graph->liveNodeEntries.load(), 0)->gain, 0.9f);
    s.engine->undoAction();
    EXPECT_EQ(s.engine->projectTracks[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(graph->nodeEntry(graph->liveNodeEntries.load(), 0)->gain, 0.5f);
    s.engine->graphState.reset();
}

TEST(ProjectSaveState, TrackMuteToggleFlipsTheListedTrack)
{
    test::TempHome home;
    EngineState s;
    s.engine->addTrack(0);
    TrackState listed;
    listed.index = 0;
    s.tracks = {listed};
    s.toggleTrackMute(0);
    EXPECT_TRUE(s.engine->projectTracks[0].muted);
    s.toggleTrackMute(0);
    EXPECT_FALSE(s.engine->projectTracks[0].muted);
    s.toggleTrackMute(3); // not listed: nothing happens
    EXPECT_FALSE(s.engine->projectTracks[0].muted);
    EXPECT_EQ(s.undoDepthCount(), 1u) << "mute is not an undo step";
}
