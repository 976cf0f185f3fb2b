// Print to track: the render callback fills the callback state's capture; the engine state arms
// and disarms it, and writes and opens the file once the user (or a full capture) stops it.
#include <QFileInfo>
#include <QPointer>
#include <atomic>

#include "bridge/ZelvarEngine.h"
#include "bridge/AudioCallbackState.h"
#include "bridge/files/PrintToTrack.h"
#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

void EngineState::startPrintToTrack()
{
    const auto& e = engine.get();
    AudioCallbackState* cs = e ? e->callbackState.get() : nullptr;
    if (!cs || !cs->printCaptureBuffer) {
        log::line("[PrintToTrack] No callback state — audio engine not running");
        return;
    }
    cs->printCaptureWritePos.store(0);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cs->printCaptureActive.store(true);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    isPrintingToTrack = true;
    printToTrackElapsed = 0.0;
    printToTrackProgress = 0.0f;
    printToTrackStartTime = QDateTime::currentDateTimeUtc();
    log::line("[PrintToTrack] Capture started");
}

void EngineState::stopPrintToTrack()
{
    const auto& e = engine.get();
    AudioCallbackState* cs = e ? e->callbackState.get() : nullptr;
    if (!cs) return;
    cs->printCaptureActive.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const int64_t n = std::clamp<int64_t>(cs->printCaptureWritePos.load(std::memory_order_acquire), 0,
                                          AudioCallbackState::kPrintCaptureFloats);
    const std::string instrument = printInstrumentName();
    const uint64_t at = cs->printCaptureStartPosition.load();
    const int64_t frames = n / 2;
    isPrintingToTrack = false;
    QPointer<EngineState> self(this);
    // Copies the capture now, so a new print may start at once.
    PrintToTrack::stop(cs->printCaptureBuffer, n, instrument, [self, at, frames, instrument](std::optional<std::string> path) {
        if (!self || !path) return;
        const std::string name = QFileInfo(QString::fromStdString(*path)).fileName().toStdString();
        if (!self->placePrint(*path, "Print " + instrument, at, uint64_t(frames))) {
            log::line("[PrintToTrack] Failed to place on the timeline: " + name);
            return;
        }
        log::line("[PrintToTrack] Loaded onto timeline: " + name);
    });
}

std::string EngineState::printInstrumentName() const
{
    if (instrumentMode.kind == InstrumentMode::Case::synth) return "RiroDurev";
    if (forthInstrument == ForthInstrument::none) return "Instrument";
    if (forthInstrument == ForthInstrument::sculptor) return "Sculptor";
    return instrumentShortName(forthInstrument);
}

bool EngineState::writeCaptureToWAV(const std::string& path, const float* buffer, int64_t sampleCount,
                                    uint32_t sampleRate, uint16_t channels)
{
    return PrintToTrack::writeCaptureToWAV(path, buffer, sampleCount, sampleRate, channels);
}

} // namespace zv
