// Engine start and stop, rebuilds, device follow-up and the audio-path badges, headless (the
// audio host library is absent); the jackd-backed runs are in LifecycleJackTest.cpp.
#include <gtest/gtest.h>

#include <QVariantMap>
#include <algorithm>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/audio/AudioWatchdog.h"
#include "bridge/control/ForthParamBridge.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Notifications.h"
#include "platform/Settings.h"
#include "LifecycleFixture.h"
#include "support/FeatureDoubles.h"

using namespace zv;
using zv::test::drainEvents;
using zv::test::FakeDevices;
using zv::test::InstalledDevices;
using zv::test::LineCapture;
using zv::test::waitFor;

namespace {

// What start-up asks of the MIDI mapping feature, traced by a stand-in installed in its place.
struct Calls {
    test::Trace trace;
    int count(const std::string& entry) const { return int(std::count(trace.begin(), trace.end(), entry)); }
    std::optional<std::string> firstCCMap() const
    {
        for (const auto& t : trace)
            if (t.rfind("ccMap ", 0) == 0) return t;
        return std::nullopt;
    }
};

void countFeatureCalls(EngineState& s, Calls& c)
{
    s.features().midiMapping.install(std::make_shared<test::TracingMidiMapping>(c.trace));
}

// The poly synth runs its eight-stage program on the factory path.
void expectPolySynthActive(const EngineState& s)
{
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::synth);
    EXPECT_EQ(s.instrumentMode.program().stages.size(), 8u);
    EXPECT_TRUE(s.riroDurevUsingBentPipeline);
    EXPECT_TRUE(s.factoryActive);
    EXPECT_EQ(s.forthInstrument, ForthInstrument::synth);
}

} // namespace

TEST(LifecycleStart, WithoutTheHostLibraryRunsHeadlessAndCompletesEveryStep)
{
    test::TempHome home;
    LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    Calls calls;
    countFeatureCalls(s, calls);
    std::vector<QString> tabs;
    auto conn = QObject::connect(&Notifications::shared(), &Notifications::zelvarSwitchTab,
                                 [&](const QVariant& v) { tabs.push_back(v.toString()); });

    s.startEngine();
    drainEvents();
    QObject::disconnect(conn);

    EXPECT_TRUE(s.engineStarted());
    EXPECT_TRUE(lines.has("EngineState: DAW dylib not found (bundle or ~/DAW/nonet/bin)"));
    EXPECT_TRUE(lines.has("EngineState: Forth RtAudio unavailable"));
    EXPECT_FALSE(lines.has("EngineState: Forth RtAudio active"));
    EXPECT_EQ(lines.count("Zelvar build: "), 1);
    EXPECT_FALSE(s.audioEngineActive);
    EXPECT_EQ(s.forthDawEngine, nullptr);
    ASSERT_TRUE(s.engine.get());
    EXPECT_TRUE(s.engine->callbackState) << "the engine model runs headless";
    EXPECT_TRUE(QDir(EngineState::metricsFolder()).exists());
    // Every later step still ran.
    EXPECT_TRUE(s.audioWatchdog->isStarted());
    EXPECT_TRUE(s.midiInput);
    EXPECT_TRUE(s.displayLink.get());
    EXPECT_TRUE(s.displayLink->isActive());
    EXPECT_EQ(s.displayLink->timerType(), Qt::PreciseTimer);
    ASSERT_TRUE(s.forthParamBridge);
    EXPECT_TRUE(s.forthParamBridge->isConnected());
    EXPECT_EQ(s.selectedInstrumentTrack, 0);
    EXPECT_EQ(calls.count("padMap"), 1);
    EXPECT_EQ(calls.firstCCMap(), std::optional<std::string>("ccMap synth"));
    expectPolySynthActive(s); // it was not the mode yet
    EXPECT_EQ(tabs, std::vector<QString>{"rirodurev"});

    // Once per process: again, and after a stop, nothing happens.
    const auto engineBefore = s.engine.get();
    const auto linesBefore = lines.lines().size();
    const auto tracedBefore = calls.trace.size();
    s.startEngine();
    s.stopEngine();
    s.startEngine();
    drainEvents();
    EXPECT_EQ(calls.trace.size(), tracedBefore) << "no second pad map, controller map or activation";
    EXPECT_EQ(s.engine.get(), engineBefore);
    EXPECT_FALSE(s.displayLink.get()) << "a start after a stop does not start the poll again";
    for (std::size_t i = linesBefore; i < lines.lines().size(); ++i)
        EXPECT_EQ(lines.lines()[i].find("EngineState: DAW"), std::string::npos) << lines.lines()[i];
}

TEST(LifecycleStart, PolySynthAlreadyChosenIsNotActivatedAgain)
{
    test::TempHome home;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    s.startEngine();
    // Not activated again: the chosen mode keeps its (empty) program and no factory path starts.
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::synth);
    EXPECT_TRUE(s.instrumentMode.program().stages.empty());
    EXPECT_FALSE(s.riroDurevUsingBentPipeline);
    EXPECT_FALSE(s.factoryActive);
    s.stopEngine();
}

TEST(LifecycleStop, StopsPollLinkHostMidiAndModelButNotTheWatchdog)
{
    test::TempHome home;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.startEngine();
    const std::string shm = s.controlLinkPath;
    ASSERT_TRUE(s.engine->callbackState);
    s.forthEngineRunning = true;

    s.stopEngine();
    EXPECT_FALSE(s.displayLink.get());
    EXPECT_FALSE(s.displayLinkTarget.get());
    EXPECT_EQ(s.forthParamBridge, nullptr);
    EXPECT_FALSE(s.audioEngineActive);
    EXPECT_FALSE(s.forthEngineRunning);
    EXPECT_EQ(s.midiInput->midiClient(), 0u);
    EXPECT_FALSE(s.engine->callbackState);
    EXPECT_EQ(loadGlobalCallbackState(), nullptr);
    EXPECT_TRUE(s.audioWatchdog->isStarted());
    EXPECT_TRUE(s.engineStarted());
}

// What the watchdog asks of a headless engine: nothing. One real period pair (4 s) passes.
TEST(LifecycleWatchdog, NeverRestartsAHeadlessEngine)
{
    test::TempHome home;
    LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.startEngine();
    s.stopDisplayLink(); // keep the loop quiet; the watchdog runs on its own thread
    const auto engineBefore = s.engine.get();
    waitFor([] { return false; }, 4600);
    EXPECT_TRUE(s.audioWarnings.get().empty());
    EXPECT_FALSE(lines.has("Audio callback stalled"));
    EXPECT_EQ(s.engine.get(), engineBefore);
    s.stopEngine();
}

TEST(LifecycleWatchdog, RestartReportsItsOutcomeAndAcknowledges)
{
    test::TempHome home;
    EngineState s(48000, 256);
    test::useHeadlessHost(s, home);
    s.startEngine();
    const auto before = s.engine.get();
    s.attemptAudioRestart();
    EXPECT_NE(s.engine.get(), before);
    ASSERT_EQ(s.audioWarnings.get().size(), 1u);
    EXPECT_EQ(s.audioWarnings.get().back(), "[audio] Audio restart succeeded (48000 Hz / 256 frames)");
    s.stopEngine();
}

// A rebuild keeps the project: tracks, undo history, the loaded file and its place in the
// graph, learned mappings, master gain and the active instrument.
TEST(LifecycleRebuild, KeepsTheProject)
{
    test::TempHome home;
    EngineState s(48000, 256);
    test::useHeadlessHost(s, home);
    s.startEngine();
    drainEvents();

    const std::shared_ptr<ZelvarEngine> oldHeld = s.engine.get();
    ZelvarEngine& old = *oldHeld;
    ZelvarEngine::ProjectTrack track;
    track.name = "Bass";
    track.volume = 0.7f;
    old.projectTracks = {track};
    old.undoStack.push_back({"Add track", {}});
    old.setLoopPoints(1000, 2000);
    // A loaded stereo file installed as the graph's source.
    constexpr uint64_t frames = 4800;
    float* samples = old.prepareAudioBuffer(int64_t(frames * 2));
    ASSERT_NE(samples, nullptr);
    for (uint64_t i = 0; i < frames * 2; ++i) samples[i] = 0.25f;
    ASSERT_TRUE(old.commitAudioBuffer(frames, 2, 48000));
    old.seek(1234);
    s.loadedFileName = std::string("take.wav");
    s.setMasterGain(0.8f);
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    // A learned controller mapping (controller 20 to parameter 42).
    s.midiInput->midiLearnArm(42);
    const uint8_t cc[3] = {0xB0, 20, 64};
    s.midiInput->handleMIDIEvents(cc, 3);
    s.setInsertEffect(0, "Delay");

    ASSERT_TRUE(s.reconfigure(44100, 512, std::nullopt, std::nullopt));
    const auto& fresh = s.engine.get();
    ASSERT_NE(fresh.get(), &old);
    EXPECT_EQ(s.currentSampleRate, 44100u);
    EXPECT_EQ(s.currentBufferSize, 512u);
    ASSERT_EQ(fresh->projectTracks.size(), 1u);
    EXPECT_EQ(fresh->projectTracks[0].name, "Bass");
    EXPECT_FLOAT_EQ(fresh->projectTracks[0].volume, 0.7f);
    ASSERT_EQ(fresh->undoStack.size(), 1u);
    EXPECT_EQ(fresh->undoStack[0].description, "Add track");
    EXPECT_EQ(fresh->loopStart(), 1000u);
    EXPECT_EQ(fresh->loopEnd(), 2000u);
    ASSERT_TRUE(fresh->getLoadedAudioBuffer());
    EXPECT_EQ(fresh->getLoadedAudioBuffer()->pointer, samples);
    EXPECT_EQ(fresh->getLoadedAudioBuffer()->frames, int64_t(frames));
    EXPECT_FALSE(old.getLoadedAudioBuffer()) << "the old engine no longer holds the buffer";
    ASSERT_TRUE(fresh->graphState);
    EXPECT_TRUE(fresh->graphState->populated.load());
    EXPECT_EQ(fresh->graphState->sourceRecord(AudioGraphState::kLoadedFileNode)->samplesPtr, uint64_t(uintptr_t(samples)));
    EXPECT_EQ(fresh->position(), 1234u);
    EXPECT_EQ(s.loadedFileName.get(), std::optional<std::string>("take.wav"));
    ASSERT_TRUE(fresh->callbackState);
    EXPECT_FLOAT_EQ(fresh->callbackState->masterGain.load(), 0.8f);
    EXPECT_EQ(fresh->callbackState->effectsBus.load(), &s.effectsBus()) << "the inserts play on";
    ASSERT_TRUE(s.effectsBus().waitIdle());
    EXPECT_EQ(s.effectsBus().liveNodes(), std::vector<std::string>{"insert-0 EFX-DELAY"});
    EXPECT_EQ(s.midiInput->ccToParamMap().count(20), 1u);
    EXPECT_EQ(s.midiInput->ccToParamMap().at(20), 42u);
    // The poly synth is activated on the new engine.
    expectPolySynthActive(s);
    EXPECT_TRUE(fresh->callbackState->psModActive.load());
    // The new engine carries none of the first engine's callbacks; the poll routes instead.
    EXPECT_FALSE(fresh->onNoteOn);
    EXPECT_FALSE(fresh->onNoteOff);
    EXPECT_FALSE(fresh->onCC);
    EXPECT_TRUE(s.displayLink.get());
    EXPECT_FALSE(s.forthEngineRunning);

    // The project survives a second rebuild too, and the buffer is freed once, by its last owner.
    ASSERT_TRUE(s.reconfigure(48000, 256, std::string("Speakers"), std::nullopt));
    EXPECT_EQ(s.outputDeviceName.get(), "Speakers");
    ASSERT_TRUE(s.engine->getLoadedAudioBuffer());
    EXPECT_EQ(s.engine->getLoadedAudioBuffer()->pointer, samples);
    EXPECT_EQ(s.engine->projectTracks.size(), 1u);
    s.stopEngine();
}

// ---------------------------------------------------------------------------------------------
// Devices.

TEST(LifecycleDevices, DeathWithoutPreferenceRebuildsAtOnce)
{
    test::TempHome home;
    InstalledDevices devices({FakeDevices::output("jack:system", "system")});
    LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.startEngine();
    const auto before = s.engine.get();
    Notifications::shared().post("zvAudioDeviceDied", QVariantMap{{"deviceID", 1}});
    drainEvents();
    EXPECT_TRUE(lines.has("EngineState: active device died, no UID preference — system default"));
    EXPECT_NE(s.engine.get(), before);
    EXPECT_FALSE(s.awaitingDeviceUID());
    s.stopEngine();
}

TEST(LifecycleDevices, PreferredDeviceReturningWithinTheGraceRebuildsOnce)
{
    test::TempHome home;
    InstalledDevices devices({FakeDevices::output("jack:system", "system")});
    LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.setPreferredOutputUID("jack:system");
    s.outputDeviceName = std::string("system");
    s.startEngine();
    const auto before = s.engine.get();

    devices.devices->set({});
    s.handleActiveDeviceDied();
    EXPECT_TRUE(lines.has("EngineState: active device died, waiting up to 3.0s for UID 'jack:system' to return"));
    EXPECT_EQ(s.awaitingDeviceUID(), "jack:system");
    EXPECT_TRUE(s.deviceGracePending());
    EXPECT_EQ(s.engine.get(), before) << "nothing is rebuilt while waiting";

    devices.devices->set({FakeDevices::output("jack:system", "system")});
    s.handleDeviceListChanged();
    EXPECT_EQ(lines.count("EngineState: preferred device UID 'jack:system' returned — reconnecting"), 1);
    EXPECT_FALSE(s.awaitingDeviceUID());
    EXPECT_FALSE(s.deviceGracePending());
    const auto rebuilt = s.engine.get();
    EXPECT_NE(rebuilt, before);
    EXPECT_EQ(s.outputDeviceName.get(), "system");
    EXPECT_FALSE(s.pendingNewAudioDevice.get()) << "the awaited device is no new device";
    const auto id = AudioDeviceMonitor::deviceID("jack:system");
    ASSERT_TRUE(id);
    EXPECT_TRUE(s.audioDeviceMonitor->isWatching(*id));

    // The cancelled grace never fires a second rebuild.
    s.handleDeviceListChanged();
    EXPECT_EQ(s.engine.get(), rebuilt);
    EXPECT_FALSE(lines.has("grace expired"));
    s.stopEngine();
}

TEST(LifecycleDevices, GraceExpiryFallsBackToTheSystemDefault)
{
    test::TempHome home;
    InstalledDevices devices({FakeDevices::output("jack:system", "system")});
    LineCapture lines;
    EngineState s;
    test::useHeadlessHost(s, home);
    s.deviceGracePeriod = std::chrono::milliseconds(100);
    s.setPreferredInputUID("alsa:mic");
    s.startEngine();
    const auto before = s.engine.get();
    s.handleActiveDeviceDied();
    EXPECT_TRUE(lines.has("waiting up to 0.1s for UID 'alsa:mic' to return"));
    // A second death during the wait restarts the period with the new UID.
    s.setPreferredOutputUID("jack:gone");
    s.handleActiveDeviceDied();
    EXPECT_EQ(s.awaitingDeviceUID(), "jack:gone");
    ASSERT_TRUE(waitFor([&] { return lines.has("grace expired"); }, 3000));
    EXPECT_EQ(lines.count("EngineState: grace expired, UID never returned — falling back to system default"), 1);
    EXPECT_FALSE(s.awaitingDeviceUID());
    EXPECT_NE(s.engine.get(), before);
    waitFor([] { return false; }, 250);
    EXPECT_EQ(lines.count("grace expired"), 1) << "the replaced period never fires";
    s.stopEngine();
}

TEST(LifecycleDevices, NewDeviceOffers)
{
    test::TempHome home;
    InstalledDevices devices({FakeDevices::output("jack:system", "system")});
    EngineState s;
    test::useHeadlessHost(s, home);
    s.setPreferredOutputUID("pulse:mine");
    EXPECT_EQ(s.knownAudioDeviceUIDs(), std::set<std::string>{"jack:system"});

    // The preferred device itself is no offer.
    devices.devices->set({FakeDevices::output("jack:system", "system"), FakeDevices::output("pulse:mine", "Mine")});
    s.handleDeviceListChanged();
    EXPECT_FALSE(s.pendingNewAudioDevice.get());

    // Two unseen devices: the first in the platform's order is offered.
    devices.devices->set({FakeDevices::output("jack:system", "system"), FakeDevices::output("pulse:mine", "Mine"),
                          FakeDevices::output("alsa:usb", "USB Audio"), FakeDevices::output("alsa:hdmi", "HDMI")});
    s.handleDeviceListChanged();
    ASSERT_TRUE(s.pendingNewAudioDevice.get());
    EXPECT_EQ(*s.pendingNewAudioDevice.get(), (PendingAudioDevice{"alsa:usb", "USB Audio"}));

    // A later addition does not replace an offer not yet answered.
    auto more = devices.devices->probe();
    more.push_back(FakeDevices::output("alsa:dock", "Dock"));
    devices.devices->set(more);
    s.handleDeviceListChanged();
    EXPECT_EQ(s.pendingNewAudioDevice.get()->uid, "alsa:usb");

    // Accepting switches, persists and watches.
    s.acceptPendingNewAudioDevice();
    EXPECT_FALSE(s.pendingNewAudioDevice.get());
    EXPECT_EQ(s.preferredOutputUID(), "alsa:usb");
    EXPECT_EQ(Settings().value(keys::preferredOutputUID).toString(), "alsa:usb");
    EXPECT_EQ(s.outputDeviceName.get(), "USB Audio");
    ASSERT_FALSE(s.audioWarnings.get().empty());
    EXPECT_EQ(s.audioWarnings.get().back(), "[audio] Switched output to USB Audio");
    EXPECT_TRUE(s.audioDeviceMonitor->isWatching(*AudioDeviceMonitor::deviceID("alsa:usb")));
    // Nothing pending: nothing happens.
    const auto engineNow = s.engine.get();
    s.acceptPendingNewAudioDevice();
    EXPECT_EQ(s.engine.get(), engineNow);
    s.stopEngine();
}

TEST(LifecycleDevices, SampleRateChangesOutsideTheRangeOrUnchangedAreIgnored)
{
    test::TempHome home;
    LineCapture lines;
    EngineState s(48000, 256);
    test::useHeadlessHost(s, home);
    s.startEngine();
    const auto before = s.engine.get();
    const QVariant ignored[] = {QVariantMap{{"sampleRate", 7999.0}}, QVariantMap{{"sampleRate", 400000.0}},
                                QVariantMap{{"sampleRate", 48000.0}}, QVariantMap{{"deviceID", 3}},
                                QVariantMap{{"sampleRate", "fast"}}, QVariant()};
    for (const QVariant& info : ignored) {
        SCOPED_TRACE(info.toString().toStdString());
        s.handleDeviceSampleRateChanged(info);
        EXPECT_EQ(s.engine.get(), before);
        EXPECT_EQ(s.currentSampleRate, 48000u);
    }
    Notifications::shared().post("zvAudioDeviceSampleRateChanged", QVariantMap{{"deviceID", 1}, {"sampleRate", 44100.0}});
    drainEvents();
    EXPECT_TRUE(lines.has("EngineState: device sample rate changed 48000 → 44100, resync"));
    EXPECT_NE(s.engine.get(), before);
    EXPECT_EQ(s.currentSampleRate, 44100u);
    EXPECT_EQ(s.currentBufferSize, 256u);
    s.stopEngine();
}

// ---------------------------------------------------------------------------------------------
// Badges.

TEST(LifecycleBadges, AudioPathAndLabel)
{
    test::TempHome home;
    EngineState s;
    struct Case {
        InstrumentMode::Case mode;
        ForthInstrument instrument;
        AudioPathType path;
        const char* label;
    };
    const Case cases[] = {
        {InstrumentMode::Case::none, ForthInstrument::none, AudioPathType::main, "MAIN"},
        {InstrumentMode::Case::sculptor, ForthInstrument::sculptor, AudioPathType::factory, "FACTORY:SCULPT"},
        {InstrumentMode::Case::synth, ForthInstrument::synth, AudioPathType::factory, "FACTORY:POLY+SYNTH"},
        {InstrumentMode::Case::synth, ForthInstrument::none, AudioPathType::factory, "FACTORY:POLY"},
        {InstrumentMode::Case::bullet, ForthInstrument::bullet, AudioPathType::main, nullptr},
        {InstrumentMode::Case::analogArp, ForthInstrument::analogArp, AudioPathType::main, nullptr},
        {InstrumentMode::Case::drums, ForthInstrument::drums, AudioPathType::factory, "FACTORY:DRUMS"},
    };
    for (const auto& c : cases) {
        s.instrumentMode = InstrumentMode(c.mode);
        s.forthInstrument = c.instrument;
        SCOPED_TRACE(forthinstrument::caseName(c.instrument));
        EXPECT_EQ(s.audioPath(), c.path);
        const std::string expected =
            c.label ? c.label : "MAIN:" + EngineState::instrumentShortName(c.instrument);
        EXPECT_EQ(s.audioEngineLabel(), expected);
    }
}

// A factory instrument other than the poly synth plays on the rebuilt engine too: its callback
// state starts with no program, so the instrument is started again rather than taken as running.
TEST(LifecycleRebuild, TheFactoryInstrumentRunsOnTheNewEngine)
{
    test::TempHome home;
    EngineState s(48000, 256);
    test::useHeadlessHost(s, home);
    s.startEngine();
    s.selectInstrument(ForthInstrument::noe);
    ASSERT_TRUE(s.factoryActive);
    ASSERT_TRUE(s.engine->callbackState->factoryActive.load());

    ASSERT_TRUE(s.reconfigure(48000, 512, std::nullopt, std::nullopt));
    EXPECT_EQ(s.forthInstrument, ForthInstrument::noe);
    EXPECT_EQ(s.instrumentMode.kind, InstrumentMode::Case::noe);
    EXPECT_TRUE(s.factoryActive);
    ASSERT_TRUE(s.engine->callbackState);
    EXPECT_TRUE(s.engine->callbackState->factoryActive.load()) << "the new engine runs the program";
    s.stopEngine();
}
