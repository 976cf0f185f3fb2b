// The engine model's audio files: the loaded buffer as the graph source, waveform reads, bounce
// and input recording. The work itself lives in bridge/files; this is the engine's side of it.
#include "bridge/ZelvarEngine.h"

#include <cmath>
#include <sstream>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/dsp/DSPHost.h"
#include "platform/Log.h"

namespace zv {

std::shared_ptr<LoadedAudio> ZelvarEngine::makeLoadedAudio() {
    // The render generation is process-wide, so a buffer handed to the next engine on a rebuild
    // keeps retiring safely.
    return std::make_shared<LoadedAudio>(
        [] { return std::optional<uint64_t>(uint64_t(readCallbackGeneration())); });
}

void ZelvarEngine::releaseLoadedAudio(DSPHost* host) {
    if (!loadedAudio) return;
    const auto view = loadedAudio->getLoadedAudioBuffer();
    // The DSP host outlives the engine: it must stop reading the buffer first. The graph went
    // with the withdrawn state; once the callback in flight has returned, nothing reads it.
    if (view && host != nullptr && host->sourcePtr == view->pointer) host->loadSource(nullptr, 0, 0);
    if (view && !waitForCallbacksToPass()) {
        // A stalled render thread may still hold it; leaking beats a use after free.
        new std::shared_ptr<LoadedAudio>(loadedAudio);
    }
    loadedAudio.reset();
}

float* ZelvarEngine::prepareAudioBuffer(int64_t totalSamples) {
    return loadedAudio ? loadedAudio->prepareAudioBuffer(totalSamples) : nullptr;
}

std::optional<ZelvarEngine::CommitResult> ZelvarEngine::commitAudioBuffer(uint64_t frames, uint32_t channels,
                                                                         uint32_t sampleRate) {
    if (!loadedAudio) return std::nullopt;
    const auto done = loadedAudio->commitAudioBuffer(
        frames, channels, sampleRate,
        [this](const float* b, uint64_t f, uint32_t c, uint32_t r) { return commitGraph(b, f, c, r); });
    // Without a graph the buffer and counts are stored, but the load did not reach the graph.
    if (!done || !done->graphInstalled) return std::nullopt;
    return CommitResult{done->sampleRate, done->channels, done->duration};
}

bool ZelvarEngine::commitGraph(const float* buffer, uint64_t frames, uint32_t channels, uint32_t rate) {
    if (!callbackState) (void)startHeadless();
    if (!graphState) {
        log::line("[ZelvarEngine] commitGraph: no graphState (startHeadless failed?)");
        return false;
    }
    AudioGraphState& g = *graphState;
    graphShape_.reset();
    rebuildGraph();
    if (callbackState) {
        if (DSPHost* host = callbackState->dspHost.load()) {
            host->loadSource(buffer, frames, channels);
            host->setPosition(0, 0.0f);
        }
    }
    std::ostringstream line;
    line << "[ZelvarEngine] Loaded " << frames << " frames, " << rate << "Hz " << channels
         << "ch → graph populated=" << (g.populated.load() ? "true" : "false")
         << " callbackState=" << (callbackState ? "true" : "false");
    log::line(line.str());
    return true;
}

std::vector<float> ZelvarEngine::readWaveformOverview(int maxSamples) const {
    return loadedAudio ? loadedAudio->readWaveformOverview(maxSamples) : std::vector<float>{};
}

std::vector<std::pair<float, float>> ZelvarEngine::readWaveformPeaks(uint32_t nodeId, uint64_t startSample,
                                                                     uint64_t endSample, int numBins) const {
    (void)nodeId;  // one source
    if (!loadedAudio) return {};
    return loadedAudio->readWaveformPeaks(startSample, endSample, numBins);
}

std::optional<LoadedAudio::BufferView> ZelvarEngine::getLoadedAudioBuffer() const {
    return loadedAudio ? loadedAudio->getLoadedAudioBuffer() : std::nullopt;
}

float ZelvarEngine::loadedPlaybackRate() const {
    const float stretch = _clipStretchRatio > 0.0f ? _clipStretchRatio : 1.0f;
    return float(std::exp2(double(_clipPitchSemitones) / 12.0) / double(stretch));
}

namespace {
void applyPlaybackRate(ZelvarEngine& e) {
    if (!e.graphState) return;
    const float rate = e.loadedPlaybackRate();
    e.graphState->setSourcePlaybackRate(AudioGraphState::kLoadedFileNode, rate);
    std::ostringstream line;
    line << "[Elastic] Playback rate: " << rate << " (pitch=" << e._clipPitchSemitones
         << "st, stretch=" << e._clipStretchRatio << "x)";
    log::line(line.str());
}
} // namespace

void ZelvarEngine::setClipPitch(uint32_t nodeId, float semitones) {
    (void)nodeId;
    _clipPitchSemitones = semitones;
    applyPlaybackRate(*this);
}

void ZelvarEngine::setClipStretch(uint32_t nodeId, float rate) {
    (void)nodeId;
    _clipStretchRatio = rate;
    applyPlaybackRate(*this);
}

ForthRecordEngine& ZelvarEngine::forthRecordEngine() {
    if (!recorder) recorder = std::make_shared<RecordingController>(sampleRate);
    return recorder->forthRecordEngine();
}

void ZelvarEngine::startRecording() {
    if (!recorder) recorder = std::make_shared<RecordingController>(sampleRate);
    recorder->startRecording();
    _isRecording = recorder->isRecording();
}

std::optional<std::string> ZelvarEngine::stopRecording() {
    _isRecording = false;
    if (!recorder) return std::nullopt;
    return recorder->stopRecording();
}

std::optional<std::string> ZelvarEngine::currentRecordingPath() const {
    return recorder ? recorder->currentRecordingPath() : std::nullopt;
}

} // namespace zv
