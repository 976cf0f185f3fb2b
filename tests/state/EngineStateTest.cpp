// EngineState as a whole: every field's default, construction, change announcements, members
// created on first use, the visible range, labels, tables and the entrainment switch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <cmath>

#include "bridge/dsp/FactoryProgram.h"
#include "bridge/audio/AudioDeviceMonitor.h"
#include "bridge/audio/AudioWatchdog.h"
#include "bridge/dsp/DSPHost.h"
#include "platform/Notifications.h"
#include "platform/Settings.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "LifecycleFixture.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

using namespace zv;
using zv::test::drainEvents;

namespace {

template <class T>
const T& value(const Published<T>& p) { return p.get(); }
template <class T>
const T& value(const T& v) { return v; }

template <class T>
std::vector<T> sparse(std::size_t n, std::initializer_list<std::pair<std::size_t, T>> set)
{
    std::vector<T> v(n, T{});
    for (const auto& [i, x] : set) v[i] = x;
    return v;
}

} // namespace

// One table: every field with its default after construction with (44100, 512).
TEST(EngineStateDefaults, EveryFieldHasItsDefault)
{
    test::TempHome home;
    EngineState s(44100, 512);
    using V8 = std::vector<uint8_t>;
    using V64 = std::vector<int64_t>;
    using VF = std::vector<float>;
    using OS = std::optional<std::string>;
#define DEFAULT(field, expected)                                                                   \
    do {                                                                                           \
        SCOPED_TRACE(#field);                                                                      \
        EXPECT_TRUE(value(s.field) == (expected));                                                 \
    } while (0)
    // Meters, scope and engine figures
    DEFAULT(leftPeak, 0.0f); DEFAULT(rightPeak, 0.0f); DEFAULT(leftRMS, 0.0f); DEFAULT(rightRMS, 0.0f);
    DEFAULT(scopeData, VF{}); DEFAULT(showScopeMath, false);
    DEFAULT(sendPeakA, 0.0f); DEFAULT(sendPeakB, 0.0f);
    DEFAULT(cpuUsagePercent, 0.0f); DEFAULT(callbackDurationMs, 0.0f); DEFAULT(xrunCount, 0u);
    DEFAULT(monitorDrainNs, 0u); DEFAULT(monitorGraphNs, 0u); DEFAULT(monitorMeteringNs, 0u);
    DEFAULT(monitorPollCounter, 0); DEFAULT(pendingUpdate(), false);
    // Transport, time and master
    DEFAULT(positionSamples, 0u); DEFAULT(isPlaying, false); DEFAULT(isRecording, false);
    DEFAULT(projectBPM, 120.0); DEFAULT(tempoPoints.get().size(), 0u);
    DEFAULT(loopEnabled, false); DEFAULT(loopStart, 0u); DEFAULT(loopEnd, 0u);
    DEFAULT(metronomeEnabled, false); DEFAULT(masterGain, 0.6f); DEFAULT(midiExpression, 1.0f);
    DEFAULT(automationRampScratch.get().size(), 0u);
    DEFAULT(automationRampScratch.get().capacity() >= 32, true);
    // Devices and engine objects
    DEFAULT(outputDeviceName, std::string("System Default"));
    DEFAULT(currentSampleRate, 44100u); DEFAULT(currentBufferSize, 512u);
    DEFAULT(preferredOutputUID(), OS{}); DEFAULT(preferredInputUID(), OS{});
    DEFAULT(audioWarnings.get().size(), 0u); DEFAULT(pendingNewAudioDevice, std::optional<PendingAudioDevice>{});
    DEFAULT(engine.get() != nullptr, true); DEFAULT(displayLink.get().isNull(), true);
    DEFAULT(displayLinkTarget.get() == nullptr, true); DEFAULT(audioMode, AudioMode::dylib);
    DEFAULT(forthDawEngine == nullptr, true); DEFAULT(hasDSPHost(), false);
    DEFAULT(dspInitialized, false); DEFAULT(forthParamBridge == nullptr, true);
    DEFAULT(audioEngineActive, false); DEFAULT(forthEngineRunning, false);
    DEFAULT(instrumentActivationGeneration, 0u); DEFAULT(forthConsoleLog.get() == nullptr, true);
    DEFAULT(audioFileScanner.get() == nullptr, true);
    // MIDI
    DEFAULT(midiDeviceNames.get().size(), 0u); DEFAULT(midiEvents.get().size(), 0u);
    DEFAULT(midiEventEpoch, 0); DEFAULT(midiOutputDeviceName, OS{}); DEFAULT(midiThruEnabled, false);
    DEFAULT(midiNoteActions.get().size(), 0u); DEFAULT(isLearningNoteAction, false);
    DEFAULT(pendingNoteActionTab, OS{}); DEFAULT(midiLearnArmedParamId, std::optional<uint32_t>{});
    DEFAULT(midiPadInstrumentMap, (std::map<uint8_t, std::string>{
        {36, "rirodurev"}, {37, "arp-editor"}, {38, "sculptor"}, {39, "fiber"},
        {40, "arcade"}, {41, "dezavorora"}, {42, "wavebender"}, {43, "bullet"}}));
    DEFAULT(midiPadActivationChannel, 9); DEFAULT(midiLastEventDesc, OS{});
    DEFAULT(midiActivityFlash, false); DEFAULT(ccFlashedParamId, std::optional<int64_t>{});
    DEFAULT(ccFlashEpoch, 0u); DEFAULT(lastUnmappedCC, 0);
    DEFAULT(lastUnmappedCCTime.date().year(), 1);
    // Panels
    DEFAULT(activePanel, std::string("timeline")); DEFAULT(consciousnessSessionTab, OS{});
    DEFAULT(selectedInstrumentTrack, 0); DEFAULT(midiArmedInstrument, std::optional<ForthInstrument>{});
    DEFAULT(midiChannelToSlot.size(), 0u); DEFAULT(midiArmedSlots.size(), 0u);
    // Instrument selection
    DEFAULT(instrumentMode.kind, InstrumentMode::Case::none);
    DEFAULT(forthInstrument, ForthInstrument::none);
    DEFAULT(slotInstruments, std::vector<ForthInstrument>(16, ForthInstrument::none));
    DEFAULT(selectedSlotIndex, 0); DEFAULT(vCPULastNote, 0);
    DEFAULT(factoryActive, false); DEFAULT(factoryNoteIsPlaying, false);
    DEFAULT(dezavOroraChain.get().size(), 0u); DEFAULT(dezavOroraSelectedStage, 0);
    DEFAULT(playgroundSelectedPFunc, PFunction::oscillator);
    DEFAULT(playgroundParamValues, VF(16, 0.0f)); DEFAULT(playgroundStageIndex, 0);
    // Mixer and effects
    DEFAULT(tracks.get().size(), 0u); DEFAULT(instrumentChannels.get().size(), 0u);
    DEFAULT(sendReturnALevel, 0.5f); DEFAULT(sendReturnBLevel, 0.3f);
    DEFAULT(modRoutes.size(), 0u); DEFAULT(forthGraphSetup, std::string());
    DEFAULT(fxChainEnabled, (std::map<std::string, bool>{
        {"delay", false}, {"reverb", false}, {"compressor", false}, {"morpher", false},
        {"insert-0", false}, {"insert-1", false}, {"insert-2", false}, {"insert-3", false}}));
    DEFAULT(insertSlotEfxNames.size(), 0u); DEFAULT(fxChainParams.size(), 0u);
    DEFAULT(effectParamOffsets.size(), 0u); DEFAULT(graphChainLatencyFrames, 0u);
    // Waveform view and loaded file
    DEFAULT(zoom, 1.0f); DEFAULT(scrollOffset, 0.0f); DEFAULT(verticalGain, 1.0f);
    DEFAULT(overlayCoversWaveform, false); DEFAULT(viewMode, WaveformViewMode::waveform);
    DEFAULT(vuzuVedaPoints.get().size(), 0u); DEFAULT(bendUndoStack.size(), 0u); DEFAULT(bendRedoStack.size(), 0u);
    DEFAULT(loadedFileName, OS{}); DEFAULT(loadedSampleRate, 0u); DEFAULT(loadedChannels, 0u);
    DEFAULT(loadedDuration, 0.0); DEFAULT(waveformOverview, VF{}); DEFAULT(isLoadingFile, false);
    DEFAULT(waveformPeakCaches.size(), 0u);
    // Bounce and print
    DEFAULT(isBouncing, false); DEFAULT(bounceProgressValue, 0.0f); DEFAULT(isPrintingToTrack, false);
    DEFAULT(printToTrackProgress, 0.0f); DEFAULT(printToTrackElapsed, 0.0);
    DEFAULT(printToTrackStartTime.has_value(), false);
    // Timeline content
    DEFAULT(timelineMidiClips.get().size(), 0u); DEFAULT(midiPlaybackActiveNotes.size(), 0u);
    DEFAULT(midiPlaybackLastBeat, 0.0); DEFAULT(midiRecordingActive, false);
    DEFAULT(midiRecordingTrackId, OS{}); DEFAULT(midiRecordingStartSample, 0u);
    DEFAULT(midiRecordingEvents.size(), 0u); DEFAULT(snapshots.get().size(), 0u);
    DEFAULT(timelineMarkers.get().size(), 0u); DEFAULT(timelineRegions.get().size(), 0u);
    DEFAULT(macros.get().size(), 0u); DEFAULT(autoBackupTimer.isNull(), true);
    // Arpeggiator and drums
    DEFAULT(arpBaseBPM, 120.0f); DEFAULT(arpRateMultiplier, 1.0f); DEFAULT(arpHeldNotes, V8{});
    DEFAULT(arpOctaveRange, 1); DEFAULT(arpIsLatched, false); DEFAULT(arpChordIntervals, (VF{0, 3, 7, 12}));
    DEFAULT(arpPhysicallyHeldKeys.size(), 0u); DEFAULT(arpLastCutoff, 20000.0f); DEFAULT(arpLastResonance, 1.0f);
    DEFAULT(drumPatternMasks, (std::vector<uint32_t>{0x8888, 0x2020, 0xAAAA})); DEFAULT(drumPatternLength, 16u);
    // Poly synth
    DEFAULT(riroDurevPanelState.expired(), true);
    DEFAULT(riroDurevVoiceNotes, V8(6, 0)); DEFAULT(riroDurevVoiceAge, V64(6, 0));
    DEFAULT(riroDurevAgeCounter, 0); DEFAULT(riroDurevUnisonFill, std::vector<bool>(4, false));
    DEFAULT(riroDurevParams, (sparse<float>(184, {{0, 3}, {1, 3}, {2, 0.8f}, {3, 0.2f}, {4, 0.33f},
        {5, 0.0002f}, {6, 0.00005f}, {7, 0.9f}, {8, 0.00003f}, {9, 0.8f}, {28, 0.3f}, {30, 0.5f},
        {31, 0.000104167f}, {32, 0.15f}, {33, 0.6f}, {34, 0.0002f}, {35, 0.00005f}, {36, 0.7f},
        {37, 0.00003f}, {38, 1}, {39, 1.4983f}})));
    DEFAULT(riroDurevDetuneCents, 10.0f); DEFAULT(riroDurevSemitone, 0.0f); DEFAULT(riroDurevFineCents, 0.0f);
    DEFAULT(riroDurevMaxVoices, 4); DEFAULT(riroDurevUsingBentPipeline, false);
    DEFAULT(vuzuVedaMaterial, VuzuVedaMaterial::string);
    // Other synthesizers
    DEFAULT(sculptorLFOs, (std::vector<SculptorLFOConfig>{{2, 1}, {0.5f, 2}, {0.1f, 1}, {8, 1}}));
    DEFAULT(sculptorLastNote, 0); DEFAULT(sculptorHeldNotes, V8{}); DEFAULT(sculptorBendEnabled, false);
    DEFAULT(sculptorBlend, 0.0f); DEFAULT(sculptorLayerAName, OS{}); DEFAULT(sculptorLayerBName, OS{});
    DEFAULT(sculptorOscShape, 0);
    DEFAULT(sculptorParams, (sparse<float>(42, {{0, 440}, {1, 1}, {2, 1}, {4, 1}, {7, 1}, {9, 1000},
        {10, 0.707f}, {12, 4800}, {13, 0.3f}, {15, 2}, {17, 0.5f}, {18, 1}, {19, 0.005f},
        {20, 0.001f}, {23, 0.3f}, {26, 1}})));
    DEFAULT(fiberSemitone, 0.0f); DEFAULT(fiberFineCents, 0.0f); DEFAULT(fiberDetuneCents, 0.0f);
    DEFAULT(fiberMaxVoices, 4); DEFAULT(fiberVoiceNotes, V8(4, 0)); DEFAULT(fiberVoiceAge, V64(4, 0));
    DEFAULT(fiberAgeCounter, 0);
    DEFAULT(fiberParams, (sparse<float>(72, {{2, 0.35f}, {3, 0.65f}, {4, 0.1f}, {5, 0.0001f},
        {6, 0.00004f}, {7, 0.85f}, {8, 0.00002f}, {9, 0.7f}, {16, 0.5f}, {24, 0.0002f},
        {25, 0.00005f}, {30, 0.5f}, {31, 0.001f}, {33, 1}, {35, 0.8f}, {37, 0.3f}, {38, 0.5f},
        {42, 1}, {45, 1}, {48, 0.0002f}, {49, 0.00005f}, {50, 0.5f}, {51, 0.001f}, {58, 1}, {60, 0.5f}})));
    DEFAULT(controllerParams, (sparse<float>(16, {{1, 5000}, {2, 0.3f}, {3, 0.01f}, {4, 0.2f},
        {5, 0.7f}, {6, 0.3f}, {7, 0.6f}})));
    DEFAULT(controllerState.get() != nullptr, true); DEFAULT(controllerTabActive, false);
    DEFAULT(monoParams, (sparse<float>(17, {{0, 1}, {1, 0.5f}, {2, 7}, {3, 0.3f}, {5, 0.5f},
        {6, 0.3f}, {7, 5000}, {9, 0.005f}, {10, 0.3f}, {11, 0.7f}, {12, 0.2f}, {13, 0.5f}})));
    DEFAULT(monoLastNote, 0);
    DEFAULT(partialsParams, (sparse<float>(24, {{0, 1}, {1, 0.5f}, {2, 0.33f}, {3, 0.25f},
        {4, 0.2f}, {5, 0.17f}, {6, 0.14f}, {7, 0.12f}, {8, 0.11f}, {9, 0.1f}, {10, 0.09f},
        {11, 0.08f}, {12, 0.07f}, {13, 0.06f}, {14, 0.05f}, {15, 0.04f}, {16, 8000}, {18, 1},
        {19, 0.005f}, {20, 0.3f}, {21, 0.8f}, {22, 0.3f}, {23, 0.5f}})));
    DEFAULT(partialsLastNote, 0);
    DEFAULT(universalVoices, std::vector<UniversalVoiceState>(8));
    DEFAULT(universalLastCutoff, 5000.0f); DEFAULT(universalLastResonanceQ, 0.707f);
    DEFAULT(wavetableVoiceNotes, V8(4, 0)); DEFAULT(wavetableVoiceAge, V64(4, 0)); DEFAULT(wavetableAgeCounter, 0);
    // Choir, formants and voice
    DEFAULT(choirVoices, std::vector<ChoirVoiceState>(4)); DEFAULT(choirVoiceAge, 0u);
    DEFAULT(choirActiveFamily, VoiceFamily::tenor); DEFAULT(choirVariation, 0.3f);
    DEFAULT(choirVoiceIdentities, std::vector<ChoirVoiceIdentity>(4));
    DEFAULT(choirVoiceIdentities.get()[0].onsetBreathDuration, 1440.0f);
    DEFAULT(choirFilterTopology, 0); DEFAULT(choirMicroPitchJitter, 0.0f);
    DEFAULT(choirMicroFormantShimmer, 0.0f); DEFAULT(choirMicroAmplitudeWobble, 0.0f);
    DEFAULT(formantCurrentFreqs, (VF{730, 1090, 2440, 3300, 3850}));
    DEFAULT(formantTargetFreqs, (VF{730, 1090, 2440, 3300, 3850}));
    DEFAULT(formantCurrentQs, (VF{8, 10, 15, 12, 8})); DEFAULT(formantTargetQs, (VF{8, 10, 15, 12, 8}));
    DEFAULT(formantGlideTimer.get().isNull(), true); DEFAULT(formantGlideRate, 0.08f);
    DEFAULT(activeGestures.get().size(), 0u); DEFAULT(enabledGestures.get().size(), 0u);
    DEFAULT(voiceVector, VF(256, 0.0f)); DEFAULT(identityNormalizationEnabled, true);
    DEFAULT(wavetableBlend, 0.0f); DEFAULT(glottalWavetable, VF{});
    // Vocal lab
    DEFAULT(verudUdoEngine, VerudUdoEngine::formantSynth);
    DEFAULT(verudUdoSlotA, (VerudUdoSnapshot{VF(64, 0.0f), VerudUdoEngine::formantSynth, "Init"}));
    DEFAULT(verudUdoSlotB, (VerudUdoSnapshot{VF(64, 0.0f), VerudUdoEngine::formantSynth, "Init"}));
    DEFAULT(verudUdoMorphPosition, 0.0f); DEFAULT(vocalChainStages.get().size(), 0u);
    DEFAULT(verudUdoVowelTargets.get().size(), 5u);
    DEFAULT(verudUdoVowelTargets.get()[1].name, std::string("Ee"));
    DEFAULT(verudUdoVowelTargets.get()[1].f2, 1990.0f);
    DEFAULT(verudUdoGestureSlots.size(), 8u);
    DEFAULT(verudUdoVoicePresets.get().size(), 4u);
    DEFAULT(verudUdoVoicePresets.get()[3].vector[0], 0.15f);
    DEFAULT(verudUdoVoicePresets.get()[3].vector[1], 0.5f);
    DEFAULT(verudUdoVoiceVector, VF(256, 0.5f));
    DEFAULT(verudUdoGestureRecordTimer.get().isNull(), true); DEFAULT(verudUdoGesturePlaybackTimer.get().isNull(), true);
    DEFAULT(verudUdoGestureRecordStart, 0.0); DEFAULT(verudUdoGesturePlaybackStart, 0.0);
    DEFAULT(verudUdoGestureRecordingSlot, -1); DEFAULT(verudUdoGesturePlaybackSlot, -1);
    // Wave-bend instrument
    DEFAULT(vuzuvedaCurrentNote, 0); DEFAULT(vuzuvedaHeldNotes, V8{}); DEFAULT(vuzuvedaPlayMode, VuzuvedaPlayMode::mono);
    DEFAULT(vuzuvedaVoiceNotes, V8(4, 0)); DEFAULT(vuzuvedaVoiceAge, V64(4, 0)); DEFAULT(vuzuvedaAgeCounter, 0);
    DEFAULT(vuzuvedaUnisonDetune, 10.0f); DEFAULT(vuzuvedaDetuneSpread, DetuneSpread::linear);
    DEFAULT(vuzuvedaSynthCutoff, 5000.0f); DEFAULT(vuzuvedaSynthResonance, 0.3f);
    DEFAULT(vuzuvedaSynthAttack, 0.01f); DEFAULT(vuzuvedaSynthDecay, 0.2f);
    DEFAULT(vuzuvedaSynthSustain, 0.7f); DEFAULT(vuzuvedaSynthRelease, 0.3f); DEFAULT(vuzuvedaSynthGain, 0.5f);
    DEFAULT(vuzuvedaDrawMode, false); DEFAULT(vuzuvedaBrushSize, 20.0f); DEFAULT(vuzuvedaDriftAmount, 0.0f);
    DEFAULT(vuzuvedaScanPosition, 0.0f); DEFAULT(vuzuvedaScanFrameCount, 0); DEFAULT(vuzuvedaScanFrames.size(), 0u);
    DEFAULT(vuzuvedaFoldGain, 1.0f); DEFAULT(vuzuvedaFoldEnabled, false);
    DEFAULT(vuzuvedaSubLevel, 0.3f); DEFAULT(vuzuvedaSubEnabled, false);
    DEFAULT(vuzuvedaMorphA, VF{}); DEFAULT(vuzuvedaMorphB, VF{}); DEFAULT(vuzuvedaMorphPosition, 0.0f);
    DEFAULT(vuzuvedaSpectralAmps, VF(8, 1.0f)); DEFAULT(vuzuvedaSpectralFlowRates, VF(8, 0.0f));
    DEFAULT(vuzuvedaSpectralMacros, VF(8, 0.0f)); DEFAULT(vuzuvedaSpectralMode, false);
    DEFAULT(vuzuvedaFlowVelocity, 0.0f); DEFAULT(vuzuvedaFlowActive, false); DEFAULT(vuzuvedaFlowMode, 0);
    DEFAULT(vuzuvedaFlowMomentum, VF(1024, 0.0f)); DEFAULT(vuzuvedaFlowFriction, 0.3f);
    DEFAULT(vuzuvedaMomentumEnabled, false); DEFAULT(vuzuvedaFlowAnchor, VF{}); DEFAULT(vuzuvedaFlowAnchorB, VF{});
    DEFAULT(vuzuvedaFlowTimer.isNull(), true); DEFAULT(vuzuvedaFlowPosition, 0.0f);
    DEFAULT(vuzuvedaFlowBaseT, 0.0f); DEFAULT(vuzuvedaFlowBaseS, 0.0f);
    DEFAULT(vuzuvedaFlowLFORate, 0.3f); DEFAULT(vuzuvedaFlowLFODepth, 0.0f); DEFAULT(vuzuvedaFlowLFOPhase, 0.0f);
    DEFAULT(vuzuvedaFlowVelocitySens, 0.0f); DEFAULT(vuzuvedaFlowVelocityOffset, 0.0f);
    DEFAULT(vuzuvedaMorphLFORate, 0.2f); DEFAULT(vuzuvedaMorphLFODepth, 0.0f); DEFAULT(vuzuvedaMorphLFOPhase, 0.0f);
    DEFAULT(vuzuvedaFlowStateA, VF{}); DEFAULT(vuzuvedaFlowStateB, VF{}); DEFAULT(vuzuvedaFlowCurrentT, 0.0f);
    DEFAULT(vuzuvedaMotionSnapshots.size(), 0u); DEFAULT(vuzuvedaMotionRecording, false);
    DEFAULT(vuzuvedaMotionPlaying, false); DEFAULT(vuzuvedaMotionPlayIndex, 0);
    DEFAULT(vuzuvedaFormantFreqs, (VF{800, 1200, 2500})); DEFAULT(vuzuvedaFormantEnabled, false);
    DEFAULT(vuzuvedaRingModEnabled, false); DEFAULT(vuzuvedaRingModDepth, 0.5f); DEFAULT(vuzuvedaKeyTrackEnabled, false);
    // Sample player
    DEFAULT(arcadeWaveformOverview, VF{}); DEFAULT(arcadeSampleRate, 0u); DEFAULT(arcadeSampleChannels, 0u);
    DEFAULT(arcadeSampleFrames, 0); DEFAULT(arcadeSampleDuration, 0.0); DEFAULT(arcadeSampleName, std::string());
    DEFAULT(arcadePlaying, false); DEFAULT(arcadeRate, 1.0f); DEFAULT(arcadeLoopStart, 0.0f);
    DEFAULT(arcadeLoopEnd, 48000.0f); DEFAULT(arcadeVolume, 0.8f); DEFAULT(arcadeSliceBoundaries, VF{});
    // Demos and self-tests
    DEFAULT(demoPlaying, false); DEFAULT(demoMessage, std::string()); DEFAULT(demoProgress, 0.0f);
    DEFAULT(demoTimer.isNull(), true); DEFAULT(demoStartTime, 0.0); DEFAULT(demoSequence == nullptr, true);
    DEFAULT(demoStepIndex, 0); DEFAULT(demoActiveSweeps.size(), 0u);
    DEFAULT(qaRunning, false); DEFAULT(qaMessage, std::string()); DEFAULT(qaProgress, 0.0);
    DEFAULT(qaResults.get().size(), 0u); DEFAULT(qaLog.get().size(), 0u); DEFAULT(qaTimer.isNull(), true);
    DEFAULT(qaStepIndex, 0); DEFAULT(qaCurrentTest, std::optional<QATestType>{});
    DEFAULT(qaSoakDuration, 60.0); DEFAULT(qaSoakNoteCount, 0); DEFAULT(qaSoakSwitchCount, 0);
#undef DEFAULT
}

TEST(EngineStateDefaults, GestureSlotsAreNumberedWithTheirOwnIds)
{
    test::TempHome home;
    EngineState s;
    std::set<QUuid> ids;
    for (std::size_t k = 0; k < s.verudUdoGestureSlots.size(); ++k) {
        const GestureSlot& slot = s.verudUdoGestureSlots[k];
        EXPECT_EQ(slot.name, "Gesture " + std::to_string(k + 1));
        EXPECT_FALSE(slot.isRecording);
        EXPECT_FALSE(slot.hasData);
        EXPECT_TRUE(slot.trajectory.empty());
        EXPECT_TRUE(slot.mappedParams.empty());
        EXPECT_EQ(slot.duration, 2.0f);
        ids.insert(slot.id);
    }
    EXPECT_EQ(ids.size(), 8u);
}

TEST(EngineStateConstruction, BuildsTheEngineAndStartsNothing)
{
    test::TempHome home;
    EngineState s(48000, 256);
    ASSERT_TRUE(s.engine.get());
    EXPECT_EQ(s.engine->sampleRate, 48000u);
    EXPECT_EQ(s.engine->bufferSize, 256u);
    EXPECT_FALSE(s.engine->callbackState); // no audio until engine start
    EXPECT_EQ(s.announcementCount(), 0u);       // construction announced nothing
    // The four callbacks are installed and reach the state's entry points.
    ASSERT_TRUE(s.engine->onNoteOn && s.engine->onNoteOff && s.engine->onCC && s.engine->onHeadlessStarted);
    // Seen through what the entry points do: the note-on is logged and played (the poly synth
    // takes over when no instrument is chosen), the note-off frees its lane, controller 7 is the
    // master gain and the headless start loads the DSP host.
    s.audioHostLibraryName = "zv_audio_absent";
    s.routeLogPath = (home.path() + "/factory-route.log").toStdString();
    s.engine->onNoteOn(60, 100, 2);
    QFile routeLog(QString::fromStdString(s.routeLogPath));
    ASSERT_TRUE(routeLog.open(QIODevice::ReadOnly));
    EXPECT_TRUE(routeLog.readAll().startsWith("[ROUTE] noteOn note=60 vel=100 ch=2 "));
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 60);
    s.engine->onNoteOff(60);
    EXPECT_EQ(s.riroDurevVoiceNotes.get()[0], 0);
    s.engine->onCC(7, 99, 3);
    EXPECT_FLOAT_EQ(s.masterGain.get(), 99.0f / 127.0f);
    s.dspInitialized = false;
    s.engine->onHeadlessStarted();
    EXPECT_TRUE(s.dspInitialized);
    // The device monitor and the watchdog exist; the watchdog waits for engine start.
    ASSERT_TRUE(s.audioDeviceMonitor);
    ASSERT_TRUE(s.audioWatchdog.get());
    EXPECT_FALSE(s.audioWatchdog->isStarted());
    std::set<std::string> present;
    for (const auto& d : AudioDeviceMonitor::allOutputDevices()) present.insert(d.uid.toStdString());
    EXPECT_EQ(s.knownAudioDeviceUIDs(), present);
}

TEST(EngineStateConstruction, AudioWarningsKeepTheLastSixteen)
{
    test::TempHome home;
    EngineState s;
    for (int i = 0; i < 20; ++i) s.raiseAudioWarning("stall " + std::to_string(i));
    ASSERT_EQ(s.audioWarnings.get().size(), 16u);
    EXPECT_EQ(s.audioWarnings.get().front(), "[audio] stall 4");
    EXPECT_EQ(s.audioWarnings.get().back(), "[audio] stall 19");
}

TEST(EngineStateConstruction, CallbacksDoNothingOnceTheStateIsGone)
{
    test::TempHome home;
    std::shared_ptr<ZelvarEngine> engine;
    const QString routeLog = home.path() + "/factory-route.log";
    {
        EngineState s;
        s.routeLogPath = routeLog.toStdString();
        engine = s.engine.get();
    }
    engine->onNoteOn(60, 100, 0);
    engine->onNoteOff(60);
    engine->onCC(1, 2, 3);
    engine->onHeadlessStarted();
    EXPECT_FALSE(QFile::exists(routeLog)) << "no note reached a state that is gone";
}

TEST(EngineStateConstruction, PreferredDevicesComeFromSettings)
{
    test::TempHome home;
    {
        EngineState s;
        EXPECT_FALSE(s.preferredOutputUID());
        EXPECT_FALSE(s.preferredInputUID());
    }
    {
        Settings settings;
        settings.setValue(keys::preferredOutputUID, "jack:system");
        settings.sync();
    }
    EngineState s;
    EXPECT_EQ(s.preferredOutputUID(), "jack:system");
    EXPECT_FALSE(s.preferredInputUID());
    EXPECT_FALSE(Settings().contains(keys::preferredInputUID)); // reading wrote nothing back
    s.setPreferredInputUID("pulse:mic");
    s.setPreferredOutputUID(std::nullopt);
    Settings after;
    EXPECT_EQ(after.value(keys::preferredInputUID).toString(), "pulse:mic");
    EXPECT_FALSE(after.contains(keys::preferredOutputUID));
}

TEST(EngineStateConstruction, DeviceNotificationsReachTheFollowUp)
{
    test::TempHome home;
    test::InstalledDevices devices({test::FakeDevices::output("usb:1", "Desk")});
    EngineState s;
    test::useHeadlessHost(s, home);
    s.setPreferredOutputUID("usb:1");

    // The preferred device died: its grace period starts.
    Notifications::shared().post("zvAudioDeviceDied");
    drainEvents();
    EXPECT_EQ(s.awaitingDeviceUID(), std::optional<std::string>("usb:1"));
    EXPECT_TRUE(s.deviceGracePending());

    // A new device appeared: it is offered.
    devices.devices->set({test::FakeDevices::output("usb:1", "Desk"), test::FakeDevices::output("usb:2", "Phones")});
    Notifications::shared().post("zvAudioDeviceListChanged");
    drainEvents();
    ASSERT_TRUE(s.pendingNewAudioDevice.get());
    EXPECT_EQ(s.pendingNewAudioDevice.get()->uid, "usb:2");

    // The device's rate changed: the engine follows it.
    Notifications::shared().post("zvAudioDeviceSampleRateChanged", QVariantMap{{"sampleRate", 44100}});
    drainEvents();
    EXPECT_EQ(s.currentSampleRate, 44100u);
    s.stopEngine();
}

TEST(EngineStateChanges, ManyMutationsInOneTurnSignalOnce)
{
    test::TempHome home;
    EngineState s;
    int changedCount = 0;
    QObject::connect(&s, &EngineState::changed, [&] { ++changedCount; });
    s.zoom = 2.0f;
    s.setProjectBPM(90);
    s.addMarkerAtPlayhead("A");
    s.masterGain = 0.6f; // equal value: still announced
    s.tracks.modify([](auto& t) { t.push_back(TrackState{}); });
    EXPECT_EQ(changedCount, 0); // delivered on the next turn, not synchronously
    EXPECT_EQ(s.announcementCount(), 5u);
    drainEvents();
    EXPECT_EQ(changedCount, 1);
    drainEvents();
    EXPECT_EQ(changedCount, 1); // nothing new, nothing sent
    s.activePanel = std::string("mixer");
    drainEvents();
    EXPECT_EQ(changedCount, 2);
    // Plain fields are not announced.
    s.selectedSlotIndex = 3;
    s.arpHeldNotes.push_back(60);
    drainEvents();
    EXPECT_EQ(changedCount, 2);
}

TEST(EngineStateFirstUse, DSPHostIsCreatedOnceOnFirstRead)
{
    test::TempHome home;
    EngineState s;
    EXPECT_FALSE(s.hasDSPHost());
    DSPHost* first = &s.dspHost();
    EXPECT_TRUE(s.hasDSPHost());
    EXPECT_EQ(&s.dspHost(), first);
    EXPECT_FALSE(s.hasDecodeEngine());
    ForthDecodeEngine* decoder = &s.forthDecodeEngine();
    EXPECT_EQ(&s.forthDecodeEngine(), decoder);
}

TEST(EngineStateView, VisibleRange)
{
    test::TempHome home;
    EngineState s;
    struct Row {
        uint32_t rate;
        double duration;
        float zoom, scroll;
        uint64_t start, end;
    } rows[] = {
        {48000, 2.0, 1.0f, 0.0f, 0, 96000},
        {48000, 2.0, 2.0f, 1.0f, 48000, 96000},         // second half
        {48000, 2.0, 2.0f, 0.5f, 24000, 72000},
        {22050, 1.0, 1.0f, 0.0f, 0, 44100},             // measured at 44100
        {48000, 1.0, 0.0f, 0.0f, 0, 48000},             // zoom 0 acts as 0.01, clamped to the file
        {48000, 1.0, 4.0f, -1.0f, 0, 0},                // negative scroll clamps to 0
        {48000, std::nan(""), 1.0f, 0.0f, 0, 0},        // non-finite duration counts as 0
        {48000, -3.0, 1.0f, 0.0f, 0, 0},
        {48000, 1.0, std::nanf(""), 0.5f, 0, 48000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rate << " " << r.duration << " z" << r.zoom << " s" << r.scroll);
        s.loadedSampleRate = r.rate;
        s.loadedDuration = r.duration;
        s.zoom = r.zoom;
        s.scrollOffset = r.scroll;
        EXPECT_EQ(s.visibleStartSample(), r.start);
        EXPECT_EQ(s.visibleEndSample(), r.end);
    }
}

TEST(EngineStateLabels, ActiveInstrumentLabelAndTables)
{
    test::TempHome home;
    EngineState s;
    EXPECT_EQ(s.activeInstrumentLabel(), "Ready");
    s.forthInstrument = ForthInstrument::sculptor;
    EXPECT_EQ(s.activeInstrumentLabel(), "Sculptor");
    s.forthInstrument = ForthInstrument::fm;
    EXPECT_EQ(s.activeInstrumentLabel(), "Mono Synth");
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    EXPECT_EQ(s.activeInstrumentLabel(), "RiroDurev");
    EXPECT_EQ(EngineState::instrumentShortName(ForthInstrument::none), "FORTH");

    EXPECT_EQ(EngineState::lcxlButtonTab(60), "wavebender");
    EXPECT_EQ(EngineState::lcxlButtonInstrument(60), ForthInstrument::bullet);
    EXPECT_EQ(EngineState::lcxlButtonInstrument(44), ForthInstrument::synth);
    EXPECT_EQ(EngineState::lcxlButtonTab(89), "audio-library");
    EXPECT_FALSE(EngineState::lcxlButtonInstrument(89));
    EXPECT_FALSE(EngineState::lcxlButtonTab(0));
    EXPECT_FALSE(EngineState::lcxlButtonInstrument(-1));
    EXPECT_EQ(EngineState::effectParamCounts().size(), 18u);
    EXPECT_EQ(EngineState::effectParamCounts().at("EFX-PLUCK"), 8);
    EXPECT_EQ(EngineState::effectLatencyFrames().size(), 3u);

    const auto& scope = EngineState::demoScope();
    ASSERT_EQ(scope.size(), 2048u);
    EXPECT_EQ(scope[0], 0.0f);
    const float x = (100.0f / 2048.0f * static_cast<float>(M_PI)) * 2.0f;
    EXPECT_FLOAT_EQ(scope[100], 0.35f * std::sin(3 * x) + 0.2f * std::sin(7 * x) +
                                    0.1f * std::sin(13 * x) + 0.08f * std::sin(23 * x));
}

TEST(EngineStateEntrainment, SessionSwitch)
{
    test::TempHome home;
    EngineState s;
    s.audioHostLibraryName = "zv_audio_absent";
    auto gate = [&](int byte) { return s.dspHost().readFactoryFloat(byte); };

    // The session builds its instrument and opens its gate (NOE: byte 384).
    s.toggleConsciousnessSession("noe");
    EXPECT_EQ(s.consciousnessSessionTab, std::optional<std::string>("noe"));
    ASSERT_EQ(s.forthInstrument, ForthInstrument::noe);
    ASSERT_TRUE(s.factoryActive.get());
    EXPECT_FLOAT_EQ(gate(384), 0.4f);
    s.toggleConsciousnessSession("noe");
    EXPECT_FALSE(s.consciousnessSessionTab.get());
    EXPECT_EQ(gate(384), 0.0f);
    s.toggleConsciousnessSession("noe");
    EXPECT_FLOAT_EQ(gate(384), 0.4f);
    // Another session closes the running gate before its instrument replaces it.
    s.toggleConsciousnessSession("gbp");
    EXPECT_EQ(s.consciousnessSessionTab, std::optional<std::string>("gbp"));
    EXPECT_EQ(s.forthInstrument, ForthInstrument::gbp);
    EXPECT_FLOAT_EQ(gate(256), 0.4f);
}
