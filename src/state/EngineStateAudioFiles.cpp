// Audio files in the engine state: loading a file as the engine's source, bounce cancel, input
// recording and the metronome flag.
#include <QPointer>

#include "bridge/files/AudioFileLoader.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "state/EngineState.h"

namespace zv {

void EngineState::loadAudioFile(const std::string& path, std::function<void(bool)> completion)
{
    QPointer<EngineState> self(this);
    std::shared_ptr<ZelvarEngine> e = engine.get();
    if (!e || !e->loadedAudio) {
        // Nothing to load into: the load ends as a failed one.
        isLoadingFile = true;
        onMain([self, completion] {
            if (!self) return;
            self->isLoadingFile = false;
            if (completion) completion(false);
        });
        return;
    }
    (void)forthDecodeEngine();
    if (!audioFileLoader_ || audioFileLoaderEngine_.lock() != e) {
        std::weak_ptr<ZelvarEngine> weak = e;
        audioFileLoader_ = std::make_shared<AudioFileLoader>(
            forthDecodeEngine_, e->loadedAudio,
            [weak](const float* b, uint64_t f, uint32_t c, uint32_t r) {
                const auto eng = weak.lock();
                return eng && eng->commitGraph(b, f, c, r);
            },
            AudioFileLoader::DirectLoader{}, e->sampleRate);
        audioFileLoaderEngine_ = e;
    }
    AudioFileLoadListener listener;
    listener.setLoading = [self](bool loading) {
        if (self) self->isLoadingFile = loading;
    };
    listener.publish = [self](const LoadedFileInfo& info) {
        if (!self) return;
        self->loadedFileName = info.fileName;
        self->loadedSampleRate = info.sampleRate;
        self->loadedChannels = info.channels;
        self->loadedDuration = info.duration;
        self->waveformOverview = info.overview;
        self->waveformPeakCaches.clear();
    };
    audioFileLoader_->loadAudioFile(path, std::move(listener), [self, completion](bool ok) {
        if (self && completion) completion(ok);
    });
}

bool EngineState::cancelBounce()
{
    const auto& e = engine.get();
    const bool wasBouncing = e && e->cancelBounce();
    isBouncing = false;
    bounceProgressValue = 0.0f;
    return wasBouncing;
}

void EngineState::setRecording(bool on)
{
    const std::shared_ptr<ZelvarEngine> e = engine.get();
    const auto console = forthConsoleLog.get();
    if (on) {
        if (!e) return;
        e->setMonitoring(true);
        e->startRecording();
        // A start that failed is not shown as recording.
        isRecording = e->isRecording();
        if (!e->isRecording()) e->setMonitoring(false);
        if (console) console(e->isRecording() ? "[Recording] Started" : "[Recording] Failed to start");
        return;
    }
    const std::optional<std::string> path = e ? e->stopRecording() : std::nullopt;
    if (path) {
        if (console) console("[Recording] Saved: " + *path);
        loadAudioFile(*path);
    } else if (console) {
        console("[Recording] Stopped — nothing captured");
    }
    if (e) e->setMonitoring(false);
    isRecording = false;
}

void EngineState::toggleMetronome() { metronomeEnabled = !metronomeEnabled.get(); }

} // namespace zv
