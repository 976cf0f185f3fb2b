#pragma once
// Bridge to the recorder library zv_record: binds its exports once and makes every call on the
// serial queue "com.zelvar.forth-record".
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

class SerialQueue;

class ForthRecordEngine {
public:
    explicit ForthRecordEngine(std::optional<std::string> libraryPath = defaultLibraryPath());
    ~ForthRecordEngine();  // cleanup, then the library is closed
    ForthRecordEngine(const ForthRecordEngine&) = delete;
    ForthRecordEngine& operator=(const ForthRecordEngine&) = delete;

    static std::optional<std::string> defaultLibraryPath();

    // Library open and able to start.
    bool isAvailable() const { return dylib_ && fnStart_; }
    // True when the library reports that recording started.
    bool startRecording(const std::string& path, int64_t sampleRate, int64_t channels);
    // Frames written, as the library reports them; 0 without a stop function.
    int64_t stopRecording();
    // Error number of the first failed file write of the last recording (0 when none, or unknown).
    int64_t lastWriteError();

private:
    void* dylib_ = nullptr;
    bool initialized_ = false;
    void (*fnInit_)() = nullptr;
    void (*fnSetPath_)(const char*, int64_t) = nullptr;
    void (*fnSetFormat_)(int64_t, int64_t) = nullptr;
    int64_t (*fnStart_)() = nullptr;
    int64_t (*fnStop_)() = nullptr;
    void (*fnCleanup_)() = nullptr;
    int64_t (*fnWriteError_)() = nullptr;
    SerialQueue& recordQueue_;
};

} // namespace zv
