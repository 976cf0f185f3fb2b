#pragma once
// The file side of print to track: names and writes the capture as a 32-bit float stereo WAV at
// 48000 Hz in ~/DAW/prints, on a background thread from a private copy, then hands the path back
// on the main queue so the engine state can open it. EngineState's start/stop/progress wrap these.
#include "bridge/files/PrintCapture.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace zv {

struct PrintToTrack {
    static std::string printsFolder();
    // "Print_<instrument>_yyyy-MM-dd_HHmmss.wav"
    static std::string fileName(const std::string& instrument, const std::tm& localTime);
    // The name in folder, with "_2", "_3"… when a print of the same second is already there.
    static std::string uniquePath(const std::string& folder, const std::string& name);

    // Canonical 44-byte float header then the samples; false when the file cannot be written.
    // Written to a temporary file and renamed, so a failure leaves no half file.
    static bool writeCaptureToWAV(const std::string& path, const float* buffer, int64_t sampleCount,
                                  uint32_t sampleRate, uint16_t channels);

    // Arms the capture; prints "[PrintToTrack] Capture started". False without a capture.
    static bool start(PrintCapture* capture);
    // Progress step: the filled fraction, and whether the capture filled up and should stop.
    struct Progress {
        float fraction = 0;
        bool filled = false;
    };
    static Progress progress(const PrintCapture& capture);
    // Disarms; when anything was captured, copies it and writes the file in the background, then
    // calls written(path) on the main queue (absent path when the write failed). False when
    // nothing was captured ("[PrintToTrack] No samples captured").
    static bool stop(PrintCapture& capture, const std::string& instrument,
                     std::function<void(std::optional<std::string>)> written);
};

} // namespace zv
