#pragma once
// The single observable application state. Lives on the main thread; every view reads it and
// calls it. Published fields announce each assignment; all announcements of one event-loop turn
// are coalesced into one changed() signal, after which views refresh from the state.
//
// This header is the list of the state's fields and operations, grouped by feature; each block
// names the file that holds its members. The engine objects (engine model, DSP host, factory
// programs) are only named here, so a view compiles against the state alone.
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/ArrangementTrack.h"
#include "state/EngineFeatures.h"
#include "state/EngineTypes.h"
#include "state/FeatureTypes.h"
#include "state/GestureDefinition.h"
#include "state/ObservableObject.h"
#include "state/Published.h"
#include "state/TimelineTypes.h"
#include "state/VoiceDimension.h"
#include "state/VintagePolyPatch.h"

namespace zv {

class ZelvarEngine;
class DSPHost;
class AudioDeviceMonitor;
class AudioWatchdog;
class ForthAudioEngine;
class ForthDecodeEngine;
class ForthParamBridge;
class AudioFileScanner;
class EffectsBus;
class LoudnessMeasurement;
class AudioCallbackState;
class AudioFileLoader;
class DisplayLinkTarget;
class MidiInput;
class FactoryActivation;
class FactoryCallbackPort;
class TrackInstrumentHost;
class WaveFlowTransform;
struct FactoryStage;
enum class PFunction : uint16_t;
namespace project {
struct ProjectFile;
struct TrackData;
} // namespace project

class EngineState : public QObject, public ChangeAnnouncer {
    Q_OBJECT

public:
    using ForthInstrument = zv::ForthInstrument;
    using AudioPathType = zv::AudioPathType;
    using AudioMode = zv::AudioMode;
    using ProjectTemplate = zv::ProjectTemplate;
    using VuzuvedaPlayMode = zv::VuzuvedaPlayMode;
    using DetuneSpread = zv::DetuneSpread;
    using ModRoute = zv::ModRoute;
    using InstrumentChannel = zv::InstrumentChannel;
    using PendingAudioDevice = zv::PendingAudioDevice;
    using SculptorLFOConfig = zv::SculptorLFOConfig;
    using ChoirVoiceIdentity = zv::ChoirVoiceIdentity;
    using UniversalVoiceState = zv::UniversalVoiceState;
    using ChoirVoiceState = zv::ChoirVoiceState;
    using WaveformPeakCache = zv::WaveformPeakCache;

    // ============================================================================================
    // Construction and change announcements (EngineState.cpp)

    // The application passes 48000 and 256. Starts no audio, timer, display link or MIDI.
    explicit EngineState(uint32_t sampleRate = 48000, uint32_t bufferSize = 256,
                         QObject* parent = nullptr);
    ~EngineState() override;
    EngineState(const EngineState&) = delete;
    EngineState& operator=(const EngineState&) = delete;

    // Announcements since construction (one per published assignment).
    uint64_t announcementCount() const { return announcementCount_; }
    void announceChange() override;

signals:
    // Once per event-loop turn in which any published field was assigned.
    void changed();

public:
    // ============================================================================================
    // Output meters, scope and engine figures: filled by the poll loop (EngineStatePoll.cpp)
    Published<float> leftPeak{this, 0.0f}, rightPeak{this, 0.0f};
    Published<float> leftRMS{this, 0.0f}, rightRMS{this, 0.0f};
    Published<std::vector<float>> scopeData{this};
    Published<bool> showScopeMath{this, false};
    Published<float> sendPeakA{this, 0.0f}, sendPeakB{this, 0.0f};
    Published<float> cpuUsagePercent{this, 0.0f}, callbackDurationMs{this, 0.0f};
    Published<uint64_t> xrunCount{this, 0};
    Published<uint64_t> monitorDrainNs{this, 0}, monitorGraphNs{this, 0}, monitorMeteringNs{this, 0};
    Published<int64_t> monitorPollCounter{this, 0};
    // Test-and-set by the poll loop around its copy; never held during the copy.
    bool testAndSetPendingUpdate();
    void clearPendingUpdate();
    bool pendingUpdate() const;
    std::vector<float> displayScopeData() const;
    // "sample\tL\tR\n" and one line per stereo pair; copyScopeVector puts it on the clipboard.
    std::string scopeVectorText() const;
    void copyScopeVector();
    struct ScopeStats {
        int64_t frames = 0;
        float peakL = 0, peakR = 0, rmsL = 0, rmsR = 0;
    };
    ScopeStats scopeStats() const;
    std::vector<std::string> scopeMathLines() const;
    static const std::vector<float>& demoScope();

    // ============================================================================================
    // Loudness of the master output, measured from every frame the render callback played, while
    // a loudness display holds the measurement (EngineStateLoudness.cpp)
    struct LoudnessFigures {
        // LUFS; minus infinity while there is nothing to measure.
        double momentary = -HUGE_VAL, shortTerm = -HUGE_VAL, integrated = -HUGE_VAL;
        double range = 0;                   // LU
        double truePeakL = 0, truePeakR = 0; // highest since the measurement began, linear
        bool operator==(const LoudnessFigures&) const = default;
    };
    Published<LoudnessFigures> loudness{this};
    // The first hold starts a fresh measurement; it runs until the last hold is released.
    void holdLoudnessMeasurement();
    void releaseLoudnessMeasurement();
    bool isMeasuringLoudness() const { return loudnessHolds_ > 0; }
    // Starts the measurement afresh (the meter's "Reset").
    void resetLoudness();
    // The newest frames the render callback played (interleaved stereo, up to kRecentOutputFrames,
    // oldest first), drained from the same copy of the master output while a spectrum display
    // holds them: one continuous stretch of audio, where the scope block is one callback's.
    static constexpr size_t kRecentOutputFrames = 4096;
    Published<std::vector<float>> recentOutput{this};
    void holdRecentOutput();
    void releaseRecentOutput();
    bool isKeepingRecentOutput() const { return recentOutputHolds_ > 0; }

    // ============================================================================================
    // Audio devices and engine objects (EngineState.cpp)
    Published<std::string> outputDeviceName{this, "System Default"};
    Published<uint32_t> currentSampleRate{this, 48000}, currentBufferSize{this, 256};
    // Follows the device list from construction on; never replaced.
    std::shared_ptr<AudioDeviceMonitor> audioDeviceMonitor;
    // Created at construction, started by engine start.
    Published<std::shared_ptr<AudioWatchdog>> audioWatchdog{this};
    // Assigning a preferred device stores it under its settings key (absent removes the key).
    const std::optional<std::string>& preferredOutputUID() const { return preferredOutputUID_; }
    const std::optional<std::string>& preferredInputUID() const { return preferredInputUID_; }
    void setPreferredOutputUID(std::optional<std::string> uid);
    void setPreferredInputUID(std::optional<std::string> uid);
    Published<std::vector<std::string>> audioWarnings{this};
    // Keeps "[audio] <message>" among the last 16 warnings and prints it.
    void raiseAudioWarning(const std::string& message);
    static constexpr std::size_t kMaxAudioWarnings = 16;
    // UIDs of the output devices present at construction.
    const std::set<std::string>& knownAudioDeviceUIDs() const { return knownAudioDeviceUIDs_; }
    Published<std::optional<PendingAudioDevice>> pendingNewAudioDevice{this};
    // The engine model; replaced whole on reconfiguration.
    Published<std::shared_ptr<ZelvarEngine>> engine{this};
    // The display link: a precise timer at the screen's refresh rate that drives the poll loop.
    Published<QPointer<QTimer>> displayLink{this};
    Published<std::shared_ptr<DisplayLinkTarget>> displayLinkTarget{this};
    // "dylib": the audio host is a shared library loaded at run time (a .so here).
    Published<AudioMode> audioMode{this, AudioMode::dylib};
    std::shared_ptr<ForthAudioEngine> forthDawEngine; // created by engine start
    // Created on first use and kept for the life of the state.
    DSPHost& dspHost();
    bool hasDSPHost() const { return dspHost_ != nullptr; }
    ForthDecodeEngine& forthDecodeEngine();
    bool hasDecodeEngine() const { return forthDecodeEngine_ != nullptr; }
    bool dspInitialized = false;
    std::shared_ptr<ForthParamBridge> forthParamBridge;
    Published<bool> audioEngineActive{this, false};
    Published<bool> forthEngineRunning{this, false};
    Published<uint64_t> instrumentActivationGeneration{this, 0};
    // Console sink of the live-coding workbench; engine-side status lines go to it when set.
    Published<std::function<void(const std::string&)>> forthConsoleLog{this};
    Published<std::shared_ptr<AudioFileScanner>> audioFileScanner{this};
    // MIDI input: created by engine start, kept across rebuilds (learned mappings stay).
    std::shared_ptr<MidiInput> midiInput;

    // ============================================================================================
    // Engine start, stop, rebuild and audio-device follow-up (EngineStateLifecycle.cpp)

    // Runs once per process: audio host (or headless), watchdog, MIDI, display link, control
    // link, then the poly synth and its panel.
    void startEngine();
    void stopEngine();
    // Headless engine model plus the audio host; true only once output runs.
    bool startWithForthAudio();
    // Stops and drops the audio host binding only.
    void stopDawEngine();
    // Builds a new engine model (keeping the project) and starts it; false only when not even a
    // headless engine could start.
    bool reconfigure(uint32_t sampleRate, uint32_t bufferSize,
                     std::optional<std::string> outputDevice,
                     std::optional<std::string> inputDevice);
    void acceptPendingNewAudioDevice();
    // Forgets the offered device without switching to it.
    void dismissPendingNewAudioDevice();
    // The watchdog's restart request (after its warning was raised).
    void attemptAudioRestart();
    // Device follow-up, run when the device monitor posts its notifications.
    void handleActiveDeviceDied();
    void handleDeviceListChanged();
    // The notification's object: a map with "sampleRate".
    void handleDeviceSampleRateChanged(const QVariant& info);
    AudioPathType audioPath() const;
    std::string audioEngineLabel() const;
    // True while the engine's callback state exists and one of its first 16 instrument slots is
    // active.
    bool vcpuActive() const;
    bool engineStarted() const { return engineStarted_; }
    const std::optional<std::string>& awaitingDeviceUID() const { return awaitingDeviceUID_; }
    bool deviceGracePending() const { return !deviceGraceWorkItem_.isNull(); }
    // How long a vanished preferred device may take to come back.
    std::chrono::milliseconds deviceGracePeriod{3000};
    // The audio host library; a variant build of it may be named here.
    std::string audioHostLibraryName = "zv_audio_daw";
    // The shared-memory control file.
    std::string controlLinkPath = "/tmp/zv_ui.shm";

    // ============================================================================================
    // Display link and poll loop (EngineStatePoll.cpp)

    void startDisplayLink();
    void stopDisplayLink();
    // One poll: MIDI clips and events, the monitor every 60th poll, meters, position, scope,
    // tracks, automation, tempo map, slots, sends, progress, then the control link.
    void pollEngine();
    // Polls so far (tests and diagnostics).
    uint64_t pollCount() const { return pollCount_; }

    // ============================================================================================
    // Transport and master (EngineStateTransport.cpp)
    Published<uint64_t> positionSamples{this, 0};
    Published<bool> isPlaying{this, false}, isRecording{this, false};
    Published<float> masterGain{this, 0.6f};
    Published<float> midiExpression{this, 1.0f};
    void togglePlayback();
    void transportStop();
    void seek(uint64_t sample);
    void setMasterGain(float gain);
    void stopAllPlayback();
    void play();
    void pause();

    // ============================================================================================
    // Tempo map and engine monitor figures (EngineStateTempo.cpp)
    Published<double> projectBPM{this, 120.0}; // set through setProjectBPM (20...300)
    Published<std::vector<TempoPoint>> tempoPoints{this}; // sorted by beat
    static constexpr double kMinBPM = 20.0, kMaxBPM = 300.0;
    // The tempo a request becomes: 20...300, not-a-number gives 300.
    static double limitBPM(double bpm);
    // Limits (limitBPM) and pushes the tempo to the instruments that run on one and to the engine.
    void setProjectBPM(double bpm);
    double tempoAtBeat(double beat) const;
    // A point within 0.001 beat of an existing one replaces it. Non-finite input is refused.
    bool addTempoChange(double beat, double bpm);
    void removeTempoChange(double beat);
    // Follows the map while playing: the tempo at the playhead's beat, when it differs.
    void followTempoMap();
    struct MonitorFigures {
        float cpuUsagePercent = 0;
        float callbackDurationMs = 0;
        uint64_t xrunCount = 0, drainNs = 0, graphNs = 0, meteringNs = 0;
    };
    // Writes the engine's monitor text unchanged to the metrics folder (atomically; a failed
    // write is only this reading lost) and decodes it; nothing without a callback state.
    std::optional<MonitorFigures> readEngineMonitor();
    // The poll publishes them with its other copies.
    void publishMonitorFigures(const MonitorFigures& f);
    static MonitorFigures decodeMonitorJSON(const std::string& text);
    static QString monitorJsonPath();
    static QString metricsFolder();

    // ============================================================================================
    // Loop and punch (EngineStateLoop.cpp)
    Published<bool> loopEnabled{this, false};
    Published<uint64_t> loopStart{this, 0}, loopEnd{this, 0};
    void toggleLoop();
    void setLoopPoints(uint64_t start, uint64_t end);
    // The punch flag and range live in the engine; each setter announces a change so that views
    // showing them refresh.
    bool punchEnabled() const;
    void setPunchEnabled(bool enabled);
    void setPunchInHere();
    void setPunchOutHere();
    uint64_t punchInSamples() const;
    uint64_t punchOutSamples() const;
    void armPunchRecording();

    // ============================================================================================
    // MIDI input, learn and activity; note, controller and pitch-bend routing
    // (EngineStateNotes.cpp)
    Published<std::vector<std::string>> midiDeviceNames{this};
    Published<std::vector<QVariantMap>> midiEvents{this};
    Published<int64_t> midiEventEpoch{this, 0};
    Published<std::optional<std::string>> midiOutputDeviceName{this};
    Published<bool> midiThruEnabled{this, false};
    Published<std::map<uint8_t, std::string>> midiNoteActions{this};
    Published<bool> isLearningNoteAction{this, false};
    Published<std::optional<std::string>> pendingNoteActionTab{this};
    Published<std::optional<uint32_t>> midiLearnArmedParamId{this};
    Published<std::map<uint8_t, std::string>> midiPadInstrumentMap{this, defaultPadInstrumentMap()};
    Published<uint8_t> midiPadActivationChannel{this, 9};
    Published<std::optional<std::string>> midiLastEventDesc{this};
    Published<bool> midiActivityFlash{this, false};
    Published<std::optional<int64_t>> ccFlashedParamId{this};
    Published<uint64_t> ccFlashEpoch{this, 0};
    uint8_t lastUnmappedCC = 0;
    QDateTime lastUnmappedCCTime = distantPast();
    void routeNoteOn(uint8_t note, uint8_t velocity, uint8_t channel);
    void routeNoteOff(uint8_t note, uint8_t channel);
    void allNotesOff();
    void learnNoteAction(const std::string& tab);
    void cancelNoteActionLearn();
    void synthNoteOn(uint8_t note, uint8_t velocity);
    void synthNoteOff(uint8_t note);
    void routeMidiCC(uint8_t cc, uint8_t value, uint8_t channel);
    void routeCC(int64_t paramId, float normalized);
    std::optional<uint8_t> tryAutoPairCC(int64_t paramId);
    void routePitchBend(int64_t value);
    // Where the route line of every note-on is kept (replaced each time).
    std::string routeLogPath = "/tmp/factory-route.log";
    static std::optional<std::string> lcxlButtonTab(int64_t cc);
    static std::optional<ForthInstrument> lcxlButtonInstrument(int64_t cc);
    static std::map<uint8_t, std::string> defaultPadInstrumentMap();

    // ============================================================================================
    // MIDI connection, output, thru, test note and learn entry points (EngineStateMidi.cpp)

    // Connects every MIDI source (the MIDI input is made when there is none yet) and lists them
    // in midiDeviceNames; true when the input port exists afterwards.
    bool midiConnect();
    // Closes the MIDI input; midiDeviceNames becomes empty. Always true.
    bool midiDisconnectAll();
    // The device list as the MIDI input last saw it, without reconnecting.
    void refreshMidiDeviceNames();
    // Wires the MIDI output to that destination and names it in midiOutputDeviceName; false,
    // with nothing changed, when it cannot be wired.
    bool midiOutputConnect(const std::string& name);
    bool midiOutputDisconnect();
    // Thru sends every incoming channel message on to the chosen output.
    void midiThruToggle(bool on);
    // Plays note 60 at velocity 100 on channel 0 (on the instrument and the chosen output) and
    // lets it go 0.3 s later.
    void testMidiNote();
    static constexpr int kTestNoteMs = 300;
    // The next controller moved is bound to the parameter (replacing an earlier target).
    bool midiLearnArm(uint32_t paramId);
    bool midiLearnDisarm();
    std::optional<std::string> midiGetMappings();
    bool midiRemoveMapping(uint32_t paramId);
    // Every learned controller mapping, in the engine and in the learn store.
    void midiClearAllMappings();
    void clearNoteActionMappings();
    std::vector<std::string> listMidiOutputDevices();
    // The parameter id last driven through routeCC (a control or a mapped controller).
    std::optional<int64_t> lastTouchedParamId;
    // The menu's learn command: arms learning for the last touched parameter, or disarms a
    // learn that is waiting. Whether a learn is armed afterwards.
    bool toggleMidiLearnForLastTouched();

    // ============================================================================================
    // Panels, labels and entrainment (EngineState.cpp)
    Published<std::string> activePanel{this, "timeline"};
    Published<std::optional<std::string>> consciousnessSessionTab{this};
    Published<int64_t> selectedInstrumentTrack{this, 0};
    Published<std::optional<ForthInstrument>> midiArmedInstrument{this};
    std::map<uint8_t, int64_t> midiChannelToSlot;
    std::set<int64_t> midiArmedSlots;
    // "RiroDurev" for the poly synth, "Ready" with no instrument, else the instrument's name.
    std::string activeInstrumentLabel() const;
    // Starts, switches or ends the entrainment session with that panel id.
    void toggleConsciousnessSession(const std::string& id);
    static std::string instrumentDisplayName(ForthInstrument instrument);
    static std::string instrumentShortName(ForthInstrument instrument);

    // ============================================================================================
    // Instrument selection, mode switching, activators and slots (EngineStateInstruments.cpp;
    // the bullet activator in EngineStateActivators.cpp, the controller's in its own file; the arpeggiators',
    // sculptor's, fiber's and partials' with their instruments)
    InstrumentMode instrumentMode;
    ForthInstrument forthInstrument = ForthInstrument::none;
    std::vector<ForthInstrument> slotInstruments = std::vector<ForthInstrument>(16, ForthInstrument::none);
    int64_t selectedSlotIndex = 0;
    uint8_t vCPULastNote = 0;
    static const std::set<ForthInstrument>& factoryInstruments();
    static const std::set<ForthInstrument>& compiledBinaryInstruments();
    static std::string instrumentAbbreviation(ForthInstrument instrument);
    void selectInstrument(ForthInstrument instrument);
    void forthEnsureInstrument(ForthInstrument instrument);
    // Makes each instrument of the template current in turn (the empty template does nothing).
    void setupTemplate(ProjectTemplate projectTemplate);
    // The poly synth receives the notes.
    bool riroDurevActive() const { return instrumentMode.kind == InstrumentMode::Case::synth; }
    void activateInstrumentForTab(const std::string& tab);
    void setInstrumentMode(const InstrumentMode& mode);
    void deactivateCurrent();
    void forthDeactivateArp();
    void forthActivateDrums();
    void forthActivateUniversal();
    void forthActivateVintagePoly();
    void forthActivateWavetable();
    void forthActivateNOE();
    void forthActivateGBP();
    void forthActivateHRS();
    void forthActivateBinaural();
    void forthActivateMetronome();
    void forthActivateArp();
    void forthActivateArcade();
    void activateChain();
    void forthActivateChoir();
    void forthActivateVoice();
    void forthActivateFiberFactory();
    void forthActivateSculptor(bool fadeIn);
    void activateBullet();
    void activatePartials();
    void forthActivateController();
    void writeConsciousnessGate(bool on);
    void removeInstrument(ForthInstrument instrument);
    void setInstrumentGain(int64_t slot, float gain);
    void setInstrumentPan(int64_t slot, float pan);
    void toggleInstrumentMute(int64_t slot);
    void toggleInstrumentSolo(int64_t slot);
    void setInstrumentSend(int64_t slot, int64_t send, float level);
    void selectInstrumentSlot(int64_t slot);
    // The slot now mapped to the channel, or -1 for an instrument that cannot be armed.
    int64_t armTrackInstrument(ForthInstrument instrument, uint8_t midiChannel);
    void disarmTrackInstrument(uint8_t midiChannel);

    // ============================================================================================
    // Factory programs (EngineStateFactory.cpp): forwarded to the factory activation, whose
    // state is copied into factoryActive, factoryNoteIsPlaying and dspInitialized. The synth
    // maker's chain and the single P-function playground are kept here.
    Published<bool> factoryActive{this, false};
    Published<bool> factoryNoteIsPlaying{this, false};
    Published<std::vector<FactoryStage>> dezavOroraChain; // empty at start
    Published<int64_t> dezavOroraSelectedStage{this, 0};
    Published<PFunction> playgroundSelectedPFunc; // the oscillator at start
    Published<std::vector<float>> playgroundParamValues{this, std::vector<float>(16, 0.0f)};
    Published<int64_t> playgroundStageIndex{this, 0};
    bool ensureDSPHostLoaded();
    void activateFactory(const FactoryProgram& program);
    void switchFactoryProgram(const FactoryProgram& program);
    void deactivateFactory();
    void factoryNoteOn(uint8_t note, uint8_t velocity);
    void factoryNoteOff(uint8_t note);

    // ============================================================================================
    // Parameter routing into the DSP host (EngineStateParams.cpp)
    struct UniversalPreset {
        std::string name;
        std::string category;
        std::map<int64_t, float> params;
    };
    static const std::vector<UniversalPreset>& universalPresets();
    void setUniversalParam(int64_t index, float value);
    float getUniversalParam(int64_t index) const;
    void setInstrumentParam(int64_t index, float value);
    bool routeFactoryParam(int64_t index, float value);

    // ============================================================================================
    // Polyphonic synthesizer (EngineStateRiroDurev.cpp)
    std::weak_ptr<InstrumentPanelState> riroDurevPanelState;
    Published<std::vector<uint8_t>> riroDurevVoiceNotes{this, std::vector<uint8_t>(6, 0)};
    Published<std::vector<int64_t>> riroDurevVoiceAge{this, std::vector<int64_t>(6, 0)};
    Published<int64_t> riroDurevAgeCounter{this, 0};
    Published<std::vector<bool>> riroDurevUnisonFill{this, std::vector<bool>(4, false)};
    Published<std::vector<float>> riroDurevParams{this, defaultRiroDurevParams()};
    Published<float> riroDurevDetuneCents{this, 10.0f};
    Published<float> riroDurevSemitone{this, 0.0f}, riroDurevFineCents{this, 0.0f};
    Published<int64_t> riroDurevMaxVoices{this, 4};
    Published<bool> riroDurevUsingBentPipeline{this, false};
    // Key tracking and velocity-to-filter amounts the poly synth starts its modulation with.
    Published<float> riroDurevKeyTrackAmount{this, 0.5f}, riroDurevVelToFilter{this, 0.3f};
    Published<VuzuVedaMaterial> vuzuVedaMaterial{this, VuzuVedaMaterial::string};
    bool riroDurevOrChorusActive() const;
    void activateRiroDurev();
    void deactivateRiroDurev();
    void syncRiroDurevParamsToFactory();
    // A preset's parameter values (42 for the poly editor's presets); the oscillator B and sub
    // levels and the unused slots 10-13, 18-21 and 26-27 keep their current values.
    void applyRiroDurevPreset(std::span<const float> values);
    float riroDurevFilterCutoffFromParams() const;
    void setRiroDurevShapeFloat(float shape);
    void setRiroDurevOscBShapeFloat(float shape);
    void setRiroDurevFilterFromCutoff(float cutoff);
    void setRiroDurevResonance(float resonance);
    void setRiroDurevParam(int64_t index, float value);
    void setRiroDurevOscBLevel(float level);
    void setRiroDurevSubLevel(float level);
    void setRiroDurevSubOctave(int64_t octave);
    void setRiroDurevLFORate(float hz);
    void setRiroDurevLFODepth(float depth);
    void setRiroDurevFilterEnvAmount(float amount);
    void setRiroDurevADSR(float attack, float decay, float sustain, float release);
    void setRiroDurevFilterADSR(float attack, float decay, float sustain, float release);
    void setRiroDurevGlideRate(float seconds);
    void setRiroDurevOscBSemitone(float semitones);
    void setRiroDurevVuzuVeda(const std::vector<float>& points);
    // Runs the factory's basic synth program (the poly editor's factory path).
    void activateFactoryBasicSynth(float freq, float cutoff, float gain);
    // The poly synth's extra LFOs 0 to 2 (elements 168 + 4j onwards): rate in hertz (stored per
    // sample at 48 kHz), depth as is, shape number 0 to 4. Other LFO numbers are ignored.
    void setRiroDurevLFORate(int64_t lfo, float hz);
    void setRiroDurevLFODepth(int64_t lfo, float depth);
    void setRiroDurevLFOShape(int64_t lfo, int64_t shape);
    // The oscillators' read-position offset for every voice; heard only while the poly synth or
    // the chorus instrument plays (nothing is kept for later).
    void setRiroDurevPhaseOffset(float phase);
    // The key-tracking and velocity-to-filter amounts, clamped to 0...1 (not a number gives 0),
    // kept for the next activation and written into a running engine's callback state.
    void setRiroDurevKeyTracking(float amount);
    void setRiroDurevVelToFilter(float amount);
    void setVuzuVedaMaterial(VuzuVedaMaterial material);
    void bakeVuzuVedaTable();
    // The 1025 floats bakeVuzuVedaTable writes for a shape, bends and material (nothing for a
    // shape that is not a finite number in the range of a 64-bit integer).
    static std::optional<std::vector<float>> bakeVuzuVedaSamples(float shape,
                                                                 std::span<const float> bends,
                                                                 VuzuVedaMaterial material);
    void riroDurevNoteOn(uint8_t note, uint8_t velocity);
    void riroDurevNoteOff(uint8_t note);
    // The factory's four-lane note path ("NEON" names the 4-lane vector kernels; SSE/AVX here).
    void factoryNEONNoteOn(uint8_t note, uint8_t velocity);
    void factoryNEONNoteOff(uint8_t note);
    void factoryNEONAllNotesOff();
    int64_t allocateRiroDurevVoice();
    static std::vector<float> defaultRiroDurevParams();

    // ============================================================================================
    // Vintage poly: voices, keyboard modes and drift, arpeggiator and step sequencer, sound and
    // modulation (EngineStateVintagePoly.cpp); patches and patch files
    // (EngineStateVintagePolyPatch.cpp). It keeps its settings in riroDurevParams and the lane
    // arrays of the poly synth.
    using VintagePolyPatch = zv::VintagePolyPatch;
    // What each lane sounds besides its note and the coarse and detune ratios (a chord interval,
    // a unison spread, the double offset) and whose drift it takes (-1: none), so a drift or
    // detune change retunes every lane as it was started.
    std::array<double, 4> vintagePolyLaneShift{1, 1, 1, 1};
    std::array<int64_t, 4> vintagePolyLaneDriftLane{0, 1, 2, 3};
    void vintagePolyNoteOn(uint8_t note, uint8_t velocity);
    void vintagePolyNoteOff(uint8_t note);
    void vintagePolyFillUnisonLanes();
    void vintagePolySetUnison(bool on);
    void vintagePolySetChordMode(bool on);
    void vintagePolySetSplitMode(bool on);
    void vintagePolySetDoubleMode(bool on);
    void vintagePolySetLowerSelected(bool on);
    void vintagePolySetHoldMode(bool on);
    void vintagePolySetPortamento(float seconds);
    void vintagePolySetMasterTune(float knob);
    void vintagePolyWriteDetune(float knob);
    void vintagePolySetOsc1Coarse(float knob);
    void vintagePolySetOsc2Coarse(float knob);
    void vintagePolySetTranspose(int64_t semitones);
    void vintagePolyUpdateOsc2Frequencies();
    void vintagePolySetVintageMode(int64_t mode);
    void vintagePolyArpNoteOn(uint8_t note, uint8_t velocity);
    void vintagePolyArpNoteOff(uint8_t note);
    void vintagePolySetArpEnabled(bool on);
    void vintagePolySyncArpTuningCache();
    void vintagePolySetArpMode(int64_t mode);
    void vintagePolySetArpRate(float knob);
    void vintagePolySetArpSync(bool on);
    void vintagePolySetArpGate(float fraction);
    void vintagePolySetArpHold(bool on);
    void vintagePolySetSeqEnabled(bool on);
    void vintagePolySetSeqStep(int64_t index, bool on);
    void vintagePolySetSeqLength(int64_t steps);
    void vintagePolyRebuildPipeline(bool sync, float noiseLevel, float fmDepth);
    void vintagePolySetOscShape(bool saw, bool pulse);
    void vintagePolySetOsc1Enabled(bool on);
    void vintagePolySetOsc2Enabled(bool on);
    void vintagePolyWriteOsc2Level(float level);
    void vintagePolyWriteNoiseLevel(float level);
    void vintagePolySetOsc1PulseWidth(float width);
    void vintagePolySetOsc2PulseWidth(float width);
    void vintagePolySetOsc2FEnv(bool on);
    void vintagePolyWriteGain(float gain);
    void vintagePolyWriteADSR(float attack, float decay, float sustain, float release);
    void vintagePolySetLoudnessEnvMode(int64_t mode);
    static float vintagePolyFilterFreqFromKnob(float knob);
    void vintagePolyWriteFilter(float freq, float reso);
    void vintagePolySetFilterTrack(bool on, float baseCutoffHz);
    void vintagePolySetFilterType(int64_t type);
    void vintagePolyActivateModulation(float baseCutoffHz, float resonance);
    void vintagePolyUpdateModBase(float cutoffHz, float resonance);
    void vintagePolySetFilterEnvMode(int64_t mode);
    void vintagePolyWriteFilterEnv(float attack, float decay, float sustain, float release);
    void vintagePolyWriteFilterEnvAmount(float amount);
    void vintagePolySetLFORate(float knob);
    void vintagePolySetLFOShape(int64_t shape);
    void vintagePolySetLFOPitchDepth(float depth);
    void vintagePolySetLFOFilterDepth(float depth);
    void vintagePolySetMod2Depth(float depth);
    void vintagePolySetMod2Osc1PW(bool on);
    void vintagePolySetMod2Osc2PW(bool on);
    void vintagePolySetMod2VolumeMod(bool on);
    void vintagePolyUpdateMod2Bases(float osc1PW, float osc2PW, float gain);
    void vintagePolyPushModMatrix(const std::vector<int64_t>& sources, const std::vector<int64_t>& dests,
                                  const std::vector<float>& amounts);
    // The patch file's path for a number ("%03d.json" in the patch folder).
    static std::string vintagePolyPatchPath(int64_t number);
    // The written file, or none (the reason, when asked for, in error).
    std::optional<std::string> vintagePolySavePatch(const VintagePolyPatch& patch, int64_t number,
                                                    std::string* error = nullptr);
    // The patch saved under the number, or none: no file (silently), or a damaged or foreign file
    // (with a line saying why). Changes no engine state.
    std::optional<VintagePolyPatch> vintagePolyLoadPatch(int64_t number, std::string* error = nullptr);

    // ============================================================================================
    // Chorus synth (EngineStateChorus.cpp): the poly synth's lanes and parameters with its own
    // program and default sound.
    bool chorusActive() const { return instrumentMode.kind == InstrumentMode::Case::chorus; }
    void activateChorus();
    void applyChorusDefaults();
    void setChorusParam(int64_t index, float value);

    // ============================================================================================
    // Other synthesizers: the sculptor, fiber, controller, mono, partials, universal and wavetable
    // state (their activators in EngineStateActivators.cpp and EngineStateInstruments.cpp, their
    // parameters in EngineStateParams.cpp, their defaults in EngineState.cpp)
    Published<std::vector<SculptorLFOConfig>> sculptorLFOs{
        this, {{2.0f, 1.0f}, {0.5f, 2.0f}, {0.1f, 1.0f}, {8.0f, 1.0f}}};
    Published<uint8_t> sculptorLastNote{this, 0};
    Published<std::vector<uint8_t>> sculptorHeldNotes{this};
    Published<bool> sculptorBendEnabled{this, false};
    Published<float> sculptorBlend{this, 0.0f};
    Published<std::optional<std::string>> sculptorLayerAName{this}, sculptorLayerBName{this};
    Published<int64_t> sculptorOscShape{this, 0};
    Published<std::vector<float>> sculptorParams{this, defaultSculptorParams()};
    Published<float> fiberSemitone{this, 0.0f}, fiberFineCents{this, 0.0f}, fiberDetuneCents{this, 0.0f};
    Published<int64_t> fiberMaxVoices{this, 4};
    Published<std::vector<uint8_t>> fiberVoiceNotes{this, std::vector<uint8_t>(4, 0)};
    Published<std::vector<int64_t>> fiberVoiceAge{this, std::vector<int64_t>(4, 0)};
    Published<int64_t> fiberAgeCounter{this, 0};
    Published<std::vector<float>> fiberParams{this, defaultFiberParams()};
    Published<std::vector<float>> controllerParams{this, defaultControllerParams()};
    // One object for the life of the state; the controller replicas edit it in place.
    Published<std::shared_ptr<ControllerState>> controllerState{this, std::make_shared<ControllerState>()};
    Published<bool> controllerTabActive{this, false};
    Published<std::vector<float>> monoParams{this, defaultMonoParams()};
    Published<uint8_t> monoLastNote{this, 0};
    Published<std::vector<float>> partialsParams{this, defaultPartialsParams()};
    Published<uint8_t> partialsLastNote{this, 0};
    Published<std::vector<UniversalVoiceState>> universalVoices{this, std::vector<UniversalVoiceState>(8)};
    Published<float> universalLastCutoff{this, 5000.0f};
    Published<float> universalLastResonanceQ{this, 0.707f};
    Published<std::vector<uint8_t>> wavetableVoiceNotes{this, std::vector<uint8_t>(4, 0)};
    Published<std::vector<int64_t>> wavetableVoiceAge{this, std::vector<int64_t>(4, 0)};
    Published<int64_t> wavetableAgeCounter{this, 0};
    static std::vector<float> defaultSculptorParams();
    static std::vector<float> defaultFiberParams();
    static std::vector<float> defaultControllerParams();
    static std::vector<float> defaultMonoParams();
    static std::vector<float> defaultPartialsParams();

    // ============================================================================================
    // Drum machine notes, kit and steps (EngineStateDrumMachine.cpp): the drums program's three
    // voice groups (kick, snare, hat) are triggered by instrument parameters 1, 2 and 3.
    void drumNoteOn(uint8_t note, uint8_t velocity);
    void drumLoadKit(const std::string& name);
    // Voice 0...2 and step 0...31 only; the mask goes to the drums as the float with its bits.
    void drumSetStep(uint32_t voice, uint32_t step, bool active, uint8_t velocity);

    // ============================================================================================
    // Universal core synth presets and the wavetable synth's teardown
    // (EngineStateUniversalSynth.cpp)
    // 512 slots, 0 except the core synth's defaults.
    static std::vector<float> defaultUniversalParams();
    void forthActivateUniversal(const UniversalPreset& preset);
    void deactivateWavetableSynth();

    // ============================================================================================
    // Bullet buffer-waveform instrument (EngineStateBullet.cpp); the render callback plays the
    // buffer, these start, stop and load it.
    bool bulletActive() const { return instrumentMode.kind == InstrumentMode::Case::bullet; }
    void bulletNoteOn(uint8_t note, uint8_t velocity);
    void bulletNoteOff(uint8_t note);
    // At most 4096 samples; the length is published only after the samples are in place.
    void setBulletWaveform(const std::vector<float>& samples);

    // ============================================================================================
    // Sample player (EngineStateReradi.cpp): one sample in the DSP host's delay buffer, played by
    // the arcade program's sample-player stage. The state keeps its own copy of what it loaded and
    // puts it back whenever the sample player is activated.
    enum class ArcadeWaveform : uint8_t { sine, saw, square, noise, kick, snare, hihat, click };
    static const std::array<ArcadeWaveform, 8>& arcadeWaveforms();
    static const char* arcadeWaveformName(ArcadeWaveform w); // "Sine 440Hz" ... "Click"
    static std::optional<ArcadeWaveform> arcadeWaveformFromName(std::string_view name);
    // One second at 48 kHz, normalised to a peak of 0.9 (noise from the given generator).
    static std::vector<float> arcadeWaveformSamples(ArcadeWaveform w, uint64_t seed);
    // 1024 peaks of the channel mean of interleaved frames (blocks of max(1, frames / 1024)).
    static std::vector<float> arcadeOverview(const float* interleaved, int64_t frames, uint32_t channels);
    // Frames of a sample the delay buffer holds.
    static constexpr int64_t kArcadeKeptFrames = 48003;
    void arcadeLoadSample(const std::string& path);
    void arcadeGenerateWaveform(ArcadeWaveform w);
    void arcadePlay();
    void arcadeStop();
    void arcadeDeactivate();
    void arcadeSetRate(float rate);
    void arcadeSetGain(float gain);
    void arcadeSetPlayMode(uint32_t mode);
    void arcadeAutoSlice(uint32_t count);
    void setEngineMode(uint32_t mode);
    // A note plays the sample from its loop start at the note's velocity; a release stops the
    // looping modes (one-shot and reverse run to their end).
    void arcadeNoteOn(uint8_t note, uint8_t velocity);
    void arcadeNoteOff(uint8_t note);
    // Puts the kept sample back into the delay buffer (the sample player's activation).
    void arcadeReloadSample();
    const std::vector<float>& arcadeSampleData() const { return arcadeSample_; }

    // ============================================================================================
    // Sculptor (EngineStateSculptor.cpp; its parameter setter through setSculptorParam)
    static float sculptorNormalizedToNative(int64_t paramIndex, float n);
    // Pad order 0...15 and the sixteen harmonic amplitudes of each wave.
    static const std::array<const char*, 16>& sculptorWavePresetOrder();
    static const std::map<std::string, std::array<float, 16>>& sculptorWavePresets();
    // 0 saw, 1 sine, 2 triangle, 3 square, 4 additive (every other name).
    static int64_t sculptorShapeForWave(const std::string& name);
    // The fade-in's ten steps: (milliseconds after activation, fraction of the stored gain).
    static std::array<std::pair<int, float>, 10> sculptorFadeSteps();
    void sculptorNoteOn(uint8_t note, uint8_t velocity, uint8_t channel);
    void sculptorNoteOff(uint8_t note);
    void setSculptorLayerA(const std::string& name, const std::vector<float>& amps);
    void sculptorSelectWaveByPad(int64_t pad);
    void sculptorPlayNote(uint8_t note, uint8_t velocity);
    void sculptorWriteOscGain(float gain);
    void sculptorWriteHarmonics();
    void sculptorReapplyNoteFreq();
    void sculptorWriteOscFrequency(float hz);

    // ============================================================================================
    // Fiber synth (EngineStateFiberSynth.cpp): the factory program, or four voices of the slot
    // instrument when no program runs.
    void fiberNoteOn(uint8_t note, uint8_t velocity);
    void fiberNoteOff(uint8_t note);
    void setFiberParam(int64_t index, float value);
    void setFiberFactoryParam(int64_t index, float value);
    int64_t allocateFiberVoice(uint8_t note);
    // Retunes the sounding factory note (pitch bend), Hz.
    void fiberRetuneFactoryNote(float hz);

    // ============================================================================================
    // Partials synth, the string mode's five-stage additive program (EngineStatePartials.cpp)
    void partialsNoteOn(uint8_t note, uint8_t velocity);
    void partialsNoteOff(uint8_t note);
    void setPartialsParam(int64_t index, float value);
    void syncPartialsParams();
    void syncPartialsHarmonics();
    // Retunes the sounding note (pitch bend), Hz.
    void partialsRetune(float hz);

    // ============================================================================================
    // Controller instrument, four lanes of P19-P22 (EngineStateController.cpp)
    void routeControllerParam(int64_t index, float value);
    void syncControllerParamsToFactory();
    void controllerNoteOn(uint8_t note, uint8_t velocity);
    void controllerNoteOff(uint8_t note);

    // ============================================================================================
    // Mono synthesizer, three oscillators in an eight-stage program (EngineStateMonoSynth.cpp)
    void activateMono();
    void setMonoParam(int64_t index, float value);
    void syncMonoParams();
    void monoNoteOn(uint8_t note, uint8_t velocity);
    void monoNoteOff(uint8_t note);

    // ============================================================================================
    // Synth maker chains (EngineStateDezavOrora.cpp): activateCustom and handleDezavOroraCommand
    // reach them through the synth maker feature.
    static constexpr int64_t kDezavOroraPresetCount = 31;
    static FactoryStage defaultStage(PFunction f);
    // Index 0 and any index outside 1...30 give the basic synth.
    static std::vector<FactoryStage> dezavOroraPreset(int64_t index);
    static std::vector<FactoryStage> mutateChain(const std::vector<FactoryStage>& chain, float intensity);
    static std::vector<FactoryStage> randomChain();
    void rebuildAndActivateChain();
    void restoreCustomChainOscillators(float velocity);
    void silenceCustomChainOscillators();
    void writeCustomStageParam(int64_t stageIndex, int64_t contextIndex, float value);
    void updateCustomBiquad(int64_t stageIndex, float cutoff, float resonance);

    // ============================================================================================
    // P-function playground (EngineStatePlayground.cpp)
    enum class PlaygroundCategory : uint8_t { generator, shaper, processor };
    static PlaygroundCategory playgroundCategory(PFunction f);
    void activatePlayground(PFunction f);
    void updatePlaygroundParam(int64_t contextIndex, float value);
    void changePlaygroundTestSignal(PFunction shape);

    // ============================================================================================
    // Choir, formants and voice: state of the vocal feature (prepared through prepareVoiceCode)
    Published<std::vector<ChoirVoiceState>> choirVoices{this, std::vector<ChoirVoiceState>(4)};
    Published<uint32_t> choirVoiceAge{this, 0};
    Published<VoiceFamily> choirActiveFamily{this, VoiceFamily::tenor};
    Published<float> choirVariation{this, 0.3f};
    Published<std::vector<ChoirVoiceIdentity>> choirVoiceIdentities{this, std::vector<ChoirVoiceIdentity>(4)};
    Published<int64_t> choirFilterTopology{this, 0};
    Published<float> choirMicroPitchJitter{this, 0.0f}, choirMicroFormantShimmer{this, 0.0f},
        choirMicroAmplitudeWobble{this, 0.0f};
    Published<std::vector<float>> formantCurrentFreqs{this, {730, 1090, 2440, 3300, 3850}};
    Published<std::vector<float>> formantTargetFreqs{this, {730, 1090, 2440, 3300, 3850}};
    Published<std::vector<float>> formantCurrentQs{this, {8, 10, 15, 12, 8}};
    Published<std::vector<float>> formantTargetQs{this, {8, 10, 15, 12, 8}};
    Published<QPointer<QTimer>> formantGlideTimer{this};
    Published<float> formantGlideRate{this, 0.08f};
    Published<std::vector<ActiveGesture>> activeGestures{this};
    Published<std::set<std::string>> enabledGestures{this};
    Published<std::vector<float>> voiceVector{this, std::vector<float>(256, 0.0f)};
    Published<bool> identityNormalizationEnabled{this, true};
    Published<float> wavetableBlend{this, 0.0f};
    std::vector<float> glottalWavetable;
    // Draws the singers' identities: seeded afresh at every launch, so the four voices are four
    // other singers each time (a test seeds it).
    std::mt19937 choirIdentityRandom{std::random_device{}()};

    // Choir voices and their singers (EngineStateChoir.cpp). Voice numbers above 3 are ignored.
    // A note-on makes the choir the built instrument unless the voice synthesizer is.
    void choirNoteOn(uint8_t note, uint8_t velocity);
    // Releases the lowest active voice holding the note (choir or voice built only).
    void choirNoteOff(uint8_t note);
    // Releases every active voice.
    void choirAllNotesOff();
    void generateVoiceIdentity(int64_t voice);
    // The voice's identity scalars, its own five formant biquads and its timing block.
    void writePerVoiceToGuest(int64_t voice);
    void resetVibratoOnsetCounter(int64_t voice);
    void resetDynamicGlottalState(int64_t voice);
    // C, E, G and C an octave up; released 1.5 s later.
    void choirTestChord();
    void initializeAllVoiceIdentities();

    // Glottal source after the LF model (EngineStateGlottal.cpp); computeLFParams is below with
    // the feature entry points. Slots 66-72 hold te, alpha, eps, E0, 1/tp, e^(-eps (1 - te)), K.
    void setDynamicLFParams(float rdBase, float modDepth, float effortAttack, float effortRelease);
    // From open quotient (te), speed quotient (tp / (te - tp)) and return quotient (ta).
    void computeExtendedLFParams(float oq, float sq, float ra);
    void updateLFFromDimensions();
    // pointCount points (x, y), x from 0 to 1, of the pulse of one Rd.
    static std::vector<std::pair<float, float>> lfWaveformPoints(float rd, int64_t pointCount);

    // Formant filters, glides and the vocal-tract factor (EngineStateFormants.cpp). Designs are
    // at 48000 Hz without pre-warping.
    static const std::array<FormantFreqs, 5>& vowelTable(); // by ChoirVowel
    static Biquad resonanceCoeffs(float freq, float q, float sampleRate);
    static Biquad bandpassCoeffs(float freq, float q, float sampleRate);
    static Biquad notchCoeffs(float freq, float q, float sampleRate);
    static Biquad peakEQCoeffs(float freq, float q, float gainDB, float sampleRate);
    // Resonator for the cascade topology, band-pass for the parallel one.
    Biquad formantCoeffsForTopology(float freq, float q, float sampleRate) const;
    // 17 / tract length in cm (voice dimension 42), or 1.
    float vtlScaleFactor() const;
    void setFormantTargets(const std::vector<float>& freqs, const std::vector<float>& qs);
    void snapFormantValues(const std::vector<float>& freqs, const std::vector<float>& qs);
    // One glide step (the glide timer's tick): every formant moves by the glide rate towards its
    // target, snapping once within 0.5 Hz and 0.05 Q; the glide stops when all have arrived.
    void updateFormantGlide();
    void stopFormantGlide();
    void setFilterTopology(int64_t topology);
    void recomputeFormantCoeffsForTopology();
    void resetFormantFilterState();
    void setFormantHNR(const std::vector<float>& values);
    void setFormantGains(const std::vector<float>& values);
    void sendAllFormantCoeffs();
    void computeNasalNotchCoeffs(float coupling);
    void computeSubglottalCoeffs(float f1, float f2);
    void setSubglottalCoupling(float coupling, float f1, float f2);
    void setSourceFilterCoupling(float value);

    // Choir scenes (EngineStateChoirScenes.cpp)
    static const std::array<ChoirScene, 10>& choirScenes();
    void loadChoirScene(const ChoirScene& scene);

    // Voice dimensions, codec channels, glottal tables and voice presets (EngineStateVoice.cpp);
    // setVoiceDimension and routeCodecParam are feature entry points (below).
    static const std::vector<VoiceDimension>& voiceDimensions();
    static const std::vector<float>& wavetableRdValues(); // the 16 Rd values of the glottal tables
    // Installs a whole vector of exactly 256 values and routes it; any other length changes nothing.
    void loadVoicePreset(const std::vector<float>& dimensions);
    // 16 single-cycle pulse tables of 1024 floats, one per Rd of wavetableRdValues.
    void computeGlottalWavetable();
    // The singers sing these formants (no glide) and every sounding voice takes them.
    void singFormants(const std::vector<float>& freqs, const std::vector<float>& qs);
    // Sounding choir voices take the current universal settings (their own filters and scalars).
    void rewriteSoundingVoices();

    // Gestures (EngineStateGesture.cpp). Started gestures are applied to the voice code's codec
    // channels over their durations by the gesture tick (every 1/60 s while any runs), on top of
    // the values they found; finished ones are dropped and their channels return.
    static const std::vector<GestureDefinition>& gestureLibrary();
    Published<std::vector<float>> gestureDeltas{this, std::vector<float>(16, 0.0f)};
    Published<QPointer<QTimer>> gestureTimer{this};
    // Seconds on a steady clock for gestures and the vocal lab's gesture slots; replaceable so a
    // test can drive time.
    std::function<double()> vocalClock = steadySeconds;
    void triggerGesturesForNoteOn(uint8_t note, float velocity);
    void triggerGesturesForNoteOff(uint8_t note);
    void triggerGestureManual(const std::string& name, uint8_t note, float velocity);
    void enableGesture(const std::string& name);
    void disableGesture(const std::string& name);
    bool isGestureEnabled(const std::string& name) const;
    // One step: the 16 channel deltas at the clock's time, applied while the voice code is built.
    std::vector<float> tickGestureEngine();
    // The curve's offset at progress 0...1 (clamped).
    static float interpolateGestureCurve(const GestureCurve& curve, float progress);

    // ============================================================================================
    // Vocal lab: state of the vocal lab feature (defaults in EngineState.cpp)
    Published<VerudUdoEngine> verudUdoEngine{this, VerudUdoEngine::formantSynth};
    Published<VerudUdoSnapshot> verudUdoSlotA{this}, verudUdoSlotB{this};
    Published<float> verudUdoMorphPosition{this, 0.0f};
    Published<std::vector<FactoryStage>> vocalChainStages; // empty at start
    Published<std::vector<VowelTarget>> verudUdoVowelTargets{this, defaultVowelTargets()};
    std::vector<GestureSlot> verudUdoGestureSlots = defaultGestureSlots();
    Published<std::vector<VoiceDesignerPreset>> verudUdoVoicePresets{this, defaultVoicePresets()};
    Published<std::vector<float>> verudUdoVoiceVector{this, std::vector<float>(256, 0.5f)};
    Published<QPointer<QTimer>> verudUdoGestureRecordTimer{this}, verudUdoGesturePlaybackTimer{this};
    Published<double> verudUdoGestureRecordStart{this, 0.0}, verudUdoGesturePlaybackStart{this, 0.0};
    Published<int64_t> verudUdoGestureRecordingSlot{this, -1}, verudUdoGesturePlaybackSlot{this, -1};
    static std::vector<VowelTarget> defaultVowelTargets();
    static std::vector<VoiceDesignerPreset> defaultVoicePresets();
    static std::vector<GestureSlot> defaultGestureSlots();
    // Engines, programs, A/B snapshots, the morph, the vowel morpher, the designer vector and the
    // gesture slots (EngineStateVerudUdo.cpp).
    void activateVerudUdo(VerudUdoEngine engine);
    FactoryProgram buildVocalProgram(VerudUdoEngine engine) const;
    void verudUdoCaptureSnapshot(int64_t slot); // 0 captures into A, anything else into B
    void verudUdoRestoreSnapshot(const VerudUdoSnapshot& snapshot);
    void verudUdoMorph(float position);
    void verudUdoUpdateMorpherFormants(float padX, float padY);
    void verudUdoApplyVoiceVector(const std::vector<float>& vector);
    void verudUdoStartGestureRecording(int64_t slot);
    void verudUdoStopGestureRecording();
    void verudUdoStartGesturePlayback(int64_t slot);
    void verudUdoStopGesturePlayback();
    void verudUdoPlayGesture(int64_t slot, float normalizedTime);
    // What the recording and playback timers do on each fire (every 1/60 s).
    void verudUdoGestureRecordTick();
    void verudUdoGesturePlaybackTick();

    // ============================================================================================
    // Wave-bend instrument: state of the wave-bend feature
    Published<uint8_t> vuzuvedaCurrentNote{this, 0};
    Published<std::vector<uint8_t>> vuzuvedaHeldNotes{this};
    Published<VuzuvedaPlayMode> vuzuvedaPlayMode{this, VuzuvedaPlayMode::mono};
    std::vector<uint8_t> vuzuvedaVoiceNotes = std::vector<uint8_t>(4, 0);
    std::vector<int64_t> vuzuvedaVoiceAge = std::vector<int64_t>(4, 0);
    int64_t vuzuvedaAgeCounter = 0;
    Published<float> vuzuvedaUnisonDetune{this, 10.0f};
    Published<DetuneSpread> vuzuvedaDetuneSpread{this, DetuneSpread::linear};
    Published<float> vuzuvedaSynthCutoff{this, 5000.0f};
    Published<float> vuzuvedaSynthResonance{this, 0.3f};
    Published<float> vuzuvedaSynthAttack{this, 0.01f}, vuzuvedaSynthDecay{this, 0.2f},
        vuzuvedaSynthSustain{this, 0.7f}, vuzuvedaSynthRelease{this, 0.3f};
    Published<float> vuzuvedaSynthGain{this, 0.5f};
    Published<bool> vuzuvedaDrawMode{this, false};
    Published<float> vuzuvedaBrushSize{this, 20.0f};
    Published<float> vuzuvedaDriftAmount{this, 0.0f};
    Published<float> vuzuvedaScanPosition{this, 0.0f};
    int64_t vuzuvedaScanFrameCount = 0;
    std::vector<std::vector<float>> vuzuvedaScanFrames;
    Published<float> vuzuvedaFoldGain{this, 1.0f};
    Published<bool> vuzuvedaFoldEnabled{this, false};
    Published<float> vuzuvedaSubLevel{this, 0.3f};
    Published<bool> vuzuvedaSubEnabled{this, false};
    std::vector<float> vuzuvedaMorphA, vuzuvedaMorphB;
    Published<float> vuzuvedaMorphPosition{this, 0.0f};
    Published<std::vector<float>> vuzuvedaSpectralAmps{this, std::vector<float>(8, 1.0f)};
    Published<std::vector<float>> vuzuvedaSpectralFlowRates{this, std::vector<float>(8, 0.0f)};
    Published<std::vector<float>> vuzuvedaSpectralMacros{this, std::vector<float>(8, 0.0f)};
    Published<bool> vuzuvedaSpectralMode{this, false};
    Published<float> vuzuvedaFlowVelocity{this, 0.0f};
    Published<bool> vuzuvedaFlowActive{this, false};
    Published<int64_t> vuzuvedaFlowMode{this, 0};
    std::vector<float> vuzuvedaFlowMomentum = std::vector<float>(1024, 0.0f);
    Published<float> vuzuvedaFlowFriction{this, 0.3f};
    Published<bool> vuzuvedaMomentumEnabled{this, false};
    std::vector<float> vuzuvedaFlowAnchor, vuzuvedaFlowAnchorB;
    QPointer<QTimer> vuzuvedaFlowTimer;
    float vuzuvedaFlowPosition = 0;
    Published<float> vuzuvedaFlowBaseT{this, 0.0f}, vuzuvedaFlowBaseS{this, 0.0f};
    Published<float> vuzuvedaFlowLFORate{this, 0.3f};
    Published<float> vuzuvedaFlowLFODepth{this, 0.0f};
    float vuzuvedaFlowLFOPhase = 0;
    Published<float> vuzuvedaFlowVelocitySens{this, 0.0f};
    float vuzuvedaFlowVelocityOffset = 0;
    Published<float> vuzuvedaMorphLFORate{this, 0.2f};
    Published<float> vuzuvedaMorphLFODepth{this, 0.0f};
    float vuzuvedaMorphLFOPhase = 0;
    std::vector<float> vuzuvedaFlowStateA, vuzuvedaFlowStateB;
    float vuzuvedaFlowCurrentT = 0;
    std::vector<std::vector<float>> vuzuvedaMotionSnapshots;
    Published<bool> vuzuvedaMotionRecording{this, false}, vuzuvedaMotionPlaying{this, false};
    int64_t vuzuvedaMotionPlayIndex = 0;
    Published<std::vector<float>> vuzuvedaFormantFreqs{this, {800, 1200, 2500}};
    Published<bool> vuzuvedaFormantEnabled{this, false};
    Published<bool> vuzuvedaRingModEnabled{this, false};
    Published<float> vuzuvedaRingModDepth{this, 0.5f};
    Published<bool> vuzuvedaKeyTrackEnabled{this, false};
    // Hand-off of the single cycle to the render callback, the synth table and programs, play
    // modes and notes (EngineStateWaveBend.cpp)
    void setVuzuvedaWaveform(const std::vector<float>& waveform);
    void bakeVuzuvedaSynthTable(const std::vector<float>& waveform);
    // The 1025 floats of the synth table for a cycle: up to 1024 samples, the first again, zeros.
    static std::vector<float> vuzuvedaSynthTable(const std::vector<float>& waveform);
    FactoryProgram vuzuvedaCurrentProgram() const;
    void activateVuzuvedaSynth();
    void deactivateVuzuvedaSynth();
    void reloadVuzuvedaSynthPipeline();
    void activateVuzuveda();
    void deactivateVuzuveda();
    void setVuzuvedaPlayMode(VuzuvedaPlayMode mode);
    void vuzuvedaSetFlowVelocityOffset(uint8_t velocity);
    void vuzuvedaNoteOn(uint8_t note, uint8_t velocity);
    void vuzuvedaNoteOff(uint8_t note);
    void vuzuvedaPolyNoteOn(uint8_t note, uint8_t velocity);
    void vuzuvedaPolyNoteOff(uint8_t note);
    void vuzuvedaUnisonNoteOn(uint8_t note, uint8_t velocity);
    void vuzuvedaUnisonNoteOff(uint8_t note);
    void vuzuvedaAllNotesOff();
    // Synth mode: the running program's four lanes (oscillator stage 0, the envelope's gates).
    void vuzuvedaSynthNoteOn(uint8_t note, uint8_t velocity);
    void vuzuvedaSynthNoteOff(uint8_t note);
    static std::string vuzuvedaPlayModeLabel(VuzuvedaPlayMode mode);
    // Flow clock, curvature flow and flow surface (EngineStateWaveBendFlow.cpp)
    static constexpr float kVuzuvedaFlowDt = 0.02173913f;
    void vuzuvedaStartFlowTimer();
    void vuzuvedaStopFlowTimer();
    void vuzuvedaFlowTick();
    void vuzuvedaSetFlowVelocity(float v);
    void vuzuvedaStepCurvatureFlow();
    void applyCurvatureFlowStep(std::vector<float>& state, float scale) const;
    void vuzuvedaStep2DSurface();
    void vuzuvedaSetSurfaceAnchorA();
    void vuzuvedaSetSurfaceAnchorB();
    void vuzuvedaResetSurface();
    // The curvature field of a cyclic waveform for a flow mode (empty for a mode outside 0...4).
    static std::vector<float> vuzuvedaCurvatureField(const std::vector<float>& w, int64_t mode);
    static std::vector<float> curvatureMorphWaveforms(const std::vector<float>& a,
                                                      const std::vector<float>& b, float t);
    // Spectral flow, scan frames, morph and motion (EngineStateWaveBendFlow.cpp)
    void vuzuvedaStepSpectralFlow();
    void vuzuvedaCaptureScanFrame();
    void vuzuvedaClearScanFrames();
    void vuzuvedaUpdateScanPosition(float position);
    void vuzuvedaCaptureMorphA();
    void vuzuvedaCaptureMorphB();
    void vuzuvedaUpdateMorphPosition(float position);
    void vuzuvedaStartMotionRecording();
    void vuzuvedaStopMotionRecording();
    void vuzuvedaStartMotionPlayback();
    void vuzuvedaStopMotionPlayback();
    // Timbre controls and spectral macros (EngineStateWaveBendTimbre.cpp)
    void vuzuvedaSetDriftAmount(float amount);
    void vuzuvedaSetFormantEnabled(bool on);
    void vuzuvedaSetFormantFreqs(const std::vector<float>& freqs);
    void vuzuvedaUpdateFormantCoeffs();
    void vuzuvedaSetFoldGain(float gain);
    void vuzuvedaSetSubLevel(float level);
    void vuzuvedaSetRingModDepth(float depth);
    void vuzuvedaSetFoldEnabled(bool on);
    void vuzuvedaSetSubEnabled(bool on);
    void vuzuvedaSetRingModEnabled(bool on);
    bool routeVuzuvedaSpectralCCNow(uint8_t cc, uint8_t value);
    void applySpectralMacro(int64_t index, float value);

    // ============================================================================================
    // Sample player: state of the sample-player feature (loop points through arcadeSetLoopPoints)
    Published<std::vector<float>> arcadeWaveformOverview{this};
    Published<uint32_t> arcadeSampleRate{this, 0}, arcadeSampleChannels{this, 0};
    Published<int64_t> arcadeSampleFrames{this, 0};
    Published<double> arcadeSampleDuration{this, 0.0};
    Published<std::string> arcadeSampleName{this};
    Published<bool> arcadePlaying{this, false};
    Published<float> arcadeRate{this, 1.0f};
    Published<float> arcadeLoopStart{this, 0.0f};
    Published<float> arcadeLoopEnd{this, 48000.0f};
    Published<float> arcadeVolume{this, 0.8f};
    Published<std::vector<float>> arcadeSliceBoundaries{this};

    // ============================================================================================
    // Drum pattern: state of the drum feature
    std::vector<uint32_t> drumPatternMasks{0x8888, 0x2020, 0xAAAA}; // bit n: step n sounds
    uint32_t drumPatternLength = 16;

    // ============================================================================================
    // Master arpeggiator (EngineStateArpeggiator.cpp). Held keys become a list of up to 128 step
    // frequencies in the callback state, which the render callback steps through at the tempo;
    // the step settings, sequence and Euclidean rhythm live in the callback state too. The other
    // arpeggiators below share the list, the clock and the note-list writer.
    float arpBaseBPM = 120;
    float arpRateMultiplier = 1;
    std::vector<uint8_t> arpHeldNotes; // in the order first pressed, no repeats
    int64_t arpOctaveRange = 1;
    bool arpIsLatched = false;
    std::vector<float> arpChordIntervals{0, 3, 7, 12}; // used while exactly one key is held
    std::set<uint8_t> arpPhysicallyHeldKeys;
    float arpLastCutoff = 20000;
    float arpLastResonance = 1;
    // The oscillator shape of the program now running (0 saw, 1 sine, 2 triangle, 3 square).
    static inline int64_t arpCurrentShape = 0;
    void arpNoteOn(uint8_t note, uint8_t velocity);
    void arpNoteOff(uint8_t note);
    void arpWriteNoteList();
    void arpUpdateStepTiming();
    void setArpTempo(float bpm);
    bool setArpRate(uint32_t index);
    bool setArpPattern(uint32_t direction);
    bool setArpOctaves(uint32_t octaves);
    void setArpLatch(bool on);
    bool setArpEnabled(bool on);
    void setArpChordMode(int64_t mode);
    void setArpSequence(std::span<const int64_t> offsets);
    void clearArpSequence();
    void setArpEuclidean(int64_t steps, int64_t pulses, int64_t rotation);
    // Step k (0...127; others ignored).
    void setArpStepEnabled(int64_t k, bool enabled);
    void setArpStepTie(int64_t k, bool tie);
    void setArpStepVelocity(int64_t k, float velocity);
    void setArpStepGate(int64_t k, float gate);
    void setArpStepTranspose(int64_t k, int64_t semitones);
    void setArpStepShape(int64_t k, int64_t shape);
    void setArpStepProbability(int64_t k, int64_t probability);
    void setArpStepRatchet(int64_t k, int64_t count);
    // Performance.
    void setArpGate(float percent);
    void setArpSwing(float percent);
    void setArpChaos(float x);
    void setArpDrift(float x);
    void setArpDetune(float semitones);
    void setArpVelocitySensitivity(float x);
    void setArpAccentAmount(float x);
    void setArpAccentThreshold(float x);
    void setArpAccentDecay(float x);
    void setArpGlideRate(float x);
    void setArpVelToFilterEnv(float x);
    void setArpFilterEnvDepth(float x);
    void setArpFilterEnvDecay(float ms);
    void setArpModLFOShape(int64_t shape);
    void setArpMPEEnabled(bool on);
    void setArpEvolution(float x);
    // Sound.
    void setArpShape(int64_t shape);
    void setArpSaturation(float x);
    void setArpFilterCutoff(float hz);
    void setArpFilterResonance(float q);
    void setArpAttack(float ms);
    void setArpDecay(float ms);
    void setArpSustain(float level);
    void setArpRelease(float ms);
    void setArpBreathe(float amount);
    void setArpGain(float gain);
    void setArpModLFORate(float hz);
    void setArpModFilterDepth(float depth);
    void setArpModTremoloDepth(float depth);
    // The code offset of a step shape's oscillator (0 saw, 1 sine, 2 triangle, 3 square).
    static uint32_t arpShapeToOffsetHost(int64_t shape);
    // Pulses spread over steps by rounding down; entry 0 is a pulse whenever there is one.
    static std::vector<bool> bjorklund(int64_t steps, int64_t pulses);
    // Where the random arpeggiator draws from: 32 bits a call (the system's source unless a test
    // puts a seeded one here).
    std::function<uint32_t()> arpRandomSource;

    // ============================================================================================
    // Analog step arpeggiator (EngineStateAnalogArp.cpp): the held notes laid over 1...16 steps,
    // each with its own on/off, accent, tie, transpose, ratchet and probability. Its sound
    // settings are kept for the life of the process.
    struct AnalogPattern {
        std::string name;
        std::vector<bool> steps, accents, ties;
        std::vector<int64_t> transpose; // sixteen zeros when not given
        int64_t stepCount = 16;
        std::optional<float> suggestedTempo, suggestedGate, suggestedCutoff, suggestedResonance;
    };
    static const std::vector<AnalogPattern>& analogPatterns();
    static inline int64_t analogArpCurrentShape = 0;
    static inline float analogArpSaturation = 0.2f;
    static inline float analogArpCutoff = 2400;
    static inline float analogArpResonance = 4.0f;
    static inline float analogArpFilterEnvDepth = 0.6f;
    static inline float analogArpFilterEnvDecay = 150;
    static inline float analogArpGlideRate = 0.3f;
    static inline float analogArpLFORate = 1.2f;
    static inline float analogArpLFOFilterDepth = 0.15f;
    static inline int64_t analogArpLFOShape = 0;
    static inline float analogArpDrift = 0.15f;
    static inline float analogArpAccent = 0.4f;
    static inline float analogArpSwing = 0;
    static inline float analogArpAttackMs = 3;
    static inline float analogArpDecayMs = 200;
    static inline float analogArpSustainLevel = 0.3f;
    static inline float analogArpReleaseMs = 120;
    static inline int64_t analogArpStepCount = 8;
    static inline int64_t analogArpOctaveRange = 1;
    static inline bool analogArpLatched = false;
    void analogArpNoteOn(uint8_t note, uint8_t velocity);
    void analogArpNoteOff(uint8_t note);
    void activateAnalogArp();
    void applyAnalogPattern(const AnalogPattern& pattern);
    // The step sounding now (for editors to light), or -1 while the clock is idle.
    int64_t analogArpPlayingStep() const;
    // Step k (0...15; others ignored).
    void setAnalogArpStepEnabled(int64_t k, bool on);
    void setAnalogArpStepTie(int64_t k, bool tie);
    void setAnalogArpStepAccent(int64_t k, bool accent);
    void setAnalogArpStepTranspose(int64_t k, int64_t semitones);
    void setAnalogArpStepRatchet(int64_t k, int64_t count);
    void setAnalogArpStepProbability(int64_t k, int64_t percent);
    void setAnalogArpTempo(float bpm);
    void setAnalogArpStepCount(int64_t n);
    void setAnalogArpOctaveRange(int64_t n);
    void setAnalogArpLatched(bool on);
    void setAnalogArpGate(float percent);
    void setAnalogArpSwing(float percent);
    void setAnalogArpGlideRate(float x);
    void setAnalogArpDrift(float x);
    void setAnalogArpAccent(float x);
    void setAnalogArpFilterEnvDepth(float x);
    void setAnalogArpFilterEnvDecay(float ms);
    void setAnalogArpLFORate(float hz);
    void setAnalogArpLFOFilterDepth(float depth);
    void setAnalogArpLFOShape(int64_t shape);
    void setAnalogArpShape(int64_t shape);
    void setAnalogArpSaturation(float x);
    void setAnalogArpFilterCutoff(float hz);
    void setAnalogArpFilterResonance(float q);
    void setAnalogArpAttack(float ms);
    void setAnalogArpDecay(float ms);
    void setAnalogArpRelease(float ms);
    void setAnalogArpSustain(float level);
    void setAnalogArpGain(float gain);

    // ============================================================================================
    // Quick arpeggiator (EngineStateQuickArp.cpp): the master arpeggiator's list and clock with a
    // small sound panel of its own.
    static inline int64_t quickArpCurrentShape = 0;
    static inline float quickArpFilterCutoff = 6000;
    static inline float quickArpFilterQ = 0.707f;
    void quickArpNoteOn(uint8_t note, uint8_t velocity);
    void quickArpNoteOff(uint8_t note);
    void activateQuickArp();
    void setQuickArpTempo(float bpm);
    void setQuickArpGate(float percent);
    void setQuickArpShape(int64_t shape);
    void setQuickArpSaturation(float x);
    void setQuickArpAttack(float ms);
    void setQuickArpDecay(float ms);
    void setQuickArpSustain(float level);
    void setQuickArpRelease(float ms);
    void setQuickArpFilterCutoff(float hz);
    void setQuickArpFilterResonance(float percent);
    void setQuickArpGain(float gain);

    // ============================================================================================
    // Euclidean arpeggiator (EngineStateEuclideanArp.cpp): the held notes under a rhythm of
    // pulses spread evenly over 1...32 steps, with a ring modulator, band-pass and saturation.
    static inline int64_t euclideanSteps = 8;
    static inline int64_t euclideanPulses = 5;
    static inline int64_t euclideanRotation = 0;
    static inline std::vector<bool> euclideanPattern{true, false, true, false, true, false, true, false};
    static inline float euclideanModFreq = 300;
    static inline float euclideanModDepth = 0.8f;
    static inline float euclideanFilterCenter = 2000;
    static inline float euclideanFilterQ = 5.0f;
    static inline float euclideanSaturation = 0.3f;
    void euclideanArpNoteOn(uint8_t note, uint8_t velocity);
    void euclideanArpNoteOff(uint8_t note);
    void setEuclideanPattern(int64_t pulses, int64_t steps);
    void setEuclideanRotation(int64_t rotation);
    void setEuclideanArpTempo(float bpm);
    void setEuclideanArpGain(float gain);
    void setEuclideanModFreq(float hz);
    void setEuclideanModDepth(float depth);
    void setEuclideanFilterCenter(float hz);
    void setEuclideanFilterQ(float percent);
    void setEuclideanSaturation(float x);
    static std::vector<bool> euclideanBjorklund(int64_t steps, int64_t pulses) { return bjorklund(steps, pulses); }

    // ============================================================================================
    // Chord, drone, random and bass arpeggiators (EngineStateChordArp.cpp, EngineStateDroneArp.cpp,
    // EngineStateRandomArp.cpp, EngineStateBassArp.cpp): each turns a key into held notes its
    // own way and plays through the master arpeggiator's list and clock.
    enum class ChordArpType : uint8_t { major, minor, seventh, diminished, augmented, sus4, sus2 };
    static const std::vector<ChordArpType>& chordArpTypes();
    static const char* chordArpTypeRawValue(ChordArpType type); // "Major", "7th", ...
    static std::optional<ChordArpType> chordArpTypeFromRaw(std::string_view raw);
    static const std::vector<int64_t>& chordArpIntervals(ChordArpType type);
    static inline ChordArpType chordArpType = ChordArpType::major;
    static inline float droneArpRate = 0.5f;
    static inline float randomArpChaos = 0.5f;
    static inline int64_t randomArpOctaveRange = 2;
    static inline int64_t bassArpOctaveLock = 2;
    void chordArpNoteOn(uint8_t note, uint8_t velocity);
    void chordArpNoteOff(uint8_t note);
    void setChordArpType(ChordArpType type);
    void setChordArpTempo(float bpm);
    void setChordArpGain(float gain);
    void droneArpNoteOn(uint8_t note, uint8_t velocity);
    void droneArpNoteOff(uint8_t note);
    void setDroneRate(float hz);
    void setDroneArpGain(float gain);
    void randomArpNoteOn(uint8_t note, uint8_t velocity);
    void randomArpNoteOff(uint8_t note);
    void setRandomArpChaos(float x);
    void setRandomArpOctaveRange(int64_t n);
    void setRandomArpGain(float gain);
    void bassArpNoteOn(uint8_t note, uint8_t velocity);
    void bassArpNoteOff(uint8_t note);
    void setBassArpOctaveLock(int64_t octave);
    void setBassArpTempo(float bpm);
    void setBassArpGain(float gain);

    // ============================================================================================
    // Mixer, effects chain and modulation: fields (strip setters with the instruments and the
    // project tracks; effect tables in EngineState.cpp)
    Published<std::vector<TrackState>> tracks{this};
    Published<std::vector<InstrumentChannel>> instrumentChannels{this};
    Published<float> sendReturnALevel{this, 0.5f};
    Published<float> sendReturnBLevel{this, 0.3f};
    std::vector<ModRoute> modRoutes;
    std::string forthGraphSetup;
    std::map<std::string, bool> fxChainEnabled = defaultFxChainEnabled();
    std::map<int64_t, std::string> insertSlotEfxNames;
    std::map<std::string, std::vector<float>> fxChainParams;
    std::map<std::string, int64_t> effectParamOffsets;
    uint32_t graphChainLatencyFrames = 0;
    static const std::map<std::string, int64_t>& effectParamCounts();
    static const std::map<std::string, uint32_t>& effectLatencyFrames();
    static std::map<std::string, bool> defaultFxChainEnabled();

    // ============================================================================================
    // Insert effects (EngineStateInserts.cpp)
    struct InsertEffectDef {
        std::string uiName;
        std::string efxName;
        int64_t paramCount = 0;
        std::vector<std::string> paramLabels;
        std::vector<float> paramDefaults;
    };
    static const std::map<std::string, InsertEffectDef>& insertEffectDefs();
    static const std::vector<std::string>& availableInsertEffectNames();
    static const std::set<std::string>& comingSoonInsertEffects();
    static std::optional<InsertEffectDef> insertDef(const std::string& uiName);
    void setInsertEffect(int64_t insertSlot, const std::optional<std::string>& effectName);
    // Stores one engine value of an occupied slot and hands it to the running effect.
    void setInsertParam(int64_t insertSlot, int64_t paramIndex, float value);
    // The mixer's insert sliders: a position 0...1 across the insert panel's range of the
    // parameter, stored as the engine value; and the stored value as a position.
    void setInsertParamPosition(int64_t insertSlot, int64_t paramIndex, float position);
    float insertParamPosition(int64_t insertSlot, int64_t paramIndex) const;
    // A slot holding the parametric EQ set by shape, frequency, gain and Q (stored as its five
    // coefficients). False when the slot holds another effect or none.
    bool setInsertFilter(int64_t insertSlot, FilterShape shape, float freqHz, float gainDb, float q);

    // ============================================================================================
    // Mixer console: the insert chain as the master strip shows it, the master equaliser and
    // input monitoring (EngineStateMixer.cpp)
    // The four insert positions are one chain on the mix; each holds the chosen effect's name and
    // whether it is bypassed (a bypassed position runs nothing and keeps its name).
    struct MasterInsert {
        std::optional<std::string> effect;
        bool bypassed = false;
        bool operator==(const MasterInsert&) const = default;
    };
    static constexpr int kMasterInserts = 4;
    Published<std::vector<MasterInsert>> masterInserts{this, std::vector<MasterInsert>(kMasterInserts)};
    // Runs the effect (none: nothing) in the position and clears its bypass.
    void chooseMasterInsert(int64_t slot, const std::optional<std::string>& effectName);
    void toggleMasterInsertBypass(int64_t slot);
    // The 8-band master equaliser of the running engine; without one the setters do nothing.
    static constexpr int kMasterEQBands = 8;
    bool hasMasterEQ() const;
    bool masterEQEnabled() const;
    void setMasterEQEnabled(bool on);
    // The gain of each band as last set, in dB (a linear 0 reads -80 dB); all 0 without an EQ.
    std::array<float, kMasterEQBands> masterEQGainsDb() const;
    void setMasterEQBandGain(int64_t band, float dB);
    // The return level (0...1) of send bus 0 (A) or 1 (B) into the master output; the poll
    // copies it back into sendReturnALevel and sendReturnBLevel.
    void setSendReturnLevel(int64_t send, float level);
    // A track's send into bus 0 (A) or 1 (B) of the running graph, 0...1 (clamped). False without
    // a running graph, or for a bus, track or level out of range.
    bool setTrackSend(uint32_t index, int64_t bus, float level);
    // The level as last set (0 without a running graph).
    float trackSendLevel(uint32_t index, int64_t bus) const;
    // Plays the audio input through the output while on (the engine also monitors while it
    // records, whatever the switch says).
    Published<bool> inputMonitoring{this, false};
    void setInputMonitoring(bool on);
    // Whether the running audio host opened an input (set at each start of the host), and the
    // input's peak over the last buffer, copied by the poll.
    Published<bool> audioInputOpen{this, false};
    Published<float> inputPeak{this, 0.0f};

    // ============================================================================================
    // Each project track's own channel: input stage, inserts, equaliser, tape, limiter, sends and
    // routing, kept with the track and run by the render callback on that track only
    // (EngineStateChannels.cpp). Insert edits name their chain: a track by index, or the master
    // chain on the mix (none).
    using ChainOwner = std::optional<uint32_t>;
    // The four insert positions of a chain (empty ones for a track that does not exist).
    std::vector<MasterInsert> insertsOf(ChainOwner owner) const;
    // Puts the effect (none: nothing) in the position with its default values, not bypassed.
    void chooseInsert(ChainOwner owner, int64_t slot, const std::optional<std::string>& effectName);
    // A bypassed insert runs nothing and keeps its values.
    void toggleInsertBypass(ChainOwner owner, int64_t slot);
    void setInsertParam(ChainOwner owner, int64_t slot, int64_t paramIndex, float value);
    void setInsertParamPosition(ChainOwner owner, int64_t slot, int64_t paramIndex, float position);
    float insertParamPosition(ChainOwner owner, int64_t slot, int64_t paramIndex) const;
    // The engine values of an occupied position (empty for an empty one).
    std::vector<float> insertParams(ChainOwner owner, int64_t slot) const;
    bool setInsertFilter(ChainOwner owner, int64_t slot, FilterShape shape, float freqHz, float gainDb, float q);
    std::optional<TrackChannel> trackChannel(uint32_t index) const;
    // Replaces a track's channel settings (a view changes what it read); values are held inside
    // their ranges. False for a track that does not exist.
    bool setTrackChannel(uint32_t index, TrackChannel channel);
    // Whether send 0 (A) or 1 (B) of a track takes its signal before the fader.
    bool setTrackSendPreFader(uint32_t index, int64_t bus, bool pre);
    // The inputs a track can take and the outputs it can play to, with those the engine has.
    static const std::vector<std::string>& trackInputOptions();
    static const std::vector<std::string>& trackOutputOptions();
    static bool trackInputAvailable(const std::string& input);
    static bool trackOutputAvailable(const std::string& output);
    // Whether a track hears the audio input through its channel now: input monitoring is on (or
    // the engine records), the track is armed and takes the engine's input.
    bool trackMonitorsInput(uint32_t index) const;
    // Hands every track's channel to the render callback (after every change of the tracks).
    void syncTrackChannels();

    // ============================================================================================
    // Effect graph: modulation routes, the rebuilt graph text, live compilation, and the effects
    // bus that plays the instrument's chain, the inserts and the last compiled graph on the mix
    // (EngineStateEffectGraph.cpp; installed at construction as the effect graph feature)
    static constexpr std::size_t kMaxModRoutes = 8;
    bool addModRoute(const std::string& source, const std::string& dest, float amount);
    bool removeModRoute(uint32_t index);
    // Parameter index in the graph's parameter space and the destination's centre value.
    std::pair<int64_t, float> mapDestToIndex(const std::string& dest) const;
    void updateSculptorLFO(int64_t index, std::optional<float> rate, std::optional<float> shape);
    bool addSculptorLFORoute(int64_t lfoIndex, const std::string& destName, float depth);
    std::string instrumentEffectName() const;
    const std::vector<ModRoute>& currentModRoutes() const { return modRoutes; }
    bool canAddModRoute() const { return modRoutes.size() < kMaxModRoutes; }
    int64_t modRouteCount() const { return static_cast<int64_t>(modRoutes.size()); }
    // What rebuildFullGraph() runs: regenerates the graph text, offsets and latency at once and
    // has the bus read and apply the text on its own thread.
    void rebuildEffectGraph();
    // Hand the route values and the chain and insert values to the running graph.
    void setModRouteParams();
    void setFxChainParams();
    // Reads the graph program around the setup lines in-process and plays its effects after the
    // rebuilt ones: the reading time in milliseconds, or none (with the failure line on the
    // console) when the text does not read, the previous graph playing on. Any thread.
    std::optional<double> forthCompileGraph(const std::string& setup);
    // There is no emitter compiler: always none, with the failure line.
    std::optional<double> forthCompileEmitter(const std::string& body);
    void forthStart();
    // Created with the state; every engine's callback state runs it.
    EffectsBus& effectsBus() { return *effectsBus_; }

    // ============================================================================================
    // Waveform view and loaded file (visible range in EngineState.cpp)
    Published<float> zoom{this, 1.0f};
    Published<float> scrollOffset{this, 0.0f};
    Published<float> verticalGain{this, 1.0f};
    Published<bool> overlayCoversWaveform{this, false};
    Published<WaveformViewMode> viewMode{this, WaveformViewMode::waveform};
    Published<std::optional<std::string>> loadedFileName{this};
    Published<uint32_t> loadedSampleRate{this, 0}, loadedChannels{this, 0};
    Published<double> loadedDuration{this, 0.0};
    Published<std::vector<float>> waveformOverview{this};
    Published<bool> isLoadingFile{this, false};
    std::map<uint32_t, WaveformPeakCache> waveformPeakCaches;
    // First and last sample of the loaded file that the waveform view shows.
    uint64_t visibleStartSample() const;
    uint64_t visibleEndSample() const;

    // ============================================================================================
    // Waveform editor: the view range setters and the loaded samples (EngineStateWaveformEditor.cpp)
    static constexpr float kMinZoom = 0.1f, kMaxZoom = 10000.0f;
    // Zoom limited to kMinZoom…kMaxZoom; the scroll offset is then brought back into its range.
    void setZoom(float z);
    // Scroll offset limited to 0…max(zoom − 1, 0), so the visible window never starts after
    // the file's end.
    void setScrollOffset(float s);
    // Shared ownership of the loaded file's decoded samples (interleaved), for readers off the
    // main thread; empty when nothing is loaded.
    struct LoadedSamples {
        std::shared_ptr<const float[]> samples;
        uint64_t frames = 0;
        uint32_t channels = 0;
        uint32_t sampleRate = 0;
        explicit operator bool() const { return samples && frames > 0 && channels > 0; }
    };
    LoadedSamples loadedSamples() const;
    // An instrument is active and its output is above the silence floor.
    bool instrumentAudioActive() const;

    // ============================================================================================
    // Wave-bend points, bend curves, peaks and clip pitch (EngineStateBends.cpp)
    Published<std::vector<VuzuVedaPoint>> vuzuVedaPoints{this};
    std::vector<BendSnapshot> bendUndoStack, bendRedoStack;
    void pushBendSnapshot();
    bool undoBend();
    bool redoBend();
    void clearAllBends();
    void syncAllBendCurves();
    std::optional<uint32_t> activeSourceNodeId() const;
    void saveBendsToProject();
    // "points": one [time, amplitude, drive, spectral, warp] list per point.
    std::string bendsJSON() const;
    // Restores points saved by bendsJSON (project load); refuses malformed text, changing nothing.
    bool restoreBendsFromJSON(const std::string& text);
    std::vector<std::pair<float, float>> waveformPeaks(uint32_t nodeId, uint64_t startSample,
                                                       uint64_t endSample, int64_t numBins);
    uint64_t sourceLengthFrames(uint32_t nodeId) const;
    void invalidateAllWaveformCaches();
    // Pitch (semitones) and stretch (ratio) of the loaded source; nothing without a source.
    void setClipPitch(float semitones);
    void setClipStretch(float ratio);
    bool canUndoBend() const { return !bendUndoStack.empty(); }
    bool canRedoBend() const { return !bendRedoStack.empty(); }
    // Bend history is bounded so a long session cannot grow it without limit.
    static constexpr std::size_t kMaxBendHistory = 200;

    // ============================================================================================
    // Audio files: loading, bounce, recording and metronome (EngineStateAudioFiles.cpp)
    Published<bool> metronomeEnabled{this, false};
    Published<bool> isBouncing{this, false};
    Published<float> bounceProgressValue{this, 0.0f};
    // Loads one at a time in the order asked; the completion runs on the main queue.
    void loadAudioFile(const std::string& path, std::function<void(bool)> completion = {});
    bool cancelBounce();
    void setRecording(bool on);
    void toggleMetronome();

    // ============================================================================================
    // Print to track (EngineStatePrint.cpp)
    Published<bool> isPrintingToTrack{this, false};
    Published<float> printToTrackProgress{this, 0.0f};
    Published<double> printToTrackElapsed{this, 0.0};
    std::optional<QDateTime> printToTrackStartTime;
    void startPrintToTrack();
    void stopPrintToTrack();
    // Puts a written print on a new audio track at the playhead where its capture began.
    bool placePrint(const std::string& path, const std::string& trackName, uint64_t at, uint64_t frames);
    // "RiroDurev", "Instrument", "Sculptor" or the active instrument's short name.
    std::string printInstrumentName() const;
    static bool writeCaptureToWAV(const std::string& path, const float* buffer, int64_t sampleCount,
                                  uint32_t sampleRate, uint16_t channels);

    // ============================================================================================
    // Timeline MIDI clips, clip playback and recording: state of the MIDI clip feature
    Published<std::map<std::string, std::vector<MIDIClip>>> timelineMidiClips{this};
    std::set<NoteKey> midiPlaybackActiveNotes;
    double midiPlaybackLastBeat = 0;
    bool midiRecordingActive = false;
    std::optional<std::string> midiRecordingTrackId;
    uint64_t midiRecordingStartSample = 0;
    std::vector<MidiRecordEvent> midiRecordingEvents;
    // Captures the notes routed from now on for the track (EngineStateMidiClips.cpp); starts the
    // transport when it is stopped.
    void startMidiRecording(const std::string& trackId);
    // After an undo or redo: a take whose track is no longer armed (its arm was undone, or the
    // track is gone) ends without a clip, as the state before the arm had none.
    void dropTakeOfDisarmedTrack();

    // ============================================================================================
    // MIDI mapping: the instruments' controller maps, their parameter names and controller
    // colours (EngineStateMidiMapping.cpp; the tables: state/ControllerMaps.h)
    // The map a mode's panels show: empty for chorus and the modes without a map.
    static const std::map<uint8_t, uint32_t>& ccMap(const InstrumentMode& mode);
    static std::optional<std::string> paramName(const InstrumentMode& mode, uint32_t paramId);
    // The zone colour of the lowest control the mode's map puts the parameter on.
    static std::optional<Color> controllerColor(uint32_t paramId, const InstrumentMode& mode);
    void installControllerCCMap();

    // ============================================================================================
    // Mix snapshots: kept with the project (EngineStateProject.cpp)
    Published<std::vector<MixerSnapshot>> snapshots{this};

    // ============================================================================================
    // Markers and regions (EngineStateMarkers.cpp)
    Published<std::vector<TimelineMarker>> timelineMarkers{this}; // by samplePosition
    Published<std::vector<TimelineRegion>> timelineRegions{this}; // by startSample
    void addMarkerAtPlayhead(const std::string& name, std::optional<std::string> colorHex = {});
    void removeMarker(const QUuid& id);
    void jumpToMarker(const TimelineMarker& marker);
    void jumpToNextMarker();
    void jumpToPreviousMarker();
    void addRegion(const std::string& name, int64_t startSample, int64_t endSample,
                   std::optional<std::string> colorHex = {});
    void removeRegion(const QUuid& id);

    // ============================================================================================
    // Performance macros and direct parameter writes (EngineStateMacros.cpp)
    Published<std::vector<PerformanceMacro>> macros{this};
    void ensureDefaultMacros();
    void setMacroValue(int64_t macroIndex, float value);
    // Refuses (false) a bad macro index or a target whose parameter lies outside 0...511.
    bool addMacroTarget(int64_t macroIndex, const MacroTarget& target);
    void removeMacroTarget(int64_t macroIndex, const QUuid& targetId);
    void renameMacro(int64_t macroIndex, const std::string& name);
    // Writes one float of the selected slot's parameter block; skipped without a callback
    // state, with no valid slot or an index outside 0...511.
    void forthSetParam(int64_t index, float value);

    // ============================================================================================
    // Project tracks, undo, save and load (EngineStateProject.cpp)
    // The engine's tracks as document records (new ids on every call) and back.
    static std::vector<project::TrackData> serializeProjectTracks(const ZelvarEngine& engine);
    static void deserializeProjectTracks(ZelvarEngine& engine,
                                         const std::vector<project::TrackData>& tracks);
    // Atomic; false (with "[Project] Save failed: <path>" on the console) when not written.
    bool saveProject(const std::string& path);
    // All or nothing: a document that cannot be read changes nothing.
    bool loadProject(const std::string& path);
    std::optional<std::string> getProjectJSON();
    std::optional<std::string> undoAction();
    std::optional<std::string> redoAction();
    void clearUndoHistory();
    bool canUndo() const;
    bool canRedo() const;
    uint32_t undoDepthCount() const;
    uint32_t redoDepthCount() const;
    std::vector<std::string> undoHistory(uint32_t limit) const;
    void toggleTrackMute(uint32_t index);
    std::optional<int64_t> addTrack(uint32_t type);
    bool setTrackMute(uint32_t index, bool muted);
    bool setTrackSolo(uint32_t index, bool soloed);
    void setTrackGain(uint32_t index, float gain);
    void setTrackPan(uint32_t index, float pan);

    // ============================================================================================
    // Arrangement: the timeline's tracks and audio clips are the engine's project tracks; every
    // edit is one undo step, and a save keeps them (EngineStateArrangement.cpp)
    Published<std::vector<ArrangementTrack>> arrangement{this};
    // Copies the engine's project tracks into `arrangement` (after undo, redo, load, rebuild) and
    // hands them to arrangement playback.
    void syncArrangement();
    // Clip files that are not where their clips say (their tiles say so).
    Published<std::vector<std::string>> missingClipFiles{this};
    // What went wrong with clip files, newest last, each file and problem once; the count grows
    // with every line, so a view sees a new line even when the list is full.
    Published<std::vector<std::string>> clipNotices{this};
    Published<uint64_t> clipNoticeCount{this, 0};
    static constexpr std::size_t kMaxClipNotices = 20;
    // Takes what arrangement playback found wrong since the last poll.
    void pollArrangement();
    // Instrument tracks on instruments of their own (EngineStateTrackInstruments.cpp): every poll,
    // each instrument track of a kind that can run again gets an instance in one of 16 slots; the
    // selected track's instance takes the edits of the current instrument when that is its kind.
    void syncTrackInstruments();
    // Why a track's notes play on the current instrument, or empty when it plays its own.
    std::string trackInstrumentNote(int64_t row) const;
    // The same for every track row, as of the last poll.
    Published<std::vector<std::string>> trackInstrumentNotes{this};
    // The parameter block of a track's own instrument (empty: none yet), and putting one back
    // (a project being opened); a block of the wrong size is ignored.
    std::vector<uint8_t> trackInstrumentBlock(const std::string& trackId) const;
    void restoreTrackInstrumentBlock(const std::string& trackId, const std::vector<uint8_t>& block);
    // Appends a track (no instrument: an audio track); its index.
    std::optional<int64_t> addArrangementTrack(const std::string& name, std::optional<ForthInstrument> instrument,
                                               uint8_t midiChannel);
    bool renameArrangementTrack(uint32_t track, const std::string& name);
    // Moves a track to another row (clamped to the rows); its clips travel with it.
    bool moveArrangementTrack(uint32_t from, uint32_t to);
    bool setArrangementTrackMute(uint32_t track, bool muted);
    bool setArrangementTrackSolo(uint32_t track, bool soloed);
    bool setArrangementTrackRecordArmed(uint32_t track, bool armed);
    // A fader drag is one step: newStep on its first change only.
    bool setArrangementTrackVolume(uint32_t track, float volume, bool newStep);
    std::optional<uint32_t> addArrangementClip(uint32_t track, const std::string& file, uint64_t startSample,
                                               uint64_t lengthSamples, uint64_t offset = 0);
    // Moves a clip in time and, when toTrack differs, to the end of that track's list; the clip's
    // new index. A drag is one step: newStep on its first movement only.
    std::optional<uint32_t> moveArrangementClip(uint32_t track, uint32_t clip, uint32_t toTrack,
                                                uint64_t startSample, bool newStep);
    // A copy placed right after the clip; its index.
    std::optional<uint32_t> duplicateArrangementClip(uint32_t track, uint32_t clip);
    // Cuts the clip in two at the sample; false when the sample is not strictly inside it.
    bool splitArrangementClip(uint32_t track, uint32_t clip, uint64_t atSample);
    bool deleteArrangementClip(uint32_t track, uint32_t clip);
    // The MIDI clips of a track row in timelineMidiClips; each edit is one undo step like the
    // audio clips' (undo and redo restore the clips). Indices are into the track's clip list.
    std::optional<uint32_t> addTimelineMidiClip(uint32_t track, double startBeat, double durationBeats);
    // Moves a clip to a new start beat and, when toTrack differs, to the end of that track's
    // list; the clip's new index. A drag is one step: newStep on its first movement only.
    std::optional<uint32_t> moveTimelineMidiClip(uint32_t track, uint32_t clip, uint32_t toTrack, double startBeat,
                                                 bool newStep);
    // A copy (new id) placed right after the clip; its index.
    std::optional<uint32_t> duplicateTimelineMidiClip(uint32_t track, uint32_t clip);
    bool deleteTimelineMidiClip(uint32_t track, uint32_t clip);
    // Replaces the tracks by the template's instruments ("Drums" on channel 9, the others on
    // their own channels), as one step.
    void applyArrangementTemplate(ProjectTemplate projectTemplate);
    // Places a clip of the file's length (read from its header) on the track and makes the file
    // the waveform editor's; done(error) before it returns, the error empty on success. A file
    // that cannot be read creates nothing.
    void dropAudioFile(uint32_t track, const std::string& path, uint64_t startSample,
                       std::function<void(const std::string& error)> done = {});

    // ============================================================================================
    // Automation evaluation per buffer (EngineStateAutomation.cpp)
    struct AutomationRamp {
        int64_t paramIndex = 0;
        float startVal = 0;
        float endVal = 0;
    };
    Published<std::vector<AutomationRamp>> automationRampScratch{this};
    struct _AutoPoint {
        uint64_t position = 0;
        float value = 0;
        std::optional<std::string> curve; // absent: linear
    };
    // Lane ramps at the playhead and one buffer later, at most 32, to the callback state.
    void evaluateAutomationForBuffer();
    static float _autoInterpolate(std::span<const _AutoPoint> points, uint64_t at);
    bool isAutoRecording() const;
    void autoRecordStart();
    void autoRecordStop();
    void autoRecordSetTrack(uint32_t trackIndex);
    std::vector<std::string> getAutomationLanes(uint32_t trackIndex) const;
    std::optional<std::string> getAutomatableParams(uint32_t trackIndex) const;

    // ============================================================================================
    // Automatic backups (EngineStateBackups.cpp)
    QPointer<QTimer> autoBackupTimer;
    static std::string backupBaseDir();
    void performAutoBackup();
    // (path, date) pairs, newest first.
    std::vector<std::pair<std::string, std::string>> listBackups() const;
    void startAutoBackup();
    void stopAutoBackup();
    bool restoreFromBackup(const std::string& path);

    // ============================================================================================
    // Scripted demos: the player of timed scripts, ticking at 60 Hz (EngineStateDemos.cpp)
    struct DemoSweep {
        std::string keyPath;
        float from = 0;
        float to = 0;
        double startTime = 0; // seconds after the start of the run
        double endTime = 0;
    };
    Published<bool> demoPlaying{this, false};
    Published<std::string> demoMessage{this};
    Published<float> demoProgress{this, 0.0f};
    QPointer<QTimer> demoTimer;
    double demoStartTime = 0;
    std::shared_ptr<const DemoSequence> demoSequence;
    int64_t demoStepIndex = 0;
    std::vector<DemoSweep> demoActiveSweeps;
    // Seconds on a steady clock; replaceable so a run can be driven through time by hand.
    std::function<double()> demoClock = steadySeconds;
    // Ends any run, then runs the script from its first tick (about 1/60 s from now).
    void startDemo(const DemoSequence& sequence);
    // Ends the run, if any, and silences every instrument (also when nothing ran).
    void stopDemo();
    // One tick: every step now due, in list order, then the sweeps; ends the run at its duration.
    void tickDemo();
    void executeStep(const DemoStep& step, double elapsed);
    void processSweeps(double now);
    // One named parameter of the scripts and the boundary self-test; unknown keys do nothing.
    void applyDemoParam(const std::string& keyPath, float value);
    static bool knowsDemoParam(const std::string& keyPath);
    static double steadySeconds();

    // ============================================================================================
    // Self-tests and the automation log, ticking at 10 Hz (EngineStateSelfTests.cpp)
    Published<bool> qaRunning{this, false};
    Published<std::string> qaMessage{this};
    Published<double> qaProgress{this, 0.0};
    Published<std::vector<QATestResult>> qaResults{this};
    Published<std::vector<AutomationLogEntry>> qaLog{this};
    QPointer<QTimer> qaTimer;
    int64_t qaStepIndex = 0;
    std::optional<QATestType> qaCurrentTest;
    double qaSoakDuration = 60;
    int64_t qaSoakNoteCount = 0, qaSoakSwitchCount = 0;
    // Ends any running test, then starts this one; results and soak settings are the caller's.
    void startQA(QATestType type);
    void stopQA();
    // The one way to add a log entry.
    void appendLog(const std::string& source, const std::string& message, AutomationLogEntry::LogSeverity severity);
    // One tick of the running test (a tick function per test).
    void tickQA();
    void tickSmoke();
    void tickBoundary();
    void tickSoak();
    struct SmokeInstrument {
        const char* label;
        ForthInstrument instrument;
    };
    // The 21 instruments the smoke test plays, also the soak test's pool.
    static const std::array<SmokeInstrument, 21>& smokeInstruments();
    struct BoundaryParam {
        const char* label;
        const char* key;        // a key of applyDemoParam
        float restored;         // written back after the extremes
    };
    static const std::array<BoundaryParam, 4>& boundaryParams();
    // The value the poly synth holds for a boundary key, in applyDemoParam's units.
    std::optional<float> storedDemoParam(const std::string& keyPath) const;

    // ============================================================================================
    // Features built in their own files (EngineStateFeatures.cpp). Each feature installs its
    // interface into features(); until then the entry point writes one line and returns false
    // or nothing.
    EngineFeatures& features() { return features_; }
    bool activateCustom(const FactoryProgram& program);
    bool handleDezavOroraCommand(uint8_t type, uint8_t arg);
    bool pollMidiClips();
    bool resetMidiPlayback();
    bool recordMidiEvent(MidiRecordEventType type, uint8_t note, uint8_t velocity);
    std::optional<MIDIClip> stopMidiRecording();
    bool rebuildFullGraph();
    bool setupPadInstrumentMap();
    bool loadCCMapForInstrument(const InstrumentMode& mode);
    bool updateControllerVisual(uint8_t cc, uint8_t value);
    bool arcadeSetLoopPoints(float start, float end);
    bool routeVuzuvedaSpectralCC(uint8_t cc, uint8_t value);
    bool vintagePolyInitEnvState();
    bool prepareVoiceCode(bool choir);
    bool applyArpControl(int64_t id, float value);
    // The vocal state's vowel, glottal source and singer's formant, and the voice vector's
    // dimensions and codec channels; false when the feature did not take the call.
    bool setChoirVowel(ChoirVowel vowel);
    bool computeLFParams(float rd);
    bool setSingersFormant(float freq, float q, float gainDB);
    bool setVoiceDimension(int64_t id, float value);
    bool routeCodecParam(int64_t index, float value);
    // The sculptor's parameters (index 0...41; 26...41 are harmonics 1...16). The harmonic setter
    // takes exactly sixteen amplitudes (their absolute values) and sets the morph to additive.
    bool setSculptorParam(uint32_t index, float value);
    bool setSculptorHarmonics(const std::vector<float>& amplitudes);

    // ============================================================================================
    // Instrument panel's engine side (EngineStateInstrumentPanel.cpp): the synth instrument's
    // patch, the panel's five-effect chain, the poly-synth preset taken over slot by slot, the
    // arpeggiator's note values and the record-arm and MPE switches of the panel header.
    struct FxChainSettings {
        bool reverbEnabled = true;
        float reverbRoomSize = 0.5f, reverbDamping = 0.5f, reverbWet = 0.2f, reverbWidth = 1.0f;
        bool delayEnabled = false;
        float delayTimeMs = 250.0f, delayFeedback = 0.3f, delayMix = 0.2f;
        bool compEnabled = false;
        float compThresholdDb = -18.0f, compRatio = 4.0f, compAttackMs = 10.0f, compReleaseMs = 100.0f,
              compMakeupDb = 0.0f;
        bool morpherEnabled = false;
        float morpherAmount = 0.0f;
        bool pitchShiftEnabled = false;
        float pitchShiftRatio = 1.0f, pitchShiftGrainSize = 512.0f, pitchShiftMix = 0.5f;
    };
    // Rewrites the "reverb", "delay", "compressor", "morpher" and "pitch-shift" entries of the
    // effect-chain maps (every other key stays) and rebuilds the effect graph once.
    void applyFxChain(const FxChainSettings& fx);
    // The synth instrument's envelope (milliseconds, sustain level), low-pass cutoff (Hz) and
    // gain. The synth instrument is the poly synth, so its envelope is also what the voices play.
    void synthApplyPatch(float attackMs, float decayMs, float sustain, float releaseMs, float filterCutoffHz,
                         float filterResonance, uint32_t filterType, float gain);
    // Oscillator B's shape by its position in the panel's list: sine, sawtooth, square, triangle.
    void setRiroDurevOscBShape(uint32_t shape);
    // The poly synth's filter response (0 low-pass, 1 high-pass, 2 band-pass) and LFO wave
    // (0 sine, 1 falling ramp, 2 square, 3 rising saw, 4 sample and hold, 5 triangle), as the
    // modulation stage reads them; false for a value it has no case for.
    bool setRiroDurevFilterType(uint32_t type);
    bool setRiroDurevLFOShape(uint32_t shape);
    // Takes over a preset block in the preset layout (42 floats): every named slot goes to the
    // engine index (and the running program) that holds that parameter.
    void applyRiroDurevPresetBySlot(std::span<const float> preset);
    // The arpeggiator's note value on the fourteen-step scale from a whole note (0) to a 1/32
    // note (13); false for a step beyond it.
    bool setArpNoteValue(uint32_t step);
    bool isMidiRecordArmed() const;
    bool midiRecordArm(uint32_t trackIndex);
    bool midiRecordDisarm();
    uint32_t mpeVoiceCount() const;
    bool mpeConfigureZone(uint32_t zone, uint32_t numChannels);

    // ============================================================================================
    // Class-level values (EngineState.cpp)
    static QDateTime distantPast();

private:
    // The last document loaded or saved: the next save starts from it, so what this state does
    // not own (unknown keys, per-track extras) survives.
    std::shared_ptr<const project::ProjectFile> projectDocument_;
    project::ProjectFile buildProjectDocument();
    void applyProjectDocument(const project::ProjectFile& doc);

    void installEngineCallbacks(ZelvarEngine& engine);
    void installEffectGraph();
    void deliverInsertParams(int64_t insertSlot);
    void submitEffectGraph(const std::string& text, std::vector<std::string> nodeKeys, bool report);
    void rebuildEffectsOnly();
    // A line for the live-coding console, on the main thread whichever thread sends it.
    void sendConsoleLine(const std::string& line);
    void installMidiHooks(ZelvarEngine& engine);
    std::shared_ptr<MidiInput> ensureMidiInput();
    void carryProjectInto(ZelvarEngine& from, ZelvarEngine& to);
    void restoreCarriedProject(ZelvarEngine& target);
    void noteMissingClipFiles(const std::vector<ArrangementTrack>& tracks);
    void addClipNotice(const std::string& text);
    void startGracePeriod(const std::string& uid);
    void handleMidiBatch(const std::vector<QVariantMap>& batch);
    void exchangeControlLink();
    void runControlCommand(uint8_t code, uint8_t arg, float value);

    // The vocal feature's work (EngineStateChoir.cpp, EngineStateGlottal.cpp,
    // EngineStateFormants.cpp); reached through the feature entry points.
    friend class VocalState;
    void installVocalFeature();
    friend class VoiceDimensionState;
    void installVoiceFeatures();
    void installVocalLabFeature();
    void singVectorFormants();
    float vocalLabRecordDuration_ = 0, vocalLabPlaybackDuration_ = 0;
    void writeVoiceDimension(int64_t id, float value);
    void routeVoiceDimToForth(int64_t id, float value);
    void recomputeDerivedDimensions();
    void writeCodecParam(int64_t index, float value);
    void applyGestureDeltas(const std::vector<float>& deltas, const std::array<float, 128>& noteCents,
                            const std::array<bool, 128>& noteMoved);
    void startGestureTimer();
    // The values the gesture tick found on each channel when it began moving it, and which
    // channels and choir voices it moves now.
    std::array<float, 16> gestureBase_{};
    std::array<bool, 16> gestureMoving_{};
    std::array<bool, 4> gesturePitchVoices_{};
    float gestureTractScale_ = 1.0f;
    void prepareVoiceCodeNow(bool choir);
    void writeChoirVowel(ChoirVowel vowel);
    void writeLFParams(float rd);
    void writeSingersFormant(float freq, float q, float gainDB);
    int64_t choirFindVoice() const;
    void enforceJNDSeparation();
    void applyFamilyFormants(uint8_t note);
    void startFormantGlideIfNeeded();
    void writeSharedFormants(const std::array<float, 5>& freqs, const std::array<float, 5>& qs,
                             float scale);
    // Zeroes entries of the selected slot's parameter block (indexes above 511 are skipped).
    void zeroSelectedSlotParams(std::initializer_list<int64_t> indexes);
    void limitBendHistory(std::vector<BendSnapshot>& stack);

    bool constructing_ = true;
    uint64_t announcementCount_ = 0;
    CoalescedCall changeFlush_;
    std::atomic<bool> pendingUpdate_{false};
    std::optional<std::string> preferredOutputUID_;
    std::optional<std::string> preferredInputUID_;
    std::optional<std::string> awaitingDeviceUID_;
    QPointer<QTimer> deviceGraceWorkItem_;
    std::set<std::string> knownAudioDeviceUIDs_;
    bool engineStarted_ = false;
    // The output and input devices asked for by the last rebuild (absent: the system default).
    std::optional<std::string> requestedOutputDevice_;
    std::optional<std::string> requestedInputDevice_;
    // The loaded source as it stood before a rebuild, reinstalled into the new graph.
    // The playhead of an engine being replaced, for the one that follows it.
    std::optional<uint64_t> carriedPosition_;
    uint64_t pollCount_ = 0;
    bool monitorReadThisPoll_ = false;
    std::unique_ptr<DSPHost> dspHost_;
    // The factory activation over the current engine's callback state (EngineStateFactory.cpp).
    FactoryActivation& factoryActivation();
    void copyFactoryFlags();
    void deactivateFactoryCleanup();
    void activateCurrent();
    void activateFactoryInstrument(ForthInstrument instrument, InstrumentMode::Case mode,
                                   const FactoryProgram& program, int64_t osc, int64_t env,
                                   const std::string& tag);
    void callActivator(ForthInstrument instrument);
    void writeVoiceLane(int64_t lane, uint8_t note, float baseFreq, float vel, bool resetPhase);
    void fillUnisonLanes();
    void updateKeyTrackNote();
    void updateOscBFrequencies();
    void updateSubOscFrequencies();
    void writeRiroDurevBiquad(float cutoff, float q);
    bool routeCoreParam(int64_t index, float value);
    bool routeStringNEONParam(int64_t index, float value);
    bool routeNOEParam(int64_t index, float value);
    bool routeGBPParam(int64_t index, float value);
    bool routeHRSParam(int64_t index, float value);
    void writeLowpassCoeffs(int64_t byteBase, float cutoff, float sr);
    void writeLowpassCoeffsWithQ(int64_t byteBase, float cutoff, float q, float sr);
    void routeTransportCC(int64_t id, float v);
    void routeDrumCC(int64_t id, float v);
    void routeControllerCC(int64_t id, float v);
    void routeArpCC(int64_t id, float v);
    void routeCoreCC(int64_t id, float v);
    void routeRiroDurevCC(int64_t id, float v);
    // Arpeggiators (their own files).
    void installArpeggiators();
    void writeArpBiquadCoeffs(float cutoff, float q);
    void analogArpWriteStepNotes();
    void writeQuickArpLowpass(float cutoff, float q);
    void applyEuclideanRotation();
    void writeEuclideanBandpass(float center, float q);
    void randomArpWriteNoteList();
    std::vector<uint8_t> expandToChord(uint8_t root) const;
    std::unique_ptr<FactoryCallbackPort> factoryPort_;
    std::unique_ptr<TrackInstrumentHost> trackInstruments_;
    std::unique_ptr<FactoryActivation> factoryActivation_;
    std::shared_ptr<ForthDecodeEngine> forthDecodeEngine_;
    // The loader of the current engine (a rebuild gets a new one; the loaded audio carries over).
    std::shared_ptr<AudioFileLoader> audioFileLoader_;
    std::weak_ptr<ZelvarEngine> audioFileLoaderEngine_;
    std::shared_ptr<EffectsBus> effectsBus_;
    // The sample player's sample as loaded (first channel, at most kArcadeKeptFrames frames).
    std::vector<float> arcadeSample_;
    void arcadeWrite(int64_t contextIndex, float value);
    void installSynthFeatures(); // the instruments of EngineStateSynthFeatures.h
    // MIDI clips and mapping (EngineStateMidiClips.cpp, EngineStateMidiMapping.cpp).
    void installMidiClips();
    void installMidiMapping();
    friend class MidiMapper;
    // Into the MIDI input, under the learned mappings.
    void installCCMap(const std::map<uint8_t, uint32_t>& map);
    void mirrorControllerVisual(uint8_t cc, uint8_t value);
    // The wave-bend spectral flow's transforms (made on first use, main thread) and the flow
    // clock's next due time, which keeps its ticks at 46 per second.
    std::shared_ptr<WaveFlowTransform> waveFlowTransform_;
    std::chrono::steady_clock::time_point vuzuvedaFlowDue_;
    // The running wave-bend synth program's envelope stage and whether it has the sub oscillator.
    int64_t vuzuvedaSynthEnvStage_ = 2;
    bool vuzuvedaSynthHasSub_ = false;
    void vuzuvedaNoteProgramBuilt(const FactoryProgram& program);
    void writeControllerLowpassCoeffs(float cutoff, float q);
    // Loudness (EngineStateLoudness.cpp): drains the engine's copy of the master output.
    void pollLoudness();
    int loudnessHolds_ = 0;
    std::unique_ptr<LoudnessMeasurement> loudnessMeasurement_;
    AudioCallbackState* loudnessSource_ = nullptr; // whose tap the measurement drains
    std::vector<float> loudnessBlock_;
    int recentOutputHolds_ = 0;
    std::vector<float> recentOutput_; // the window recentOutput publishes
    // Declared last so features, which may call back into this state, go first at teardown.
    EngineFeatures features_;
};

// Gives the display link a pointer that does not keep the state alive.
class DisplayLinkTarget {
public:
    QPointer<EngineState> engine;
};

} // namespace zv
