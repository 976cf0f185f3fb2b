// EngineState features against a real engine model: tempo map and monitor figures, transport,
// loop and punch, bend curves, markers and regions, snapshots and macros.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <cmath>

#include "bridge/ZelvarEngine.h"
#include "support/FeatureDoubles.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "platform/Paths.h"
#include "state/EngineMonitor.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

using namespace zv;

namespace {

// A state whose engine has a published callback state (headless, no device).
struct Started {
    test::TempHome home;
    EngineState s;
    Started() { started = s.engine->startHeadless(); }
    AudioCallbackState& cb() { return *s.engine->callbackState; }
    float param(int64_t slot, int64_t index)
    {
        return rt::load(cb().vcpuInstrumentStates[static_cast<std::size_t>(slot)]->params, index);
    }
    bool started = false;
};

} // namespace

// ----------------------------------------------------------------------------------------------
// Tempo map

TEST(TempoMap, SetProjectBPMLimitsAndPushes)
{
    test::TempHome home;
    EngineState s;
    struct Row {
        double in, out;
    } rows[] = {{10, 20}, {400, 300}, {std::nan(""), 300}, {INFINITY, 300}, {-INFINITY, 20}, {97.5, 97.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        s.setProjectBPM(r.in);
        EXPECT_EQ(s.projectBPM, r.out);
        EXPECT_EQ(s.engine->tempo(), static_cast<float>(r.out));
    }
    // Instruments that run on a tempo receive it through their parameter routing (the selected
    // slot while no program runs).
    ASSERT_TRUE(s.engine->startHeadless());
    float* params = s.engine->callbackState->vcpuInstrumentStates[0]->params;
    auto slotWrites = [&] { return std::vector<std::pair<int64_t, float>>{{0, params[0]}, {5, params[5]}}; };
    s.forthInstrument = ForthInstrument::drums;
    s.setProjectBPM(100);
    EXPECT_EQ(slotWrites(), (std::vector<std::pair<int64_t, float>>{{0, 100}, {5, 0}}));
    s.forthInstrument = ForthInstrument::chordArp;
    s.arpRateMultiplier = 2;
    s.setProjectBPM(90);
    s.forthInstrument = ForthInstrument::metronome;
    s.setProjectBPM(80);
    s.forthInstrument = ForthInstrument::fiber;
    s.setProjectBPM(70);
    EXPECT_EQ(slotWrites(), (std::vector<std::pair<int64_t, float>>{{0, 80}, {5, 180}}));
    EXPECT_EQ(s.arpBaseBPM, 90.0f);
}

TEST(TempoMap, InterpolatesBetweenPointsAndHoldsOutside)
{
    test::TempHome home;
    EngineState s;
    EXPECT_EQ(s.tempoAtBeat(3), 120.0); // no map: the project tempo
    ASSERT_TRUE(s.addTempoChange(8, 140));
    ASSERT_TRUE(s.addTempoChange(0, 100));
    struct Row {
        double beat, bpm;
    } rows[] = {{4, 120}, {-1, 100}, {20, 140}, {8, 140}, {0, 100}, {2, 110}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.beat);
        EXPECT_DOUBLE_EQ(s.tempoAtBeat(r.beat), r.bpm);
    }
    EXPECT_EQ(s.tempoAtBeat(std::nan("")), s.projectBPM);
    EXPECT_EQ(s.tempoPoints.get().front().beat, 0.0); // kept sorted
}

TEST(TempoMap, AddReplaceRemoveAndRefuse)
{
    test::TempHome home;
    EngineState s;
    s.setProjectBPM(120);
    ASSERT_TRUE(s.addTempoChange(4, 500));
    EXPECT_EQ(s.tempoPoints.get().at(0).bpm, 300.0);
    EXPECT_EQ(s.projectBPM, 300.0);
    EXPECT_EQ(s.engine->tempo(), 120.0f); // not pushed until the next setProjectBPM

    ASSERT_TRUE(s.addTempoChange(4.0005, 90)); // replaces the point at 4
    ASSERT_EQ(s.tempoPoints.get().size(), 1u);
    EXPECT_EQ(s.tempoPoints.get()[0].bpm, 90.0);
    ASSERT_TRUE(s.addTempoChange(4.002, 95)); // far enough: both kept
    EXPECT_EQ(s.tempoPoints.get().size(), 2u);

    // Non-finite input is refused and changes nothing.
    EXPECT_FALSE(s.addTempoChange(std::nan(""), 100));
    EXPECT_FALSE(s.addTempoChange(2, INFINITY));
    EXPECT_FALSE(s.addTempoChange(-INFINITY, 100));
    EXPECT_EQ(s.tempoPoints.get().size(), 2u);

    s.removeTempoChange(4.0);
    ASSERT_EQ(s.tempoPoints.get().size(), 1u);
    EXPECT_EQ(s.projectBPM, 95.0);
    s.removeTempoChange(4.002);
    EXPECT_TRUE(s.tempoPoints.get().empty());
    EXPECT_EQ(s.projectBPM, 95.0); // the last removal keeps the tempo
}

TEST(TempoMap, FollowsTheMapWhilePlaying)
{
    test::TempHome home;
    EngineState s;
    s.addTempoChange(0, 100);
    s.addTempoChange(8, 140);
    s.setProjectBPM(100);
    // 4 beats at 100 bpm = 2.4 s = 115200 samples; the map says 120 there.
    s.positionSamples = 115200;
    s.followTempoMap();
    EXPECT_DOUBLE_EQ(s.projectBPM, 120.0);
    EXPECT_EQ(s.engine->tempo(), 120.0f);
}

TEST(TempoMap, FollowsOnlyADifferenceAboveOneHundredthOfABeatPerMinute)
{
    test::TempHome home;
    EngineState s;
    // The map holds one tempo (the target) and the project runs at another; the playhead is
    // at beat 0. A difference of 0.01 as written is no change, whatever its binary rounding.
    struct Row {
        double bpm, target;
        bool follows;
    } rows[] = {{120, 120.01, false}, {120, 119.99, false}, {100, 100.01, false}, {20, 20.01, false},
                {60, 60.01, false},   {128, 127.99, false}, {299.99, 300, false}, {120, 120, false},
                {120, 120.011, true}, {120, 119.989, true}, {128, 128.02, true},  {20, 300, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.bpm) + " -> " + std::to_string(r.target));
        s.tempoPoints = std::vector<TempoPoint>{};
        ASSERT_TRUE(s.addTempoChange(0, r.target));
        s.setProjectBPM(r.bpm);
        s.positionSamples = 0;
        s.followTempoMap();
        EXPECT_EQ(s.projectBPM, r.follows ? r.target : r.bpm);
        EXPECT_EQ(s.engine->tempo(), static_cast<float>(s.projectBPM.get()));
    }
}

// ----------------------------------------------------------------------------------------------
// Engine monitor

TEST(EngineMonitor, TextAndDecoding)
{
    const std::string text = monitorJSON(1333333, 256, 48000);
    EXPECT_EQ(text.rfind("{\"cpu_usage_percent\":", 0), 0u);
    EXPECT_NE(text.find(",\"last_callback_duration_ns\":1333333,\"xrun_count\":0,\"buffer_size\":256,\"sample_rate\":48000}"),
              std::string::npos);
    const auto f = EngineState::decodeMonitorJSON(text);
    EXPECT_NEAR(f.cpuUsagePercent, 25.0f, 0.01f);
    EXPECT_EQ(monitorJSON(5, 0, 0).rfind("{\"cpu_usage_percent\":0.0,", 0), 0u);
    EXPECT_EQ(shortestFloat(12.5f), "12.5");
    EXPECT_EQ(std::stof(shortestFloat(0.1f)), 0.1f);

    EXPECT_FLOAT_EQ(EngineState::decodeMonitorJSON(monitorJSON(2500000, 256, 48000)).callbackDurationMs, 2.5f);
    const auto extra = EngineState::decodeMonitorJSON(
        R"({"cpu_usage_percent":"high","xrun_count":3,"drain_commands_ns":10,"graph_process_ns":20,"metering_ns":30})");
    EXPECT_EQ(extra.cpuUsagePercent, 0.0f); // non-numeric gives 0
    EXPECT_EQ(extra.xrunCount, 3u);
    EXPECT_EQ(extra.drainNs, 10u);
    EXPECT_EQ(extra.graphNs, 20u);
    EXPECT_EQ(extra.meteringNs, 30u);
    for (const char* bad : {"", "{", "[1,2]", "42", "null"}) {
        const auto z = EngineState::decodeMonitorJSON(bad);
        EXPECT_EQ(z.cpuUsagePercent, 0.0f);
        EXPECT_EQ(z.xrunCount, 0u);
    }
}

TEST(EngineMonitor, WritesTheFileAtomicallyOnlyWithACallbackState)
{
    Started t;
    EngineState& s = t.s;
    s.cpuUsagePercent = 9.0f;
    {
        EngineState idle;
        EXPECT_FALSE(idle.readEngineMonitor());
        EXPECT_FALSE(QFile::exists(EngineState::monitorJsonPath()));
    }
    ASSERT_TRUE(t.started);
    t.cb().lastCallbackDurationNs = 2500000;
    const auto figures = s.readEngineMonitor();
    ASSERT_TRUE(figures);
    EXPECT_FLOAT_EQ(figures->callbackDurationMs, 2.5f);
    EXPECT_FLOAT_EQ(s.cpuUsagePercent, 9.0f) << "the poll publishes them, with its other copies";
    s.publishMonitorFigures(*figures);
    EXPECT_FLOAT_EQ(s.callbackDurationMs, 2.5f);
    EXPECT_TRUE(EngineState::monitorJsonPath().startsWith(paths::home() + "/DAW/.metrics/"));
    QFile file(EngineState::monitorJsonPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), *engineMonitorJSON(*s.engine.get()));
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(EngineState::metricsFolder()).entryList(QDir::Files).size(), 1);
}

// ----------------------------------------------------------------------------------------------
// Transport

TEST(Transport, PlayPauseStopAndSeek)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    test::Trace clips;
    s.features().midiClips.install(std::make_shared<test::TracingMidiClips>(clips));
    auto midiResets = [&] { return std::count(clips.begin(), clips.end(), "resetPlayback"); };
    // Pausing releases every note: seen as the arpeggiator letting go of its held notes.
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::arp);
    s.arpHeldNotes = {60, 64};

    s.togglePlayback();
    EXPECT_TRUE(t.cb().running);
    t.cb().position = 5000;
    s.isPlaying = true; // mirrored by the poll loop
    s.togglePlayback();
    EXPECT_FALSE(t.cb().running);
    EXPECT_EQ(t.cb().position, 5000u); // pause keeps the position
    EXPECT_TRUE(s.arpHeldNotes.empty());
    EXPECT_EQ(midiResets(), 1);

    s.seek(777);
    EXPECT_EQ(t.cb().position, 777u);
    EXPECT_EQ(s.positionSamples, 0u); // catches up on the next poll

    s.isPlaying = false;
    s.play();
    s.transportStop();
    EXPECT_FALSE(t.cb().running);
    EXPECT_EQ(t.cb().position, 0u);
    EXPECT_EQ(midiResets(), 2);

    s.setMasterGain(2.5f);
    EXPECT_EQ(t.cb().masterGain, 2.5f); // unclamped
    EXPECT_EQ(s.masterGain, 2.5f);
    s.setMasterGain(std::nanf(""));
    EXPECT_EQ(t.cb().masterGain, 2.5f); // not a number: ignored
}

TEST(Transport, PlayMovesThePlayheadIntoTheZoomWindow)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.loadedDuration = 10.0;
    s.loadedSampleRate = 48000;
    const uint64_t total = 480000;
    struct Row {
        float zoom, scroll;
        uint64_t playhead;
        std::optional<uint64_t> seekTo;
    } rows[] = {
        {4, 1, total / 10, total / 4},            // outside: to the window start
        {4, 1, total * 3 / 10, std::nullopt},     // inside
        {1, 0.5f, total * 9 / 10, std::nullopt},  // zoom 1 never seeks
        {4, -2, total / 10, 0u},                  // window before the file: from its start
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.zoom << " " << r.scroll << " " << r.playhead);
        s.pause();
        s.isPlaying = false;
        s.zoom = r.zoom;
        s.scrollOffset = r.scroll;
        s.positionSamples = r.playhead;
        t.cb().position = 123;
        s.togglePlayback();
        EXPECT_TRUE(t.cb().running);
        EXPECT_EQ(t.cb().position.load(), r.seekTo.value_or(123));
    }
    // With no file loaded there is nothing to seek in.
    s.pause();
    s.loadedDuration = 0;
    s.zoom = 4;
    t.cb().position = 99;
    s.togglePlayback();
    EXPECT_EQ(t.cb().position, 99u);
}

TEST(Transport, StopStoresTheRecordedClipAndKeepsTheInstrument)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    s.forthInstrument = ForthInstrument::synth;
    s.riroDurevVoiceNotes = std::vector<uint8_t>{60, 64, 67, 71, 72, 74};
    s.riroDurevAgeCounter = 9;
    s.universalVoices.modify([](auto& v) { v[2].active = true; });
    s.arcadePlaying = true;
    auto& slot = *t.cb().vcpuInstrumentStates[0];
    slot.active = true;
    rt::store(slot.params, 3, 0.75f);
    s.midiRecordingActive = true;
    s.midiRecordingTrackId = "track-7";
    test::Trace clips;
    auto recorder = std::make_shared<test::TracingMidiClips>(clips);
    recorder->recorded = [&]() -> std::optional<MIDIClip> {
        s.midiRecordingActive = false;
        MIDIClip c;
        c.id = "clip-1";
        return c;
    };
    s.features().midiClips.install(recorder);
    s.transportStop();
    ASSERT_EQ(s.timelineMidiClips.get().count("track-7"), 1u);
    ASSERT_EQ(s.timelineMidiClips.get().at("track-7").size(), 1u);
    EXPECT_EQ(s.timelineMidiClips.get().at("track-7")[0].id, "clip-1");

    EXPECT_EQ(s.riroDurevVoiceNotes, (std::vector<uint8_t>{0, 0, 0, 0, 72, 74})); // four entries
    EXPECT_EQ(s.riroDurevAgeCounter, 0);
    EXPECT_FALSE(s.universalVoices.get()[2].active);
    EXPECT_FALSE(s.arcadePlaying);
    // The instrument stays selected with its parameters, so the next key is heard.
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::synth);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::synth);
    EXPECT_TRUE(slot.active);
    EXPECT_EQ(t.param(0, 3), 0.75f);
}

TEST(Transport, StopWithoutACallbackStateChangesNoInstrumentState)
{
    test::TempHome home;
    EngineState s;
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::fiber);
    s.fiberAgeCounter = 5;
    s.arcadePlaying = true;
    s.fiberVoiceNotes = std::vector<uint8_t>{60, 0, 0, 0};
    s.transportStop();
    EXPECT_EQ(s.fiberAgeCounter, 5);
    EXPECT_TRUE(s.arcadePlaying);
    EXPECT_EQ(s.fiberVoiceNotes.get()[0], 60) << "no note released";
}

TEST(Transport, LoopPlaybackWrapsAtTheLoopEndInTheRenderCallback)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.setLoopPoints(48000, 96000);
    s.seek(90000);
    s.play();
    std::vector<float> out(2 * 1024);
    auto render = [&](uint32_t frames) { hostAudioCallback(nullptr, out.data(), frames, 0); };
    for (int i = 0; i < 5; ++i) render(1024); // 90000 + 5120: not there yet
    EXPECT_EQ(t.cb().position, 95120u);
    render(1024); // 880 frames to the end, then 144 from the loop start
    EXPECT_EQ(t.cb().position, 48144u);
    s.toggleLoop(); // off: plays on past the end
    s.seek(95500);
    render(1024);
    EXPECT_EQ(t.cb().position, 96524u);
}

// ----------------------------------------------------------------------------------------------
// Loop and punch

TEST(LoopAndPunch, LoopRangeAndToggle)
{
    test::TempHome home;
    EngineState s;
    s.setLoopPoints(0, 0);
    EXPECT_FALSE(s.loopEnabled);
    s.setLoopPoints(0, 48000);
    EXPECT_TRUE(s.loopEnabled);

    s.setLoopPoints(96000, 48000); // inverted: stored and switched on
    EXPECT_TRUE(s.loopEnabled);
    EXPECT_EQ(s.engine->loopStart(), 96000u);
    s.toggleLoop();
    EXPECT_FALSE(s.loopEnabled);
    s.toggleLoop(); // an inverted range cannot be switched on
    EXPECT_FALSE(s.loopEnabled);

    s.loopStart = 48000;
    s.loopEnd = 96000;
    s.toggleLoop();
    EXPECT_TRUE(s.loopEnabled);
    EXPECT_EQ(s.engine->loopStart(), 48000u);
    EXPECT_EQ(s.engine->loopEnd(), 96000u);
    s.toggleLoop();
    EXPECT_FALSE(s.loopEnabled);
    EXPECT_EQ(s.engine->loopStart(), 0u);
    EXPECT_EQ(s.engine->loopEnd(), 0u);
    EXPECT_EQ(s.loopStart, 48000u); // the published range stays
    EXPECT_EQ(s.loopEnd, 96000u);
}

TEST(LoopAndPunch, PunchPointsAndArming)
{
    test::TempHome home;
    EngineState s;
    s.positionSamples = 12345;
    s.setPunchInHere();
    EXPECT_EQ(s.punchInSamples(), 12345u);
    struct Row {
        uint64_t in, out;
        bool enabledAfter;
    } rows[] = {{48000, 48000, false}, {96000, 48000, false}, {0, 48000, true}};
    for (const Row& r : rows) {
        s.positionSamples = r.in;
        s.setPunchInHere();
        s.positionSamples = r.out;
        s.setPunchOutHere();
        s.setPunchEnabled(true);
        s.armPunchRecording();
        EXPECT_EQ(s.punchEnabled(), r.enabledAfter) << r.in << "-" << r.out;
    }
    s.setPunchEnabled(false);
    s.armPunchRecording();
    EXPECT_FALSE(s.punchEnabled());
}

// ----------------------------------------------------------------------------------------------
// Bends

namespace {
VuzuVedaPoint bendPoint(float t, float amp)
{
    VuzuVedaPoint p;
    p.normalizedTime = t;
    p.amplitudeScale = amp;
    return p;
}
} // namespace

TEST(Bends, UndoRedoHistory)
{
    test::TempHome home;
    EngineState s;
    const std::vector<VuzuVedaPoint> A{bendPoint(0.1f, 2)}, B{bendPoint(0.2f, 3)}, C{bendPoint(0.3f, 4)};
    s.vuzuVedaPoints = A;
    s.pushBendSnapshot();
    s.vuzuVedaPoints = B;
    s.pushBendSnapshot();
    s.vuzuVedaPoints = C;

    ASSERT_TRUE(s.undoBend());
    EXPECT_EQ(s.vuzuVedaPoints.get(), B);
    ASSERT_EQ(s.bendRedoStack.size(), 1u);
    EXPECT_EQ(s.bendRedoStack[0].points, C);
    ASSERT_TRUE(s.undoBend());
    EXPECT_EQ(s.vuzuVedaPoints.get(), A);
    EXPECT_FALSE(s.undoBend());
    EXPECT_EQ(s.vuzuVedaPoints.get(), A);
    ASSERT_TRUE(s.redoBend());
    EXPECT_EQ(s.vuzuVedaPoints.get(), B);
    s.pushBendSnapshot();
    EXPECT_FALSE(s.canRedoBend());

    // Clearing nothing records nothing.
    EngineState empty;
    empty.clearAllBends();
    EXPECT_FALSE(empty.canUndoBend());
    s.clearAllBends();
    EXPECT_TRUE(s.vuzuVedaPoints.get().empty());
    ASSERT_TRUE(s.undoBend());
    EXPECT_EQ(s.vuzuVedaPoints.get(), B);
}

TEST(Bends, HistoryIsBounded)
{
    test::TempHome home;
    EngineState s;
    for (std::size_t i = 0; i < EngineState::kMaxBendHistory + 50; ++i) {
        s.vuzuVedaPoints = {bendPoint(0.5f, static_cast<float>(i))};
        s.pushBendSnapshot();
    }
    EXPECT_EQ(s.bendUndoStack.size(), EngineState::kMaxBendHistory);
    EXPECT_EQ(s.bendUndoStack.back().points[0].amplitudeScale,
              static_cast<float>(EngineState::kMaxBendHistory + 49)); // the newest are kept
}

TEST(Bends, CurvesReachTheSourceNodeSortedByTime)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    EXPECT_FALSE(s.activeSourceNodeId());
    s.tracks = std::vector<TrackState>{TrackState{.id = 9, .index = 0, .gain = 1, .nodeType = 5}, TrackState{.id = 3, .index = 1, .gain = 1, .nodeType = 0}};
    ASSERT_EQ(s.activeSourceNodeId(), 3u);
    s.vuzuVedaPoints = {bendPoint(0.8f, 0.5f), bendPoint(0.2f, 1.5f)};
    s.syncAllBendCurves(); // must not fail; the graph keeps the curves of node 3
    // The curve text for a project lists points in editing order.
    const auto j = nlohmann::json::parse(s.bendsJSON());
    ASSERT_EQ(j["points"].size(), 2u);
    EXPECT_EQ(j["points"][0][0].get<float>(), 0.8f);
    EXPECT_EQ(j["points"][1][1].get<float>(), 1.5f);
}

TEST(Bends, ClipPitchAndStretchNeedASource)
{
    test::TempHome home;
    EngineState s;
    s.setClipPitch(3);
    EXPECT_EQ(s.engine->_clipPitchSemitones, 0.0f); // no source track
    s.tracks = std::vector<TrackState>{TrackState{.id = 4, .index = 0, .gain = 1, .nodeType = 0}};
    s.setClipPitch(3);
    s.setClipStretch(1.5f);
    EXPECT_EQ(s.engine->_clipPitchSemitones, 3.0f);
    EXPECT_EQ(s.engine->_clipStretchRatio, 1.5f);
    for (float bad : {0.0f, -1.0f, std::nanf(""), INFINITY}) s.setClipStretch(bad);
    s.setClipPitch(std::nanf(""));
    EXPECT_EQ(s.engine->_clipStretchRatio, 1.5f);
    EXPECT_EQ(s.engine->_clipPitchSemitones, 3.0f);
}

TEST(Bends, RestoreFromProjectTextRefusesBadInput)
{
    test::TempHome home;
    EngineState s;
    s.vuzuVedaPoints = {bendPoint(0.25f, 2), bendPoint(0.75f, 0.5f)};
    const std::string saved = s.bendsJSON();
    EngineState other;
    ASSERT_TRUE(other.restoreBendsFromJSON(saved));
    ASSERT_EQ(other.vuzuVedaPoints.get().size(), 2u);
    EXPECT_EQ(other.vuzuVedaPoints.get()[1].amplitudeScale, 0.5f);
    for (const char* bad : {"", "{}", R"({"points": 3})", R"({"points": [[1,2,3]]})",
                            R"({"points": [[0.1,1,1,1,"x"]]})", R"({"points": [[0.1,1,1,1,1], 7]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(other.restoreBendsFromJSON(bad));
        EXPECT_EQ(other.vuzuVedaPoints.get().size(), 2u); // unchanged
    }
}

TEST(Bends, PeakCacheAsksTheEngineOncePerRange)
{
    test::TempHome home;
    EngineState s;
    ASSERT_TRUE(s.engine.get());
    float* samples = s.engine->prepareAudioBuffer(1000);
    ASSERT_NE(samples, nullptr);
    std::fill(samples, samples + 1000, 0.5f);
    (void)s.engine->commitAudioBuffer(1000, 1, 48000);
    const auto first = s.waveformPeaks(1, 0, 1000, 10);
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0], std::make_pair(0.5f, 0.5f));
    samples[0] = -0.9f; // not read again while the range is cached
    EXPECT_EQ(s.waveformPeaks(1, 0, 1000, 10), first);
    const auto finer = s.waveformPeaks(1, 0, 1000, 20);
    ASSERT_EQ(finer.size(), 20u);
    EXPECT_EQ(finer[0].first, -0.9f);
    EXPECT_EQ(s.waveformPeakCaches.size(), 1u); // the entry was replaced
    EXPECT_EQ(s.waveformPeaks(1, 0, 1000, -4).size(), 1u); // bins below 1 count as 1
    s.invalidateAllWaveformCaches();
    EXPECT_TRUE(s.waveformPeakCaches.empty());
}

// ----------------------------------------------------------------------------------------------
// Markers and regions

TEST(Markers, SortedInsertionAndNavigation)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.positionSamples = 5000;
    s.addMarkerAtPlayhead("late");
    s.positionSamples = 1000;
    s.addMarkerAtPlayhead("first");
    s.addMarkerAtPlayhead("second", "#4080C0"); // same playhead: after the first
    const auto& m = s.timelineMarkers.get();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].name, "first");
    EXPECT_EQ(m[1].name, "second");
    EXPECT_EQ(m[2].name, "late");

    struct Row {
        uint64_t playhead;
        bool next;
        uint64_t expect; // 99 = no move
    } rows[] = {{1000, true, 5000}, {1000, false, 99}, {3000, false, 1000}, {5000, true, 99},
                {0, true, 1000}, {9000, false, 5000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.playhead << (r.next ? " next" : " previous"));
        t.cb().position = 99;
        s.positionSamples = r.playhead;
        r.next ? s.jumpToNextMarker() : s.jumpToPreviousMarker();
        EXPECT_EQ(t.cb().position, r.expect);
    }
    TimelineMarker before;
    before.samplePosition = -20;
    s.jumpToMarker(before);
    EXPECT_EQ(t.cb().position, 0u);
}

TEST(Markers, RemovalNamesAndRegions)
{
    test::TempHome home;
    EngineState s;
    s.addMarkerAtPlayhead("");
    s.addMarkerAtPlayhead("");
    EXPECT_EQ(s.timelineMarkers.get()[0].name, "M1"); // an empty name gets the default
    EXPECT_EQ(s.timelineMarkers.get()[1].name, "M2");
    s.addRegion("", 100, 50);
    s.addRegion("Intro", 0, 240000, "zz");
    const auto& r = s.timelineRegions.get();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].name, "Intro");
    EXPECT_EQ(r[1].name, "Region 1");
    EXPECT_EQ(r[1].endSample, 50); // an inverted region is kept as given
    EXPECT_EQ(r[0].color(), (Color{0, 0, 0, 1}));

    const uint64_t before = s.announcementCount();
    s.removeMarker(r[0].id); // a region's id removes no marker
    EXPECT_EQ(s.timelineMarkers.get().size(), 2u);
    EXPECT_EQ(s.announcementCount(), before + 1);
    s.removeMarker(s.timelineMarkers.get()[0].id);
    ASSERT_EQ(s.timelineMarkers.get().size(), 1u);
    EXPECT_EQ(s.timelineMarkers.get()[0].name, "M2");
    s.removeRegion(s.timelineRegions.get()[1].id);
    EXPECT_EQ(s.timelineRegions.get().size(), 1u);
}

// ----------------------------------------------------------------------------------------------
// Macros

TEST(Macros, DefaultsTurnsAndRanges)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.ensureDefaultMacros();
    ASSERT_EQ(s.macros.get().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.macros.get()[i].name, "Macro " + std::to_string(i + 1));
        EXPECT_EQ(s.macros.get()[i].value, 0.5f);
        EXPECT_TRUE(s.macros.get()[i].targets.empty());
    }
    const QUuid firstId = s.macros.get()[0].id;
    s.ensureDefaultMacros();
    EXPECT_EQ(s.macros.get()[0].id, firstId);

    s.selectedSlotIndex = 2;
    ASSERT_TRUE(s.addMacroTarget(0, MacroTarget{QUuid::createUuid(), 0, 10, 200, 8000}));
    ASSERT_TRUE(s.addMacroTarget(0, MacroTarget{QUuid::createUuid(), 5, 11, 1, 0})); // inverted
    struct Row {
        float in, stored, p10, p11;
    } rows[] = {{0, 0, 200, 1}, {0.5f, 0.5f, 4100, 0.5f}, {1, 1, 8000, 0},
                {0.25f, 0.25f, 2150, 0.75f}, {1.7f, 1, 8000, 0}, {-0.2f, 0, 200, 1},
                {std::nanf(""), 0, 200, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.in);
        s.setMacroValue(0, r.in);
        EXPECT_EQ(s.macros.get()[0].value, r.stored);
        EXPECT_FLOAT_EQ(t.param(2, 10), r.p10);
        EXPECT_FLOAT_EQ(t.param(2, 11), r.p11);
    }
    EXPECT_EQ(t.param(0, 10), 0.0f); // only the selected slot
}

TEST(Macros, OutOfRangeIndexesAreRefused)
{
    Started t;
    ASSERT_TRUE(t.started);
    EngineState& s = t.s;
    s.ensureDefaultMacros();
    const auto before = s.macros.get();
    const uint64_t announcements = s.announcementCount();
    s.setMacroValue(4, 0.9f);
    s.setMacroValue(-1, 0.9f);
    EXPECT_FALSE(s.addMacroTarget(4, MacroTarget{}));
    s.removeMacroTarget(99, QUuid::createUuid());
    s.renameMacro(-7, "x");
    EXPECT_EQ(s.macros.get(), before);
    EXPECT_EQ(s.announcementCount(), announcements); // nothing at all happened

    // Targets outside the 512-float block, or with a non-finite range, are refused.
    for (int64_t bad : {int64_t{-1}, int64_t{512}, int64_t{1} << 40}) {
        MacroTarget target;
        target.paramIndex = bad;
        EXPECT_FALSE(s.addMacroTarget(0, target)) << bad;
    }
    MacroTarget nanRange;
    nanRange.maxVal = std::nanf("");
    EXPECT_FALSE(s.addMacroTarget(0, nanRange));
    EXPECT_TRUE(s.macros.get()[0].targets.empty());

    // A slot outside 0...15 (or no engine) keeps the value but writes nothing.
    MacroTarget ok;
    ok.paramIndex = 7;
    ASSERT_TRUE(s.addMacroTarget(0, ok));
    s.selectedSlotIndex = 16;
    s.setMacroValue(0, 1);
    EXPECT_EQ(s.macros.get()[0].value, 1.0f);
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(t.param(slot, 7), 0.0f);
    auto blocks = [&] {
        std::vector<float> all;
        for (int slot = 0; slot < 16; ++slot)
            for (int i = 0; i < 512; ++i) all.push_back(t.param(slot, i));
        return all;
    };
    const std::vector<float> blocksBefore = blocks();
    s.selectedSlotIndex = -1;
    s.forthSetParam(7, 3); // no slot selected
    s.selectedSlotIndex = 0;
    s.forthSetParam(512, 3);
    s.forthSetParam(-1, 3);
    EXPECT_EQ(blocks(), blocksBefore) << "no slot, or an index outside 0...511, writes nothing";
    s.forthSetParam(511, 3);
    EXPECT_EQ(t.param(0, 511), 3.0f) << "the last index is written";

    s.removeMacroTarget(0, QUuid::createUuid()); // an id it does not hold
    EXPECT_EQ(s.macros.get()[0].targets.size(), 1u);
    s.removeMacroTarget(0, ok.id);
    EXPECT_TRUE(s.macros.get()[0].targets.empty());
    s.renameMacro(1, "");
    EXPECT_EQ(s.macros.get()[1].name, "");
}

TEST(Snapshots, ListStartsEmptyAndIsPublished)
{
    test::TempHome home;
    EngineState s;
    EXPECT_TRUE(s.snapshots.get().empty());
    MixerSnapshot snap;
    snap.name = "A";
    s.snapshots.modify([&](auto& list) { list.push_back(snap); });
    EXPECT_EQ(s.announcementCount(), 1u);
    EXPECT_EQ(s.snapshots.get().at(0), snap);
}
