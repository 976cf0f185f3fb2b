// The poll loop: its order, the monitor read every 60th poll, the copy guard, MIDI batches, the
// shared-memory commands and the scope accessors. Polls are driven by hand; MIDI comes in as
// bytes through the real decoder and the control link is a real mapped file.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <cstring>

#include "bridge/AudioCallbackState.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Notifications.h"
#include "LifecycleFixture.h"
#include "bridge/dsp/FactoryProgram.h"
#include "bridge/files/ForthRecordEngine.h"
#include "bridge/files/RecordingController.h"
#include "support/FeatureDoubles.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::LineCapture;
using zv::test::waitFor;

namespace {

// A state with a headless engine, its own MIDI input (no client) and a control link in the
// private home; no display link, so only the test polls. The instrument is the sculptor, whose
// note and parameter entries (like the MIDI clips and the synth maker) are stand-ins that trace
// what reaches them.
struct PollRig {
    test::TempHome home;
    EngineState s{48000, 256};
    test::Trace trace;
    std::shared_ptr<test::TracingInstrument> sculptor = std::make_shared<test::TracingInstrument>(trace, "sculptor");

    PollRig()
    {
        test::useHeadlessHost(s, home);
        EXPECT_TRUE(s.engine->startHeadless());
        s.midiInput = std::make_shared<MidiInput>();
        s.forthParamBridge = std::make_shared<ForthParamBridge>(s.controlLinkPath);
        EXPECT_TRUE(s.forthParamBridge->connect());
        s.features().midiClips.install(std::make_shared<test::TracingMidiClips>(trace));
        s.features().synthMaker.install(std::make_shared<test::TracingSynthMaker>(trace));
        s.features().installInstrument(InstrumentMode::Case::sculptor, sculptor);
        s.instrumentMode = InstrumentMode(InstrumentMode::Case::sculptor);
        s.forthInstrument = ForthInstrument::sculptor;
        s.activePanel = std::string("sculptor"); // its notes post no panel switch
        // The record switch is seen through its console line; no recorder library is bound.
        s.engine->recorder = std::make_shared<RecordingController>(
            48000, [] { return std::make_unique<ForthRecordEngine>(std::nullopt); });
        s.forthConsoleLog = [this](const std::string& line) {
            if (line.rfind("[Recording]", 0) == 0) trace.push_back("record");
        };
    }
    // The trace without the clip recorder's captures.
    test::Trace routed() const
    {
        test::Trace out;
        for (const auto& t : trace)
            if (t.rfind("record ", 0) != 0) out.push_back(t);
        return out;
    }
    ~PollRig() { s.engine->stop(); }

    void midi(std::initializer_list<uint8_t> bytes)
    {
        const std::vector<uint8_t> b(bytes);
        s.midiInput->handleMIDIEvents(b.data(), b.size());
    }
    uint8_t* region() { return s.forthParamBridge->paramBase; }
    void command(uint8_t code, uint8_t arg, float value)
    {
        std::memcpy(region() + ForthParamBridge::kValueAt, &value, 4);
        region()[ForthParamBridge::kArgumentAt] = arg;
        region()[ForthParamBridge::kCommandAt] = code;
    }
    void detachNoteCallbacks()
    {
        s.engine->onNoteOn = nullptr;
        s.engine->onNoteOff = nullptr;
        s.engine->onCC = nullptr;
    }
};

} // namespace

TEST(Poll, RunsItsStepsInOrder)
{
    PollRig rig;
    rig.detachNoteCallbacks();
    rig.s.engine->play();
    // A gain lane shows the automation step ran: it leaves one ramp in the callback state.
    rig.s.engine->addTrack(0);
    rig.s.engine->addAutomationPoint(0, "gain", 0, 0.25f);
    rig.midi({0x90, 60, 100});
    rig.command(3, 0, 0.0f);
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.engine->callbackState->getAutomationRampCount(), 1);
    const test::Trace expected{"clips", "record on 60 100", "on sculptor 60 100", "record"};
    EXPECT_EQ(rig.trace, expected);
    EXPECT_TRUE(rig.s.isPlaying);
    EXPECT_EQ(rig.region()[ForthParamBridge::kPlayingAt], 1) << "the snapshot is written after the copy";
}

TEST(Poll, ReadsTheMonitorOnEverySixtiethPoll)
{
    PollRig rig;
    const QString file = EngineState::monitorJsonPath();
    for (int i = 1; i <= 59; ++i) rig.s.pollEngine();
    EXPECT_EQ(rig.s.monitorPollCounter, 59);
    EXPECT_FALSE(QFile::exists(file));
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.monitorPollCounter, 0);
    ASSERT_TRUE(QFile::exists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("\"buffer_size\":256"));
    f.close();
    QFile::remove(file);
    for (int i = 1; i <= 59; ++i) rig.s.pollEngine();
    EXPECT_FALSE(QFile::exists(file));
    rig.s.pollEngine();
    EXPECT_TRUE(QFile::exists(file));
}

TEST(Poll, PendingCopyEndsThePollAfterTheMonitorStep)
{
    PollRig rig;
    rig.s.engine->play();
    rig.command(5, 0, 0.0f);
    ASSERT_FALSE(rig.s.testAndSetPendingUpdate());
    rig.s.pollEngine();
    EXPECT_FALSE(rig.s.isPlaying) << "no copy while one is pending";
    EXPECT_EQ(rig.s.monitorPollCounter, 1);
    EXPECT_EQ(rig.region()[ForthParamBridge::kCommandAt], 5) << "the control link waits too";
    rig.s.clearPendingUpdate();
    rig.s.pollEngine();
    EXPECT_TRUE(rig.s.isPlaying);
    EXPECT_FALSE(rig.s.pendingUpdate());
    EXPECT_TRUE(rig.s.metronomeEnabled) << "the metronome command ran after the pending copy";
}

TEST(Poll, MonitorFiguresArePublishedWithTheOtherCopies)
{
    PollRig rig;
    const QString file = EngineState::monitorJsonPath();
    rig.s.engine->callbackState->lastCallbackDurationNs = 2500000;
    rig.s.callbackDurationMs = 9.0f;
    ASSERT_FALSE(rig.s.testAndSetPendingUpdate());
    for (int i = 1; i <= 60; ++i) rig.s.pollEngine();
    EXPECT_EQ(rig.s.monitorPollCounter, 0);
    EXPECT_TRUE(QFile::exists(file)) << "the monitor is read before the guard";
    EXPECT_FLOAT_EQ(rig.s.callbackDurationMs, 9.0f) << "a poll that ends at the guard publishes nothing";
    rig.s.clearPendingUpdate();
    for (int i = 1; i <= 59; ++i) rig.s.pollEngine();
    EXPECT_FLOAT_EQ(rig.s.callbackDurationMs, 9.0f) << "only a poll that read them publishes them";
    rig.s.pollEngine();
    EXPECT_FLOAT_EQ(rig.s.callbackDurationMs, 2.5f);
}

TEST(Poll, MidiBatches)
{
    LineCapture lines;
    PollRig rig;
    int64_t epoch = rig.s.midiEventEpoch;

    // With the first engine's callbacks a note is only shown; they route it themselves.
    rig.midi({0x90, 60, 100});
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.midiLastEventDesc.get(), std::optional<std::string>("Note 60 vel 100"));
    EXPECT_TRUE(rig.s.midiActivityFlash);
    EXPECT_EQ(rig.s.midiEventEpoch, ++epoch);
    ASSERT_EQ(rig.s.midiEvents.get().size(), 1u);
    EXPECT_EQ(rig.s.midiEvents.get()[0].value("type").toString(), "note_on");
    // A pitch bend is routed whatever callbacks are set: centred, the sculptor's held note keeps
    // its pitch (A4, 440 Hz).
    rig.s.sculptorLastNote = 69;
    rig.midi({0xE0, 0x00, 0x40});
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.midiLastEventDesc.get(), std::optional<std::string>("Bend 8192"));
    std::vector<std::string> noNotes;
    for (const auto& t : rig.trace)
        if (t.rfind("note", 0) == 0) noNotes.push_back(t);
    EXPECT_TRUE(noNotes.empty());
    EXPECT_NE(std::find(rig.trace.begin(), rig.trace.end(), "param sculptor 0 " + std::to_string(440.0f)), rig.trace.end());

    // Without callbacks (a rebuilt engine) the poll routes.
    rig.detachNoteCallbacks();
    rig.trace.clear();
    rig.midi({0x91, 62, 90, 0x80, 64, 0});
    rig.s.pollEngine();
    const test::Trace routed{"clips", "on sculptor 62 90", "off sculptor 64"};
    const test::Trace seen = rig.routed();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(test::Trace(seen.begin(), seen.begin() + 3), routed);
    EXPECT_EQ(rig.sculptor->lastChannel, 1) << "the note-on keeps its channel";
    EXPECT_EQ(rig.s.midiLastEventDesc.get(), std::optional<std::string>("Note 64 off"));
    EXPECT_EQ(rig.s.midiEvents.get().size(), 2u);
    // A poll without events keeps the last batch.
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.midiEvents.get().size(), 2u);

    // Controller 7 at 127: master gain, the trace line, never recorded as unmapped.
    lines.clear();
    rig.s.lastUnmappedCC = 99;
    rig.midi({0xB0, 7, 127});
    rig.s.pollEngine();
    EXPECT_FLOAT_EQ(rig.s.masterGain, 1.0f);
    EXPECT_FLOAT_EQ(rig.s.engine->callbackState->masterGain.load(), 1.0f);
    // Whether the poly synth is on depends on what the notes above activated.
    const bool poly = rig.s.instrumentMode.kind == InstrumentMode::Case::synth;
    EXPECT_TRUE(lines.has(std::string("[MIDI-CC] cc=7 val=127 mapped=false poly=") + (poly ? "true" : "false")));
    EXPECT_EQ(rig.s.lastUnmappedCC, 99);
    // Controller 11: expression, also in the callback state.
    rig.midi({0xB0, 11, 0});
    rig.s.pollEngine();
    EXPECT_FLOAT_EQ(rig.s.midiExpression, 0.0f);
    EXPECT_FLOAT_EQ(rig.s.engine->callbackState->midiExpression.load(), 0.0f);
    // Controller 20 at 0 without a mapping: recorded, and no panel switch.
    std::vector<QString> tabs;
    auto conn = QObject::connect(&Notifications::shared(), &Notifications::zelvarSwitchTab,
                                 [&](const QVariant& v) { tabs.push_back(v.toString()); });
    rig.midi({0xB0, 20, 0});
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.lastUnmappedCC, 20);
    // A mapped controller routes its parameter and clears a matching learn arm.
    rig.s.midiInput->installCCMap({{21, 300}});
    rig.s.midiLearnArmedParamId = 300u;
    rig.midi({0xB0, 21, 127});
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.ccFlashedParamId.get(), std::optional<int64_t>(300)) << "parameter 300 was routed";
    EXPECT_FALSE(rig.s.midiLearnArmedParamId.get());
    EXPECT_TRUE(lines.has("[MIDI-CC] cc=21 val=127 mapped=true"));
    // A panel button (41) at 127 switches to its tab and selects its instrument.
    rig.midi({0xB0, 41, 127});
    rig.s.pollEngine();
    drainEvents();
    QObject::disconnect(conn);
    // The button's own switch comes first (selecting an instrument may post its panel too).
    ASSERT_FALSE(tabs.empty());
    EXPECT_EQ(tabs.front(), "rirodurev");
    EXPECT_EQ(rig.s.forthInstrument, ForthInstrument::synth) << "and its instrument is selected";

    // The flash goes off 0.15 s after the last batch.
    EXPECT_TRUE(rig.s.midiActivityFlash);
    EXPECT_TRUE(waitFor([&] { return !rig.s.midiActivityFlash.get(); }, 2000));
}

TEST(Poll, ControlLinkCommands)
{
    PollRig rig;
    // Each command's effect: a traced entry (the last one of the poll), the instrument it
    // selects, or the parameter it routes (the controller flash names it).
    struct Case {
        uint8_t code, arg;
        float value;
        const char* traced;                    // the last trace entry ("clips": nothing else ran)
        std::optional<ForthInstrument> selects; // the instrument afterwards
        std::optional<int64_t> routes;          // the parameter routed, if any
    };
    const Case cases[] = {
        {3, 0, 0.0f, "record", {}, {}},
        {5, 0, 0.0f, "clips", {}, {}}, // the metronome flag, checked below
        {6, 2, 0.0f, "clips", ForthInstrument::arp, {}},
        {6, 5, 0.0f, "clips", ForthInstrument::fiber, {}},
        {6, 0, 0.0f, "clips", ForthInstrument::fiber, {}},
        {6, 7, 0.0f, "clips", ForthInstrument::fiber, {}},
        {7, 9, 0.5f, "clips", {}, 9},
        {7, 9, 1.5f, "clips", {}, {}},
        {7, 9, -0.1f, "clips", {}, {}},
        {12, 3, 0.0f, "chain 12 3", {}, {}},
        // The chain's moves are the synth maker's own: from the control file they are cleared and
        // do nothing, like every other code outside the table.
        {14, 2, 0.0f, "clips", {}, {}},
        {15, 1, 0.0f, "clips", {}, {}},
        {9, 0, 0.0f, "clips", {}, {}},
        {200, 0, 0.0f, "clips", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.arg) + "/" + std::to_string(c.value));
        rig.trace.clear();
        const uint64_t flashes = rig.s.ccFlashEpoch;
        rig.command(c.code, c.arg, c.value);
        rig.s.pollEngine();
        EXPECT_EQ(rig.routed().back(), c.traced);
        if (c.selects) {
            EXPECT_EQ(rig.s.forthInstrument, *c.selects);
        }
        if (c.routes) {
            EXPECT_EQ(rig.s.ccFlashEpoch, flashes + 1);
            EXPECT_EQ(rig.s.ccFlashedParamId.get(), c.routes);
        } else {
            EXPECT_EQ(rig.s.ccFlashEpoch, flashes) << "no parameter routed";
        }
        EXPECT_EQ(rig.region()[ForthParamBridge::kCommandAt], 0);
        EXPECT_EQ(rig.region()[ForthParamBridge::kArgumentAt], 0);
        float kept = 0;
        std::memcpy(&kept, rig.region() + ForthParamBridge::kValueAt, 4);
        EXPECT_EQ(kept, c.value) << "the value bytes stay";
    }

    EXPECT_TRUE(rig.s.metronomeEnabled);
    EXPECT_FALSE(rig.s.isRecording) << "a start without a recorder is not shown as recording";

    // Play, then stop: the playhead goes back to 0.
    rig.command(2, 0, 0);
    rig.s.pollEngine();
    EXPECT_TRUE(rig.s.engine->isPlaying());
    rig.s.engine->seek(4800);
    rig.s.pollEngine();
    rig.command(1, 0, 0);
    rig.s.pollEngine();
    EXPECT_FALSE(rig.s.engine->isPlaying());
    EXPECT_EQ(rig.s.engine->position(), 0u);

    // Loop toggles through the state.
    rig.s.setLoopPoints(1000, 2000);
    const bool loop = rig.s.loopEnabled;
    ASSERT_TRUE(loop);
    rig.command(4, 0, 0);
    rig.s.pollEngine();
    EXPECT_NE(rig.s.loopEnabled.get(), loop);

    // The custom chain starts from the basic synth when empty.
    ASSERT_TRUE(rig.s.dezavOroraChain.get().empty());
    rig.command(6, 6, 0);
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.dezavOroraChain.get(), FactoryProgram::basicSynth(440, 5000, 0.5f).stages);
    EXPECT_EQ(rig.trace.back(), "custom " + std::to_string(rig.s.dezavOroraChain.get().size()));
}

TEST(Poll, FollowsTheTempoMapOnlyWhilePlayingAndLeavesTheLoopToTheRenderCallback)
{
    PollRig rig;
    rig.s.addTempoChange(0, 100);
    rig.s.addTempoChange(4, 140);
    rig.s.currentSampleRate = 0u; // 48000 stands in
    rig.s.setProjectBPM(100);
    rig.s.engine->seek(2 * 48000 * 60 / 100); // beat 2 at 100 bpm
    rig.s.pollEngine();
    EXPECT_DOUBLE_EQ(rig.s.projectBPM, 100.0) << "stopped: the map is not followed";
    rig.s.engine->play();
    rig.s.pollEngine();
    EXPECT_NEAR(rig.s.projectBPM, 120.0, 0.5);

    // A playhead past the loop end plays on: the render callback wraps only when it reaches it.
    rig.s.setLoopPoints(1000, 2000);
    if (!rig.s.loopEnabled) rig.s.toggleLoop();
    rig.s.tempoPoints = {};
    rig.s.engine->seek(2100);
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.engine->position(), 2100u);
}

TEST(Poll, WithoutACallbackStateFiguresAreZero)
{
    PollRig rig;
    rig.s.engine->stop();
    rig.s.leftPeak = 0.5f;
    rig.s.sendReturnALevel = 0.9f;
    rig.s.pollEngine();
    EXPECT_EQ(rig.s.leftPeak, 0.0f);
    EXPECT_EQ(rig.s.positionSamples, 0u);
    EXPECT_TRUE(rig.s.scopeData.get().empty());
    EXPECT_TRUE(rig.s.tracks.get().empty());
    EXPECT_TRUE(rig.s.instrumentChannels.get().empty());
    EXPECT_FLOAT_EQ(rig.s.sendReturnALevel, 0.5f);
    EXPECT_FLOAT_EQ(rig.s.sendReturnBLevel, 0.3f);
}

TEST(Poll, CopiesSlotsAndSends)
{
    PollRig rig;
    AudioCallbackState& cs = *rig.s.engine->callbackState;
    cs.vcpuInstrumentStates[3]->active = true;
    cs.vcpuInstrumentStates[3]->instrument = int64_t(ForthInstrument::fm);
    cs.vcpuInstrumentStates[3]->gain = 0.4f;
    cs.vcpuInstrumentStates[3]->sendB = 0.2f;
    cs.sendBufferA[10] = -0.75f;
    cs.sendBufferB[300] = 0.5f; // beyond the 256-frame buffer: not scanned
    cs.sendReturnA = 0.1f;
    rig.s.selectedSlotIndex = 3;
    rig.s.pollEngine();
    ASSERT_EQ(rig.s.instrumentChannels.get().size(), 1u);
    const InstrumentChannel& ch = rig.s.instrumentChannels.get()[0];
    EXPECT_EQ(ch.id, 3);
    EXPECT_EQ(ch.instrument, ForthInstrument::fm);
    EXPECT_FLOAT_EQ(ch.gain, 0.4f);
    EXPECT_FLOAT_EQ(ch.sendB, 0.2f);
    EXPECT_TRUE(ch.isSelected);
    EXPECT_FLOAT_EQ(rig.s.sendPeakA, 0.75f);
    EXPECT_FLOAT_EQ(rig.s.sendPeakB, 0.0f);
    EXPECT_FLOAT_EQ(rig.s.sendReturnALevel, 0.1f);
}

TEST(Poll, DisplayLinkPollsAtTheRefreshRateUntilStopped)
{
    PollRig rig;
    rig.s.startDisplayLink();
    ASSERT_TRUE(rig.s.displayLink.get());
    EXPECT_EQ(rig.s.displayLink->interval(), 17) << "60 Hz offscreen";
    EXPECT_EQ(rig.s.displayLinkTarget->engine.data(), &rig.s);
    const auto first = rig.s.displayLink.get();
    rig.s.startDisplayLink();
    EXPECT_EQ(rig.s.displayLink.get(), first) << "one link";
    ASSERT_TRUE(waitFor([&] { return rig.s.pollCount() >= 3; }, 3000));
    rig.s.stopDisplayLink();
    const uint64_t polls = rig.s.pollCount();
    waitFor([] { return false; }, 100);
    EXPECT_EQ(rig.s.pollCount(), polls);
    EXPECT_FALSE(rig.s.displayLinkTarget.get());
}

TEST(PollScope, AccessorsAndFallbacks)
{
    test::TempHome home;
    EngineState s;
    // Stopped, no instrument, no file: the 2048-point demo wave.
    EXPECT_EQ(s.displayScopeData(), EngineState::demoScope());
    EXPECT_EQ(s.displayScopeData().size(), 2048u);
    s.scopeData = std::vector<float>{0.1f, -0.2f};
    EXPECT_EQ(s.displayScopeData(), EngineState::demoScope()) << "live scope only with sound";
    s.forthInstrument = ForthInstrument::synth;
    EXPECT_EQ(s.displayScopeData(), (std::vector<float>{0.1f, -0.2f}));

    // One sample: the header line only.
    s.forthInstrument = ForthInstrument::none;
    s.waveformOverview = std::vector<float>{0.5f};
    EXPECT_EQ(s.scopeVectorText(), "sample\tL\tR\n");
    s.waveformOverview = std::vector<float>{0.5f, -0.25f, 1.0f, 0.0f, 0.3f};
    EXPECT_EQ(s.scopeVectorText(), "sample\tL\tR\n0\t0.500000\t-0.250000\n1\t1.000000\t0.000000\n");
    QGuiApplication::clipboard()->clear();
    s.copyScopeVector();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), s.scopeVectorText());

    // Stats over three values: one frame, the third ignored.
    s.scopeData = std::vector<float>{-0.5f, 0.25f, 0.9f};
    auto st = s.scopeStats();
    EXPECT_EQ(st.frames, 1);
    EXPECT_FLOAT_EQ(st.peakL, 0.5f);
    EXPECT_FLOAT_EQ(st.peakR, 0.25f);
    EXPECT_FLOAT_EQ(st.rmsL, 0.5f);
    s.scopeData = std::vector<float>{0.3f};
    st = s.scopeStats();
    EXPECT_EQ(st.frames, 0);
    EXPECT_EQ(st.peakL, 0.0f);

    s.forthInstrument = ForthInstrument::synth;
    s.riroDurevDetuneCents = 12.5f;
    const auto math = s.scopeMathLines();
    ASSERT_EQ(math.size(), 8u);
    EXPECT_EQ(math[2], "Δc = 12.50 cents spread");
    s.forthInstrument = ForthInstrument::drums;
    EXPECT_TRUE(s.scopeMathLines().empty());
}

namespace {

// The newest stretch of the master output: kept only while held, continuous across drains,
// capped at its window, and let go with the last hold.
TEST(Poll, KeepsTheNewestOutputWhileASpectrumDisplayHoldsIt)
{
    PollRig rig;
    MasterOutputTap& tap = rig.s.engine->callbackState->masterTap;
    float next = 0;
    const auto play = [&](uint32_t frames) {
        std::vector<float> block(2 * size_t(frames));
        for (float& v : block) v = next++;
        tap.write(block.data(), frames);
    };
    play(100);
    rig.s.pollEngine();
    EXPECT_TRUE(rig.s.recentOutput.get().empty());

    rig.s.holdRecentOutput();
    rig.s.holdRecentOutput();
    rig.s.pollEngine(); // the first drain lets go of what was played before the hold
    play(1000);
    rig.s.pollEngine();
    ASSERT_EQ(rig.s.recentOutput.get().size(), 2000u);
    EXPECT_EQ(rig.s.recentOutput.get().back(), next - 1);
    for (int i = 0; i < 3; ++i) play(2000);
    rig.s.pollEngine();
    const std::vector<float> recent = rig.s.recentOutput.get();
    ASSERT_EQ(recent.size(), 2 * EngineState::kRecentOutputFrames);
    EXPECT_EQ(recent.back(), next - 1);
    for (size_t i = 1; i < recent.size(); ++i) ASSERT_EQ(recent[i] - recent[i - 1], 1.0f) << i;

    rig.s.releaseRecentOutput();
    EXPECT_TRUE(rig.s.isKeepingRecentOutput());
    rig.s.releaseRecentOutput();
    EXPECT_FALSE(rig.s.isKeepingRecentOutput());
    EXPECT_TRUE(rig.s.recentOutput.get().empty());
    play(500);
    rig.s.pollEngine();
    EXPECT_TRUE(rig.s.recentOutput.get().empty());
    rig.s.releaseRecentOutput(); // one release too many is harmless
}

} // namespace
