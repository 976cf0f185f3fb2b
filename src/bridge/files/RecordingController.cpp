#include "bridge/files/RecordingController.h"

#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace zv {

RecordingController::RecordingController(uint32_t sampleRate, BridgeFactory factory, Clock clock)
    : sampleRate_(sampleRate ? sampleRate : 48000), factory_(std::move(factory)), clock_(std::move(clock)) {
    if (!factory_) factory_ = [] { return std::make_unique<ForthRecordEngine>(); };
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

ForthRecordEngine& RecordingController::forthRecordEngine() {
    if (!bridge_) bridge_ = factory_();
    return *bridge_;
}

std::string RecordingController::recordingsFolder() {
    return (zv::paths::music() + QStringLiteral("/Zelvar/Recordings")).toStdString();
}

std::string RecordingController::recordingFileName(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char name[64];
    std::strftime(name, sizeof name, "recording-%Y-%m-%dT%H-%M-%SZ.wav", &utc);
    return name;
}

bool RecordingController::startRecording() {
    ForthRecordEngine& bridge = forthRecordEngine();
    if (!bridge.isAvailable()) {
        log::line("[Recording] zv_record.dylib not available");
        isRecording_ = false;
        return false;
    }
    const std::string folder = recordingsFolder();
    zv::paths::ensureDir(QString::fromStdString(folder));
    // Two takes in the same second get a counter instead of replacing each other.
    const std::string name = recordingFileName(clock_());
    std::string path = folder + "/" + name;
    for (int n = 2; QFileInfo::exists(QString::fromStdString(path)); ++n) {
        path = folder + "/" + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".wav";
    }
    if (bridge.startRecording(path, sampleRate_, 2)) {
        currentRecordingPath_ = path;
        isRecording_ = true;
        log::line("[Recording] Started → " + path);
        return true;
    }
    log::line("[Recording] Failed to start");
    // A take already running goes on; a failed first start is not recording.
    isRecording_ = currentRecordingPath_.has_value();
    return false;
}

std::optional<std::string> RecordingController::stopRecording() {
    isRecording_ = false;
    if (!bridge_ || !bridge_->isAvailable() || !currentRecordingPath_) return std::nullopt;
    const std::string path = *currentRecordingPath_;
    const int64_t frames = bridge_->stopRecording();
    currentRecordingPath_.reset();
    if (const int64_t err = bridge_->lastWriteError()) {
        log::line("[Recording] Write error — the file holds what was written before it: " +
                  std::string(std::strerror(int(err))));
    }
    if (frames > 0) {
        log::line("[Recording] Stopped — " + std::to_string(frames) + " frames → " + path);
        return path;
    }
    log::line("[Recording] Stopped — 0 frames (nothing captured)");
    ::unlink(path.c_str());
    return std::nullopt;
}

} // namespace zv
