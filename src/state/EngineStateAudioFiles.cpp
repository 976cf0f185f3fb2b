// Audio files in the engine state: loading a file as the engine's source, bounce cancel, input
// recording and the metronome flag.
#include <QCoreApplication>
#include <QPointer>
#include <chrono>
#include <future>

#include "bridge/ZelvarEngine.h"
#include "bridge/files/AudioFileLoader.h"
#include "bridge/files/ForthDecodeEngine.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "state/AudioFileScanner.h"
#include "state/EngineState.h"

namespace zv {

namespace {

// The graph and the engine's members belong to the main thread, so a load finished in the
// background installs its buffer there and waits for it.
bool installOnMain(const std::weak_ptr<ZelvarEngine>& weak, const float* buffer, uint64_t frames,
                   uint32_t channels, uint32_t rate)
{
    auto install = [weak, buffer, frames, channels, rate] {
        const auto eng = weak.lock();
        // A late run after a newer load replaced the buffer must not install the old one.
        const auto view = eng ? eng->getLoadedAudioBuffer() : std::nullopt;
        return view && view->pointer == buffer && eng->commitGraph(buffer, frames, channels, rate);
    };
    if (isMainThread()) return install();
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> result = done->get_future();
    if (!onMain([done, install] { done->set_value(install()); })) return install();
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // No event loop left to run it (the application is closing): the load ends unfinished.
        if (!QCoreApplication::instance() || QCoreApplication::closingDown()) return false;
    }
    return result.get();
}

} // namespace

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
                return installOnMain(weak, b, f, c, r);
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
    listener.addRecent = [self](const std::string& path) {
        if (!self) return;
        if (const std::shared_ptr<AudioFileScanner>& scanner = self->audioFileScanner.get()) scanner->addRecent(path);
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
        if (!e->isRecording()) e->setMonitoring(inputMonitoring.get());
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
    // Monitoring goes back to what the mixer's input switch says.
    if (e) e->setMonitoring(inputMonitoring.get());
    isRecording = false;
}

void EngineState::toggleMetronome() { metronomeEnabled = !metronomeEnabled.get(); }

} // namespace zv
