#pragma once
// The file side of print to track: names and writes the capture as a 32-bit float stereo WAV at
// 48000 Hz in ~/DAW/prints, on a background thread from a private copy, then hands the path back
// on the main queue so the engine state can open it. The capture itself is the callback state's.
#include <cstdint>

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

    // Copies the first `count` captured floats of a disarmed capture and writes them in the
    // background, then calls written(path) on the main queue (absent path when the write failed).
    // False when nothing was captured ("[PrintToTrack] No samples captured").
    static bool stop(const float* captured, int64_t count, const std::string& instrument,
                     std::function<void(std::optional<std::string>)> written);
};

} // namespace zv
