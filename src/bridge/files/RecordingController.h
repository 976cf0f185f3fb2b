#pragma once
// The engine's side of recording: picks a new time-stamped file under ~/Music/Zelvar/Recordings,
// starts and stops the recorder bridge, and deletes a take that captured nothing. ZelvarEngine owns
// one and forwards startRecording/stopRecording to it. Main thread.
#include "bridge/files/ForthRecordEngine.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv {

class RecordingController {
public:
    using BridgeFactory = std::function<std::unique_ptr<ForthRecordEngine>()>;
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit RecordingController(uint32_t sampleRate = 48000, BridgeFactory factory = {}, Clock clock = {});

    // True when capture started. A failed start is never shown as recording.
    bool startRecording();
    // The finished file, or absent when nothing was captured or nothing was recording.
    std::optional<std::string> stopRecording();

    bool isRecording() const { return isRecording_; }
    const std::optional<std::string>& currentRecordingPath() const { return currentRecordingPath_; }
    // The bridge, created on first access.
    ForthRecordEngine& forthRecordEngine();

    static std::string recordingsFolder();
    // "recording-2026-03-01T09-05-03Z.wav": UTC, ISO 8601 with ":" as "-".
    static std::string recordingFileName(std::chrono::system_clock::time_point when);

private:
    uint32_t sampleRate_;
    BridgeFactory factory_;
    Clock clock_;
    std::unique_ptr<ForthRecordEngine> bridge_;
    std::optional<std::string> currentRecordingPath_;
    bool isRecording_ = false;
};

} // namespace zv
