#pragma once
// The engine model: owns the real-time callback state, the effect graph and the graph-walk
// binding, and carries transport, punch, loop and track flags. Lives on the main thread; the
// audio thread only ever sees the published AudioCallbackState.
#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QVariant>

#include "bridge/TrackChannel.h"
#include "bridge/files/LoadedAudio.h"
#include "bridge/files/RecordingController.h"

namespace zv {

class ArrangementPlayback;
class AudioCallbackState;
class AudioGraphState;
class ForthGraphWalkDylib;
class DSPHost;
class EffectsBus;

class ZelvarEngine {
public:
    // Engine-side marker (the timeline's markers live in EngineState).
    struct EngineMarker {
        std::string name;
        uint64_t position = 0;
    };

    struct AutomationPt {
        uint64_t position = 0;
        float value = 0.0f;
        std::string curve = "linear";
        float cx = 0.0f;
        float cy = 0.0f;
    };

    struct ProjectClip {
        std::string file;
        uint64_t startSample = 0;
        uint64_t endSample = 0;
        uint64_t offset = 0; // first frame of the file the clip plays (a split's second half)
        float gain = 1.0f;
        uint64_t fadeInSamples = 0;
        uint64_t fadeOutSamples = 0;
        bool operator==(const ProjectClip&) const = default;
    };

    struct ProjectTrack {
        std::string name;
        std::string trackType = "audio";
        float volume = 1.0f;
        float pan = 0.0f;
        bool muted = false;
        bool soloed = false;
        std::vector<ProjectClip> clips;
        std::map<std::string, std::vector<AutomationPt>> automation;
        // Kept with the project: the id that keys the track's MIDI clips, the instrument it
        // plays (case name; none for an audio track) and its MIDI channel.
        std::string id;
        std::optional<std::string> instrument;
        uint8_t midiChannel = 0;
        bool recordArmed = false;
        // Input stage, inserts, equaliser, tape, limiter, sends and routing of the track.
        TrackChannel channel;
    };

    struct ProjectSnapshot {
        std::string description;
        std::vector<ProjectTrack> tracks;
        // What the owner keeps beside the tracks (the timeline's MIDI clips).
        std::any attached;
    };

    // The four sinks EngineState installs at construction.
    using NoteOnFn = std::function<void(uint8_t note, uint8_t velocity, uint8_t channel)>;
    using NoteOffFn = std::function<void(uint8_t note)>;
    using CCFn = std::function<void(uint8_t controller, uint8_t value, uint8_t channel)>;
    using HeadlessStartedFn = std::function<void()>;

    struct Callbacks {
        NoteOnFn onNoteOn;
        NoteOffFn onNoteOff;
        CCFn onCC;
        HeadlessStartedFn onHeadlessStarted;
    };

    ZelvarEngine(uint32_t sampleRate, uint32_t bufferSize);
    // Device identifiers are accepted and have no effect on the model: the owner's audio host
    // opens the devices.
    ZelvarEngine(uint32_t sampleRate, uint32_t bufferSize, std::optional<std::string> outputDevice,
                 std::optional<std::string> inputDevice);
    ZelvarEngine(uint32_t sampleRate, uint32_t bufferSize, Callbacks callbacks);
    ~ZelvarEngine();
    ZelvarEngine(const ZelvarEngine&) = delete;
    ZelvarEngine& operator=(const ZelvarEngine&) = delete;

    void setCallbacks(Callbacks callbacks);

    // Start and stop (main thread).
    bool startHeadless();
    void stop();
    bool start();

    // Transport and flags.
    // While an offline render runs, the transport belongs to it: these do nothing.
    void play();
    void pause();
    bool transportStop();
    bool seek(uint64_t sample);
    uint64_t position() const;
    bool isPlaying() const;
    float tempo() const { return _tempo; }
    void setTempo(float bpm) { _tempo = bpm; }
    bool isPunchEnabled() const { return _isPunchEnabled; }
    void setPunchEnabled(bool enabled) { _isPunchEnabled = enabled; }
    void setPunchPoints(uint64_t in, uint64_t out) { _punchIn = in; _punchOut = out; }
    uint64_t punchIn() const { return _punchIn; }
    uint64_t punchOut() const { return _punchOut; }
    void setLoopPoints(uint64_t start, uint64_t end);
    uint64_t loopStart() const { return _loopStart; }
    uint64_t loopEnd() const { return _loopEnd; }
    void setMasterGain(float gain);
    // While on, the render callback mixes the audio input into the output.
    void setMonitoring(bool on);
    bool isMonitoring() const { return _isMonitoring; }
    bool isRecording() const { return _isRecording; }
    bool graphWalkActive() const { return graphWalk != nullptr; }
    static uint64_t getAudioCallbackPtr();
    bool cancelBounce();
    bool isBouncing() const { return _isBouncing; }

    // One file of an offline render: the master output over [start, end), or with `onlyTrack` set
    // a stem, in which only that track is heard (and the instrument only for an instrument track).
    struct RenderJob {
        std::string path;
        uint64_t start = 0;
        uint64_t end = 0;
        uint32_t format = 2; // 0 16-bit, 1 24-bit, else 32-bit float
        std::optional<uint32_t> onlyTrack;
    };
    // Main thread. Renders the jobs in turn on a worker thread, through the render callback in
    // blocks of 1024 frames, faster than real time (the device plays silence meanwhile). The
    // playhead, transport, loop, mutes and solos are put back afterwards, also after a cancel or a
    // failure; a cancelled or failed file is not left behind. `done` runs on the main thread with
    // the first error, or an empty text when every file was written. False (and no `done`) when a
    // render runs already, the engine has not started, or there is nothing to render.
    bool startOfflineRender(std::vector<RenderJob> jobs, std::function<void(std::string error)> done);
    bool isMidiRecordArmed() const { return _isMidiRecordArmed; }
    void midiRecordArm(uint32_t trackIndex);
    void midiRecordDisarm() { _isMidiRecordArmed = false; }
    bool isAutoRecording() const { return _isAutoRecording; }
    void autoRecordStart() { _isAutoRecording = true; }
    void autoRecordStop() { _isAutoRecording = false; }

    // Per-node curves, forwarded to the graph state.
    void setBendCurve(uint32_t nodeId, std::span<const float> times, std::span<const float> scales);
    void setDriveCurve(uint32_t nodeId, std::span<const float> times, std::span<const float> values);
    void setSpectralCurve(uint32_t nodeId, std::span<const float> times,
                          std::span<const float> values);
    void setTimeWarpCurve(uint32_t nodeId, std::span<const float> times,
                          std::span<const float> values);

    // Latest finished scope block, interleaved stereo; a view into scopeBuffer.
    std::span<const float> readScope();

    // Mixer controls of one graph node: heard through the graph walk. Mute silences the node;
    // while any node is soloed, the nodes that are not soloed are silent.
    bool setTrackGain(uint32_t nodeId, float gain);
    bool setTrackPan(uint32_t nodeId, float pan);
    bool setTrackBypass(uint32_t nodeId, bool bypass);
    bool setTrackMute(uint32_t nodeId, bool muted);
    bool setTrackSolo(uint32_t nodeId, bool soloed);
    // Send level of one node into send bus A or B (bus 0 or 1); 0 = no send.
    void setSendLevel(uint32_t gainNodeId, float level) { setSendLevel(gainNodeId, 0, level); }
    bool setSendLevel(uint32_t nodeId, uint32_t bus, float level);

    // Project tracks, automation lanes and undo history (ZelvarEngineTracks.cpp). Main thread.
    std::optional<int64_t> addTrack(uint32_t type);
    uint32_t projectTrackCount() const { return static_cast<uint32_t>(projectTracks.size()); }
    std::optional<int64_t> addAutomationPoint(uint32_t trackIndex, const std::string& paramName,
                                              uint64_t position, float value);
    bool removeAutomationPoint(uint32_t trackIndex, const std::string& paramName,
                               uint32_t pointIndex);
    bool moveAutomationPoint(uint32_t trackIndex, const std::string& paramName,
                             uint32_t pointIndex, uint64_t newTime, float newValue);
    bool setAutomationCurve(uint32_t trackIndex, const std::string& paramName,
                            uint32_t pointIndex, const std::string& curveType, float cx, float cy);
    std::vector<std::string> getAutomationLanes(uint32_t trackIndex) const;
    std::optional<std::string> getAutomationJSON(uint32_t trackIndex,
                                                 const std::string& paramName) const;
    // Every snapshot also takes captureUndoAttachment()'s value; undo and redo hand the value of
    // the step they restore to restoreUndoAttachment. Both are set by the owner.
    void pushUndo(const std::string& description);
    std::function<std::any()> captureUndoAttachment;
    std::function<void(std::any)> restoreUndoAttachment;
    std::optional<std::string> undoAction();
    std::optional<std::string> redoAction();
    std::vector<std::string> undoHistory(uint32_t limit) const;
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    uint32_t undoDepthCount() const { return static_cast<uint32_t>(undoStack.size()); }
    uint32_t redoDepthCount() const { return static_cast<uint32_t>(redoStack.size()); }
    void clearUndoHistory();
    // Replaces the tracks (project load); the history is kept.
    void replaceProjectTracks(std::vector<ProjectTrack> tracks);
    // Makes each track's volume, pan, mute and solo heard on the graph node of its index.
    void applyProjectTrackMix();
    // Hands what the tracks hold now to arrangement playback and shapes the graph to the tracks:
    // track i is pass-through node i, the loaded file joins only while no track holds an audio
    // clip. Main thread, after every change of the tracks or clips.
    void publishArrangement();
    // The timeline frame where the last clip ends (0 without clips).
    uint64_t arrangementEnd() const;

    // Loaded audio (the buffer itself lives in loadedAudio). prepare/commit may run on a
    // background thread while the callback renders the previous source.
    float* prepareAudioBuffer(int64_t totalSamples);
    struct CommitResult {
        uint32_t sampleRate = 0;
        uint32_t channels = 0;
        double duration = 0;
    };
    std::optional<CommitResult> commitAudioBuffer(uint64_t frames, uint32_t channels, uint32_t sampleRate);
    // Installs a committed buffer as graph source 0 and into the DSP host; false without a graph.
    bool commitGraph(const float* buffer, uint64_t frames, uint32_t channels, uint32_t sampleRate);
    std::vector<float> readWaveformOverview(int maxSamples) const;
    std::vector<std::pair<float, float>> readWaveformPeaks(uint32_t nodeId, uint64_t startSample,
                                                           uint64_t endSample, int numBins) const;
    std::optional<LoadedAudio::BufferView> getLoadedAudioBuffer() const;
    void setClipPitch(uint32_t nodeId, float semitones);
    // The loaded file's frames per output frame: its pitch shift over its stretch.
    float loadedPlaybackRate() const;
    void setClipStretch(uint32_t nodeId, float rate);

    // Input recording (main thread). A start that fails never shows as recording.
    void startRecording();
    std::optional<std::string> stopRecording();
    ForthRecordEngine& forthRecordEngine();
    std::optional<std::string> currentRecordingPath() const;

    // Operations that have no engine behaviour of their own.
    std::optional<std::string> loadAudioFile(const std::string& path) { (void)path; return std::nullopt; }
    void autoRecordArm(uint32_t paramId) { (void)paramId; }
    void autoRecordDisarm(uint32_t paramId) { (void)paramId; }
    void autoRecordSetTrack(uint32_t trackIndex) { (void)trackIndex; }
    void runBenchmark() {}
    std::optional<std::string> getBenchmarkResults() const { return std::nullopt; }
    std::optional<std::string> getProjectBends() const { return std::nullopt; }
    void setProjectBends(const std::string& json) { (void)json; }
    uint32_t mpeVoiceCount() const { return 0; }
    void mpeConfigureZone(uint32_t zone, uint32_t numChannels) { (void)zone; (void)numChannels; }

    // Arrangement playback: its reader thread starts with the first clip; shared with every callback
    // state this engine starts.
    std::shared_ptr<ArrangementPlayback> arrangement;

    // Owned objects (shared with the callback state; the audio thread holds only the published
    // raw pointer).
    std::shared_ptr<AudioCallbackState> callbackState;
    std::shared_ptr<AudioGraphState> graphState;
    std::shared_ptr<ForthGraphWalkDylib> graphWalk;
    // The effects bus every callback state this engine starts runs on its mix.
    std::shared_ptr<EffectsBus> effectsBus;
    std::vector<float> scopeBuffer;
    uint32_t sampleRate;
    uint32_t bufferSize;
    std::vector<ProjectSnapshot> undoStack;
    std::vector<ProjectSnapshot> redoStack;
    std::any captureAttachment() const;
    void restoreSnapshot(ProjectSnapshot& s);

    float _tempo = 120.0f;
    bool _isMonitoring = false;
    bool _isRecording = false;
    bool _isPunchEnabled = false;
    uint64_t _punchIn = 0;
    uint64_t _punchOut = 0;
    bool _isMidiRecordArmed = false;
    bool _isAutoRecording = false;
    uint64_t _loopStart = 0;
    uint64_t _loopEnd = 0;
    std::vector<ProjectTrack> projectTracks;
    bool _isBouncing = false;
    // The offline render under way (bounce, stems).
    struct OfflineRender;
    std::shared_ptr<OfflineRender> offline_;
    void offlineStep(size_t index, std::string error);
    void abandonOfflineRender();
    void requestOfflineCancel();

    // Controller mappings the engine state routes by (the MIDI input owns the client, its event
    // queue and the mappings learned from hardware).
    std::mutex midiLock;
    std::map<uint8_t, uint32_t> ccToParamMap;
    std::optional<uint32_t> learnParamId;
    // The MIDI learn store is owned by the MIDI code; stop() flushes it through this hook, and
    // teardown calls forthMidiDestroy.
    std::function<void()> flushMidiLearnStore;
    std::function<void()> forthMidiDestroy;

    NoteOnFn onNoteOn;
    NoteOffFn onNoteOff;
    CCFn onCC;
    HeadlessStartedFn onHeadlessStarted;
    std::vector<std::string> connectedSources;
    std::function<void(const std::vector<std::string>&)> onMidiSourcesChanged;

    std::shared_ptr<RecordingController> recorder;  // created on first use
    // Written by a bounce on any thread, read by the poll.
    std::atomic<float> bounceProgress{0.0f};
    std::vector<EngineMarker> markers;

    // Loaded audio: one owner of the buffer, shared with the next engine on a rebuild. A replaced
    // buffer is freed once no render can reach it; teardown detaches the DSP host first.
    std::shared_ptr<LoadedAudio> loadedAudio = makeLoadedAudio();
    static std::shared_ptr<LoadedAudio> makeLoadedAudio();
    void releaseLoadedAudio(DSPHost* host);
    // What the graph was last shaped for (rebuildGraph leaves an unchanged graph alone).
    struct GraphShape {
        uint32_t tracks = 0;
        bool loadedFile = false;
        const float* loadedBuffer = nullptr;
        bool operator==(const GraphShape&) const = default;
    };
    std::optional<GraphShape> graphShape_;
    void rebuildGraph();
    float _clipPitchSemitones = 0.0f;
    float _clipStretchRatio = 1.0f;
    bool _formantPreservation = false;
    uint32_t _stretchQuality = 1;

};

} // namespace zv
