#pragma once
// The real-time state the render callback reads and writes on the audio thread, and its lock-free
// hand-over: the main thread publishes a state by storing its address between two full fences;
// a withdrawn state is freed only once the callback generation has advanced by two.
//
// Fields that cross threads are std::atomic (plain assignment and reads still work; the audio
// thread uses relaxed access). Blocks are allocated zero-filled at construction and owned here;
// their elements are read and written with relaxed atomic_ref access (see rt::load/rt::store).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "bridge/MasterOutputTap.h"

namespace zv {

class AudioGraphState;
class ForthGraphWalkDylib;
class DSPHost;
class SMEBatchProcessor;
class EffectsBus;
class ArrangementPlayback;

template <class T>
using RT = std::atomic<T>;

namespace rt {
template <class T>
inline T ld(const std::atomic<T>& a) { return a.load(std::memory_order_relaxed); }
template <class T, class U>
inline void st(std::atomic<T>& a, U v) { a.store(static_cast<T>(v), std::memory_order_relaxed); }
// Element access for blocks shared between the threads.
template <class T>
inline T load(const T* block, int64_t i) {
    return std::atomic_ref<T>(const_cast<T&>(block[i])).load(std::memory_order_relaxed);
}
template <class T, class U>
inline void store(T* block, int64_t i, U v) {
    std::atomic_ref<T>(block[i]).store(static_cast<T>(v), std::memory_order_relaxed);
}
} // namespace rt

// Which instrument path the callback renders.
enum class AudioPath { factory = 0, waveform = 1, none = 2 };
const char* audioPathName(AudioPath p);

// One of the sixteen instrument slots.
class VCPUInstrumentState {
public:
    explicit VCPUInstrumentState(int64_t slot);
    ~VCPUInstrumentState();
    VCPUInstrumentState(const VCPUInstrumentState&) = delete;
    VCPUInstrumentState& operator=(const VCPUInstrumentState&) = delete;
    void resetInstrument();

    int64_t codeSlot;
    float* params = nullptr;     // 512 floats
    uint8_t* dregState = nullptr; // 256 bytes
    float* scratch = nullptr;    // 2048 floats
    RT<float> gain{1.0f};
    RT<float> pan{0.0f};
    RT<int64_t> instrument{-1};  // EngineState's ForthInstrument position; -1 = none
    RT<bool> active{false};
    RT<int64_t> fadeInRemaining{0};
    RT<float> peak{0.0f};
    RT<bool> muted{false};
    RT<bool> solo{false};
    RT<float> sendA{0.0f};
    RT<float> sendB{0.0f};
    RT<bool> universalMode{false};
    RT<bool> pollingMode{false};
    RT<bool> pollingParamsDirty{true};
    RT<int64_t> deactivatedAtGeneration{0};
};

class AudioCallbackState : public std::enable_shared_from_this<AudioCallbackState> {
public:
    static constexpr int64_t kScopeFloats = 4096;
    static constexpr int64_t kSendFloats = 2048;
    static constexpr int64_t kPrintCaptureFloats = 5'760'000;
    static constexpr int64_t kArpSteps = 128;
    static constexpr int kMaxRamps = 32;

    AudioCallbackState(std::shared_ptr<AudioGraphState> graphState,
                       std::shared_ptr<ForthGraphWalkDylib> graphWalk);
    ~AudioCallbackState();
    AudioCallbackState(const AudioCallbackState&) = delete;
    AudioCallbackState& operator=(const AudioCallbackState&) = delete;

    void play() { running = true; }
    void pause() { running = false; }
    // Stop and seek move the playhead at once for every reader; the render callback takes them
    // at its next block (the arrangement's streams follow).
    void stop();
    void seek(uint64_t sample);
    void advancePosition(uint64_t frames) { position.fetch_add(frames, std::memory_order_relaxed); }

    struct AutomationRamp {
        int64_t paramIndex;
        float startVal;
        float endVal;
    };
    // Main thread: keeps the first 32.
    void setAutomationRamps(std::span<const AutomationRamp> ramps);
    // Audio thread.
    int64_t getAutomationRampCount() const;
    std::tuple<float, float, float> getAutomationRamp(int64_t i) const;

    // Attaches the DSP host whose buffers the callback writes (not owned: the engine state keeps
    // it for its whole life).
    void attachDSPHost(DSPHost* host) { dspHost.store(host); }
    // Attaches the effects bus the callback runs on the mix (kept alive with this state).
    void attachEffectsBus(std::shared_ptr<EffectsBus> bus)
    {
        effectsBus.store(bus.get(), std::memory_order_release);
        effectsBusOwner = std::move(bus);
    }

    // Graph, transport and meters
    std::shared_ptr<AudioGraphState> graphState;
    std::shared_ptr<ForthGraphWalkDylib> graphWalk;
    RT<uint64_t> position{0};
    RT<bool> running{false};
    RT<float> peakL{0}, peakR{0}, rmsL{0}, rmsR{0};
    float* scopeBufferA = nullptr;
    float* scopeBufferB = nullptr;
    int64_t scopeBufferCapacity = kScopeFloats;
    RT<int32_t> scopeWriteIndex{0};
    RT<int64_t> scopeFrameCountA{0}, scopeFrameCountB{0};
    // Every frame played, in order, for the measurements that must not miss any (loudness).
    MasterOutputTap masterTap;
    RT<uint64_t> lastCallbackDurationNs{0};
    RT<DSPHost*> dspHost{nullptr};
    RT<EffectsBus*> effectsBus{nullptr};
    std::shared_ptr<EffectsBus> effectsBusOwner; // main thread only
    // Attaches the arrangement the callback plays into the graph's track nodes (kept alive with
    // this state).
    void attachArrangement(std::shared_ptr<ArrangementPlayback> playback)
    {
        arrangement.store(playback.get(), std::memory_order_release);
        arrangementOwner = std::move(playback);
    }
    RT<ArrangementPlayback*> arrangement{nullptr};
    std::shared_ptr<ArrangementPlayback> arrangementOwner; // main thread only
    // While set, the instrument path is not rendered (a stem of an audio track).
    RT<bool> instrumentSilenced{false};

    // Automation and factory path
    float* automationRampBuffer = nullptr; // 96 floats
    RT<int64_t> automationRampCount{0};
    RT<uint32_t> automationTrackIndex{0};
    RT<AudioPath> activeAudioPath{AudioPath::none};
    RT<int64_t> nanReportCount{0};
    RT<bool> factoryActive{false};
    float* factoryMonoScratch = nullptr; // 2048
    uint8_t* factoryDregState = nullptr; // 256 bytes
    RT<int64_t> factoryDrainCount{0};

    // Poly-synth modulation
    RT<bool> psModActive{false};
    RT<float> psLFOPhase{0}, psLFOInc{0}, psLFODepth{0};
    RT<int64_t> psLFOShape{0};
    RT<float> psLFOSHValue{0}, psLFOSHPrev{0};
    RT<float> psFilterEnvLevel{0};
    RT<int64_t> psFilterEnvStage{0};
    RT<float> psFilterEnvAtkRate{0.001f}, psFilterEnvDcyRate{0.0005f};
    RT<float> psFilterEnvSustain{0.7f};
    RT<float> psFilterEnvRelRate{0.0003f};
    RT<float> psFilterEnvAmount{0};
    RT<float> psBaseCutoff{5000};
    RT<float> psResonanceQ{0.707f};
    RT<int64_t> psFilterType{0};
    RT<float> psKeyTrackAmount{0};
    RT<uint8_t> psKeyTrackNote{60};
    RT<float> psVelToFilter{0};
    RT<float> psLastVelocity{1};
    RT<float> psGlideCoeff{0};
    std::array<RT<float>, 4> psGlideTargetFreq{}, psGlideCurrentFreq{};
    RT<bool> psGlideActive{false};
    RT<bool> psGlideIsSine{false};
    RT<float> psMod2Depth{0};
    RT<bool> psMod2Osc1PW{false}, psMod2Osc2PW{false}, psMod2Volume{false};
    RT<float> psMod2BaseOsc1PW{0.5f}, psMod2BaseOsc2PW{0.5f};
    RT<float> psMod2BaseGain{0.25f};
    std::array<RT<int64_t>, 8> modMatrixSource{}, modMatrixDest{};
    std::array<RT<float>, 8> modMatrixAmount{};
    RT<float> modMatrixLastVelocity{0};
    RT<uint8_t> modMatrixLastNote{60};
    RT<uint32_t> psEnvRngSeed{0xCAFEBABEu};
    RT<int64_t> psFilterEnvMode{0};
    RT<float> psFilterEnvRandomTarget{1};
    RT<float> psFilterEnvSHValue{0};
    RT<float> psFilterEnvChaosLevel{0.5f};
    RT<bool> psFilterEnvPrevGate{false};
    RT<float> psSmoothCutoff{0};
    RT<bool> psSmoothCutoffInit{false};

    // Wave players
    float* bulletWaveform = nullptr; // 4096
    RT<int64_t> bulletWaveformLength{0};
    RT<int64_t> bulletBufferCap{8};
    RT<int64_t> bulletBuffersSent{0};
    RT<bool> bulletPlaying{false};
    RT<int64_t> bulletPosition{0};
    float* vuzuvedaWaveform = nullptr; // 4096
    RT<int64_t> vuzuvedaWaveformLength{0};
    RT<bool> vuzuvedaPlaying{false};
    RT<int64_t> vuzuvedaPosition{0};
    RT<double> vuzuvedaPhase{0};
    RT<double> vuzuvedaPhaseIncrement{1};
    RT<float> vuzuvedaVelocity{1};
    RT<int64_t> vuzuvedaPolyMode{0};
    double* vuzuvedaVoicePhases = nullptr; // 4
    double* vuzuvedaVoiceIncs = nullptr;   // 4
    float* vuzuvedaVoiceVels = nullptr;    // 4
    int32_t* vuzuvedaVoiceGates = nullptr; // 4
    RT<float> vuzuvedaUnisonDetune{10};
    float* vuzuvedaDriftPhases = nullptr;  // 4: 0, 0.25, 0.5, 0.75
    RT<float> vuzuvedaDriftAmount{0};
    float* vuzuvedaFormantState = nullptr; // 12
    RT<bool> vuzuvedaFormantEnabled{false};
    float* vuzuvedaFormantCoeffs = nullptr; // 15
    // The wave-bend hand-off. The writer stores the samples, then a full fence, then the length;
    // the reader loads the length, then an acquire fence, so every sample below the length it
    // sees is one already written. Non-finite samples are stored as 0.
    void publishVuzuvedaWaveform(const float* samples, int64_t count);
    int64_t vuzuvedaReadableLength() const;

    // Print capture, choir and diagnostics
    float* printCaptureBuffer = nullptr; // 5,760,000
    RT<int64_t> printCaptureWritePos{0};
    RT<bool> printCaptureActive{false};
    // The playhead where the capture's first frame was rendered.
    RT<uint64_t> printCaptureStartPosition{0};
    RT<bool> choirActive{false};
    uint8_t* choirDregState = nullptr; // 256 bytes
    float* choirMonoScratch = nullptr; // 2048
    std::array<RT<uint32_t>, 4> choirVoiceOnsetAge{};
    std::array<RT<float>, 4> choirVoiceTargetVel{};
    RT<float> choirMicroPitchJitter{0}, choirMicroFormantShimmer{0}, choirMicroAmplitudeWobble{0};
    float vmOctaves[4][8] = {};
    uint32_t vmCounter = 0;
    float formantShimmerState[20] = {};
    float ampWobbleState[4] = {};
    RT<uint32_t> microVariationRNG{0xDEADBEEFu};
    RT<int64_t> diagCallbackCount{0};
    RT<bool> diagVcpuHostPresent{false};
    RT<int64_t> diagActiveSlots{0}, diagProcessOK{0}, diagProcessFail{0};
    RT<float> diagPeakOutput{0};

    // Sends, master section and MIDI expression
    float* sendBufferA = nullptr; // 2048
    float* sendBufferB = nullptr;
    float* sendScratchA = nullptr;
    float* sendScratchB = nullptr;
    RT<float> sendReturnA{0.5f}, sendReturnB{0.3f};
    int64_t sendBufferCapacity = kSendFloats;
    std::shared_ptr<SMEBatchProcessor> smeBatchProcessor;
    RT<bool> smeMasterEQEnabled{false};
    RT<float> masterGain{0.35f};
    RT<float> midiExpression{1.0f};
    // The audio input: mixed into the output while monitorInput is on; its peak over the last
    // buffer is measured either way.
    RT<bool> monitorInput{false};
    RT<float> inputPeak{0.0f};

    // Arpeggiator step sequencer
    RT<int64_t> arpTargetMode{0};
    RT<float> arpVintagePolyOsc1Coarse{1}, arpVintagePolyOsc2Coarse{1};
    RT<float> arpVintagePolyMasterTune{1}, arpVintagePolyDetuneMult{1};
    RT<int64_t> arpVintagePolyTranspose{0};
    RT<bool> arpStepActive{false};
    RT<int64_t> arpStepElapsedSamples{0};
    RT<int64_t> arpStepIndex{0};
    RT<int64_t> arpStepNoteCount{0};
    float* arpStepNoteFreqs = nullptr;           // 128 x 440
    float* arpStepNoteFreqsInputOrder = nullptr; // 128 x 440
    RT<int64_t> arpStepDirection{0};
    RT<bool> arpStepUpdownGoingUp{true};
    RT<float> arpStepGateLength{0.8f};
    RT<float> arpStepSwing{0}, arpStepChaos{0}, arpStepDrift{0};
    RT<int64_t> arpStepDriftOffset{0};
    RT<int64_t> arpStepSamplesPerStep{12000};
    RT<bool> arpStepGateOpen{false};
    RT<float> arpStepVelocity{0.8f};
    RT<float> arpStepDetune{0};
    RT<float> arpBaseGain{0.35f};
    RT<float> arpVelocitySensitivity{0.8f};
    RT<float> arpCurrentVelGain{0.35f};
    RT<uint32_t> arpStepRngSeed{0xDEADBEEFu};
    int8_t* arpSequenceBuffer = nullptr; // 128
    RT<int64_t> arpSequenceLength{0};
    RT<bool> arpSequenceMode{false};
    bool* arpEuclideanMask = nullptr;    // 128 x true
    RT<bool> arpEuclideanEnabled{false};
    // Steps of the rhythm in the mask; the rhythm repeats after this many steps.
    RT<int64_t> arpEuclideanLength{128};
    // Steps since the clock started: the swing's on- and off-beats and the rhythm's position.
    RT<int64_t> arpStepTick{0};
    float* arpStepVelocities = nullptr;  // 128 x 0.8
    bool* arpStepEnabled = nullptr;      // 128 x true
    bool* arpStepTies = nullptr;         // 128 x false
    float* arpStepGates = nullptr;       // 128 x 0
    int8_t* arpStepTranspose = nullptr;  // 128 x 0
    int8_t* arpStepShapes = nullptr;     // 128 x -1
    RT<uint32_t> arpCurrentOscOffset{0};
    // A shape (0...3) the main thread asks stage 0 to take at the next buffer; -1 for none.
    RT<int64_t> arpPendingShape{-1};
    uint8_t* arpStepProbabilities = nullptr; // 128 x 100
    uint8_t* arpStepRatchets = nullptr;      // 128 x 1
    RT<int64_t> arpRatchetRemaining{0}, arpRatchetInterval{0}, arpRatchetElapsed{0};
    RT<bool> arpMPEEnabled{false};
    RT<float> arpMPEPressure{0}, arpMPESlide{0}, arpMPEPitchBend{0};
    RT<bool> arpModActive{false};
    RT<float> arpModLFOPhase{0}, arpModLFOInc{0}, arpModLFODepth{0};
    RT<float> arpModFilterAmount{0}, arpModAmpAmount{0};
    RT<float> arpModBaseCutoff{2000};
    RT<float> arpModResonanceQ{0.707f};
    RT<int64_t> arpModLFOShape{0};
    RT<float> arpModLFOSHValue{0}, arpModLFOSHPrev{0};
    RT<float> arpFilterEnvPhase{0};
    RT<float> arpFilterEnvDecay{0.7f};
    RT<float> arpFilterEnvDepth{0};
    RT<float> arpAccentAmount{0}, arpAccentPhase{0};
    RT<float> arpAccentDecay{0.85f};
    RT<float> arpAccentThreshold{0.7f};
    RT<float> arpGlideRate{0};
    RT<float> arpGlideTargetFreq{440}, arpGlideCurrentFreq{440};
    RT<bool> arpGlideActive{false};
    RT<float> arpVelToFilterEnv{0};

    // Vintage-poly step sequencer, drift and instrument slots
    RT<bool> vintagePolySeqActive{false};
    RT<int64_t> vintagePolySeqStepIndex{0};
    RT<int64_t> vintagePolySeqElapsedSamples{0};
    RT<bool> vintagePolySeqGateOpen{false};
    bool* vintagePolySeqSteps = nullptr; // 64 x false
    RT<int64_t> vintagePolySeqLength{16};
    RT<int64_t> vintagePolySeqSamplesPerStep{12000};
    RT<int64_t> vintagePolyVintageMode{0};
    std::array<RT<float>, 4> vintagePolyVintageDrift{};
    RT<bool> arpSyncToTempo{false};
    std::vector<std::unique_ptr<VCPUInstrumentState>> vcpuInstrumentStates;

    // Base values that modulation scales, kept apart from the modulated parameter so that the
    // modulation never compounds from buffer to buffer. A parameter whose current value differs
    // from the value the modulation last wrote has been rewritten by the main thread: that value
    // becomes the new base. Audio thread only.
    struct ModBase {
        float base = 0.0f;
        float written = 0.0f;
        bool valid = false;
    };
    ModBase modBaseOscPitch[8];       // factory 16..19, 32..35
    ModBase modBaseChoirPitch[4];     // extended 50 + 4v
    ModBase modBaseChoirLevel[4];     // extended 52 + 4v
    ModBase modBaseChoirFormant[20];  // extended 445 + 25v + 5k
    ModBase modBaseLaneVelocity[4];   // factory 120..123 (the vintage poly's loudness modes)
    // The vintage poly's loudness-envelope modes that its envelope stage leaves plain, shaped per
    // lane every buffer (vintagePolyLoudnessModes). Audio thread only, apart from the switch.
    RT<bool> vintagePolyLoudnessModesOn{false};
    struct LaneShape {
        bool open = false;     // the lane's gate in the last buffer
        uint32_t notes = 0;    // notes started on the lane
        int64_t age = 0;       // samples since the lane's note started
        float draw = 1.0f;     // the note's random loudness (RANDOM), the held step (S&H)
        float walk = 1.0f;     // CHAOS
        float gain = 1.0f;     // the last gain, kept through the release
        bool overHeld = false; // started while another lane was held (LEGATO)
    };
    LaneShape laneShape[4];
    int64_t duckAge = INT64_MAX / 4; // samples since the last note started anywhere (DUCK)
    float modMatrixLFOIncFactor = 1.0f; // LFO-rate destination, applied to the next buffer's advance
    // Generator of the sample-and-hold LFO shapes (a private one: the audio thread must not
    // reach the C library's locked generator).
    RT<uint32_t> lfoSHRngSeed{0x9E3779B9u};

private:
    std::vector<void*> blocks_;
    std::vector<std::pair<void*, size_t>> mapped_;
    template <class T>
    T* block(int64_t count);
};

// ---- hand-over (process-wide) ----------------------------------------------------------------

// Callbacks entered, with or without a state; the stall watchdog reads it.
extern std::atomic<uint64_t> audioCallbackHeartbeat;
uint64_t readAudioCallbackHeartbeat();

void setGlobalCallbackState(const std::shared_ptr<AudioCallbackState>& state);
AudioCallbackState* loadGlobalCallbackState();
void clearGlobalCallbackState();
void releaseRetiredStateIfSafe();
int64_t readCallbackGeneration();
void incrementCallbackGeneration();
// After a withdrawal: returns once no callback begun before the call can still be running (one
// further callback entered or completed, or no callback being made at all), or false after the
// time-out. Lets the main thread free memory a withdrawn state referred to.
bool waitForCallbacksToPass(int timeoutMs = 500);
// True while a withdrawn state is still kept (tests and diagnostics).
bool hasRetiredCallbackState();

} // namespace zv
