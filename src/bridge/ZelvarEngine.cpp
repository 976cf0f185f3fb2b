#include "bridge/ZelvarEngine.h"

#include <algorithm>
#include <cmath>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/SMEBatchProcessor.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/dsp/DSPHost.h"
#include "platform/Log.h"

namespace zv {

ZelvarEngine::ZelvarEngine(uint32_t rate, uint32_t frames)
    : arrangement(std::make_shared<ArrangementPlayback>()), scopeBuffer(4096, 0.0f), sampleRate(rate),
      bufferSize(frames) {}

ZelvarEngine::ZelvarEngine(uint32_t rate, uint32_t frames, std::optional<std::string> outputDevice,
                           std::optional<std::string> inputDevice)
    : ZelvarEngine(rate, frames) {
    (void)outputDevice;
    (void)inputDevice;
}

ZelvarEngine::ZelvarEngine(uint32_t rate, uint32_t frames, Callbacks callbacks)
    : ZelvarEngine(rate, frames) {
    setCallbacks(std::move(callbacks));
}

ZelvarEngine::~ZelvarEngine() {
    abandonOfflineRender();
    DSPHost* host = callbackState ? callbackState->dspHost.load() : nullptr;
    stop();
    if (forthMidiDestroy) forthMidiDestroy();
    releaseLoadedAudio(host);
    onNoteOn = nullptr;
    onNoteOff = nullptr;
    onCC = nullptr;
    onHeadlessStarted = nullptr;
}

void ZelvarEngine::setCallbacks(Callbacks callbacks) {
    onNoteOn = std::move(callbacks.onNoteOn);
    onNoteOff = std::move(callbacks.onNoteOff);
    onCC = std::move(callbacks.onCC);
    onHeadlessStarted = std::move(callbacks.onHeadlessStarted);
}

bool ZelvarEngine::startHeadless() {
    if (callbackState) return true;
    auto graph = std::make_shared<AudioGraphState>();
    auto walk = ForthGraphWalkDylib::create();
    if (!walk) {
        log::line("ZelvarEngine: ForthGraphWalkDylib init failed");
        graphState = graph;
        return false;
    }
    auto state = std::make_shared<AudioCallbackState>(graph, walk);
    if (effectsBus) state->attachEffectsBus(effectsBus);
    state->attachArrangement(arrangement);
    state->monitorInput = _isMonitoring;
    if (SMEBatchProcessor::smeAvailable()) {
        auto eq = std::make_shared<SMEBatchProcessor>(8, 2048);
        // The bands are designed for the engine's fixed internal rate.
        eq->configureGraphicEQ(48000.0f);
        state->smeBatchProcessor = eq;
        state->smeMasterEQEnabled = true;
        log::line("SME: 8-band master EQ active (portable SIMD kernel)");
    }
    callbackState = state;
    graphState = graph;
    graphWalk = walk;
    graphShape_.reset();
    rebuildGraph();
    applyProjectTrackMix();
    setGlobalCallbackState(state);
    if (onHeadlessStarted) onHeadlessStarted();
    return true;
}

void ZelvarEngine::stop() {
    if (flushMidiLearnStore) flushMidiLearnStore();
    if (callbackState) callbackState->stop();
    clearGlobalCallbackState();
    callbackState.reset();
    graphWalk.reset();
    // The graph stays alive while a loaded buffer may still be referenced by it; dropped here
    // like the rest (the retired callback state keeps its own reference).
    graphState.reset();
    graphShape_.reset();
}

bool ZelvarEngine::start() {
    if (callbackState) {
        callbackState->running = true;
        return true;
    }
    return startHeadless();
}

void ZelvarEngine::play() {
    if (callbackState && !_isBouncing) callbackState->play();
}

void ZelvarEngine::pause() {
    if (callbackState && !_isBouncing) callbackState->pause();
}

bool ZelvarEngine::transportStop() {
    if (_isBouncing) return false;
    if (callbackState) callbackState->stop();
    return true;
}

bool ZelvarEngine::seek(uint64_t sample) {
    if (_isBouncing) return false;
    if (callbackState) callbackState->seek(sample);
    else arrangement->seek(sample);
    return true;
}

uint64_t ZelvarEngine::position() const { return callbackState ? callbackState->position.load() : 0; }

bool ZelvarEngine::isPlaying() const { return callbackState && callbackState->running.load(); }

void ZelvarEngine::setLoopPoints(uint64_t start, uint64_t end) {
    _loopStart = start;
    _loopEnd = end;
    // The render callback wraps at the loop end on its sample; an empty or inverted range is no loop.
    arrangement->setLoop({start, end});
}

void ZelvarEngine::setMonitoring(bool on) {
    _isMonitoring = on;
    if (callbackState) callbackState->monitorInput = on;
}

void ZelvarEngine::setMasterGain(float gain) {
    if (callbackState) callbackState->masterGain = gain;
}

uint64_t ZelvarEngine::getAudioCallbackPtr() { return getHostAudioCallbackPtr(); }

bool ZelvarEngine::cancelBounce() {
    if (!_isBouncing) return false;
    // The worker stops at its next block; the render's end puts everything back.
    requestOfflineCancel();
    bounceProgress = 0.0f;
    return true;
}

void ZelvarEngine::midiRecordArm(uint32_t trackIndex) {
    (void)trackIndex;
    _isMidiRecordArmed = true;
}

void ZelvarEngine::setBendCurve(uint32_t nodeId, std::span<const float> times,
                                std::span<const float> scales) {
    if (graphState) graphState->setBendCurve(nodeId, times, scales);
}
void ZelvarEngine::setDriveCurve(uint32_t nodeId, std::span<const float> times,
                                 std::span<const float> values) {
    if (graphState) graphState->setDriveCurve(nodeId, times, values);
}
void ZelvarEngine::setSpectralCurve(uint32_t nodeId, std::span<const float> times,
                                    std::span<const float> values) {
    if (graphState) graphState->setSpectralCurve(nodeId, times, values);
}
void ZelvarEngine::setTimeWarpCurve(uint32_t nodeId, std::span<const float> times,
                                    std::span<const float> values) {
    if (graphState) graphState->setTimeWarpCurve(nodeId, times, values);
}

std::span<const float> ZelvarEngine::readScope() {
    if (!callbackState) return {};
    AudioCallbackState& s = *callbackState;
    const int32_t wi = s.scopeWriteIndex.load(std::memory_order_acquire);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const float* src = wi == 1 ? s.scopeBufferA : s.scopeBufferB;
    const int64_t frames = (wi == 1 ? s.scopeFrameCountA : s.scopeFrameCountB).load();
    const size_t n = static_cast<size_t>(
        std::clamp<int64_t>(2 * frames, 0, std::min<int64_t>(int64_t(scopeBuffer.size()), 4096)));
    for (size_t i = 0; i < n; ++i) scopeBuffer[i] = rt::load(src, int64_t(i));
    return {scopeBuffer.data(), n};
}

// Mixer controls reach the graph's node entries; the track record, where one exists at that
// index, keeps the same values for the project file.
bool ZelvarEngine::setTrackGain(uint32_t nodeId, float gain) {
    if (nodeId < projectTracks.size() && std::isfinite(gain)) projectTracks[nodeId].volume = gain;
    return graphState && graphState->setNodeGain(nodeId, gain);
}

bool ZelvarEngine::setTrackPan(uint32_t nodeId, float pan) {
    if (nodeId < projectTracks.size() && std::isfinite(pan)) projectTracks[nodeId].pan = pan;
    return graphState && graphState->setNodePan(nodeId, pan);
}

bool ZelvarEngine::setTrackBypass(uint32_t nodeId, bool bypass) {
    return graphState && graphState->setNodeBypass(nodeId, bypass);
}

bool ZelvarEngine::setTrackMute(uint32_t nodeId, bool muted) {
    if (nodeId < projectTracks.size()) projectTracks[nodeId].muted = muted;
    return graphState && graphState->setNodeMute(nodeId, muted);
}

bool ZelvarEngine::setTrackSolo(uint32_t nodeId, bool soloed) {
    if (nodeId < projectTracks.size()) projectTracks[nodeId].soloed = soloed;
    return graphState && graphState->setNodeSolo(nodeId, soloed);
}

bool ZelvarEngine::setSendLevel(uint32_t nodeId, uint32_t bus, float level) {
    return graphState && graphState->setNodeSend(nodeId, bus, level);
}

} // namespace zv
