#pragma once
// Bridge to the audio host library: opens zv_audio_daw (or the one-channel zv_audio) at run
// time, binds its exports, runs its set-up, installs the render callback and starts and stops
// output. One instance per engine start; main thread only.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace zv {

class ForthAudioEngine {
public:
    using InitFn = int64_t (*)();
    using LoadFn = int64_t (*)(const char*, int64_t);
    using SetParamFn = void (*)(uint32_t, int64_t);
    using ParamsPtrFn = void (*)(uint64_t*);
    using StartFn = int64_t (*)();
    using StopFn = void (*)();
    using SwapFn = int64_t (*)(const char*, int64_t);
    using SetCallbackFn = void (*)(uint64_t);
    using SetDeviceFn = void (*)(const char*, int64_t);
    using SetFramesFn = void (*)(int64_t);
    using DescribeFn = int64_t (*)(char*, int64_t);
    using FormatFn = int64_t (*)(int64_t*, int64_t*);

    // stereo selects zv_audio_daw; false selects zv_audio and skips the callback export.
    explicit ForthAudioEngine(bool stereo = true);
    // The same with another library file name (a variant build of the host).
    ForthAudioEngine(const QString& libraryName, bool stereo);
    ~ForthAudioEngine();
    ForthAudioEngine(const ForthAudioEngine&) = delete;
    ForthAudioEngine& operator=(const ForthAudioEngine&) = delete;

    // Devices and buffer size for the set-up that follows; an empty name is the system default
    // and 0 frames the device's own period; without `openInput` the output opens alone. Does
    // nothing when the library lacks the exports.
    void configure(uint32_t bufferFrames, const QString& outputDevice, const QString& inputDevice = {},
                   bool openInput = true);
    // False when already initialised, when the init export is missing, or when the library
    // reports that it could not open the output.
    bool initAudio();
    void setHostCallback(uint64_t ptr);
    // Runs initAudio() first when needed; true when the library reports output running.
    bool start();
    void stop();

    bool isBound() const { return dylib != nullptr; }
    // The RtAudio backend and device the open output plays through, e.g. JACK "system";
    // "unnamed device" when the library cannot say.
    std::string outputDescription() const;
    // The backend and device the open stream records from; none when it has no input (the
    // library found none, the device refused, or the library cannot say).
    std::optional<std::string> inputDescription() const;
    // The open output's rate (Hz) and period (frames) as the device or server set them; none
    // when no output is open or the library cannot say.
    struct StreamFormat {
        uint32_t sampleRate = 0;
        uint32_t bufferFrames = 0;
    };
    std::optional<StreamFormat> streamFormat() const;

    // Fields, in the order the bridge fills them.
    void* dylib = nullptr;
    bool initialized = false;
    InitFn fnInit = nullptr;
    LoadFn fnLoad = nullptr;
    SetParamFn fnSetParam = nullptr;
    ParamsPtrFn fnParamsPtr = nullptr;
    StartFn fnStart = nullptr;
    StopFn fnStop = nullptr;
    SwapFn fnSwap = nullptr;
    SetCallbackFn fnSetCallback = nullptr;
    SetDeviceFn fnSetDevice = nullptr;
    SetDeviceFn fnSetInputDevice = nullptr;
    SetFramesFn fnUseInput = nullptr;
    SetFramesFn fnSetFrames = nullptr;
    DescribeFn fnDescribe = nullptr;
    DescribeFn fnDescribeInput = nullptr;
    FormatFn fnFormat = nullptr;
    float* paramsBase = nullptr;
    float* mirrorParams = nullptr;

private:
    void open(const QString& libraryName, bool stereo);
    bool initOk_ = false;
};

} // namespace zv
