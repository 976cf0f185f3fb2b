#include "bridge/audio/ForthAudioEngine.h"

#include "bridge/audio/DylibResolver.h"
#include "platform/Log.h"

#include <dlfcn.h>

namespace zv {

ForthAudioEngine::ForthAudioEngine(bool stereo) { open(stereo ? "zv_audio_daw" : "zv_audio", stereo); }

ForthAudioEngine::ForthAudioEngine(const QString& libraryName, bool stereo) { open(libraryName, stereo); }

void ForthAudioEngine::open(const QString& libraryName, bool stereo) {
    const auto path = DylibResolver::resolveLogged(libraryName, "ForthAudioEngine");
    if (!path) return;
    // The host's stream threads may outlive this handle, so the library is never unmapped.
    dlerror();
    void* handle = ::dlopen(path->toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
        const char* err = dlerror();
        log::line(std::string("ForthAudioEngine: dlopen failed: ") + (err ? err : "unknown error"));
        return;
    }
    dylib = handle;
    auto bind = [&](auto& slot, const char* symbol, bool report = true) {
        void* s = ::dlsym(handle, symbol);
        if (!s && report) log::line(std::string("ForthAudioEngine: symbol not found: ") + symbol);
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(s);
    };
    bind(fnInit, "_zv_audio_init");
    bind(fnLoad, "_zv_wf_load");
    bind(fnSetParam, "_zv_wf_set_param");
    bind(fnParamsPtr, "_zv_wf_params_ptr");
    bind(fnStart, "_zv_audio_start");
    bind(fnStop, "_zv_audio_stop");
    bind(fnSwap, "_zv_wf_swap");
    if (stereo) bind(fnSetCallback, "_zv_set_host_callback");
    // Configuration exports are optional: an older host simply opens the default device.
    bind(fnSetDevice, "_zv_audio_set_output_device", false);
    bind(fnSetInputDevice, "_zv_audio_set_input_device", false);
    bind(fnUseInput, "_zv_audio_use_input", false);
    bind(fnSetFrames, "_zv_audio_set_buffer_frames", false);
    bind(fnDescribe, "_zv_audio_describe_output", false);
    bind(fnDescribeInput, "_zv_audio_describe_input", false);
    bind(fnFormat, "_zv_audio_stream_format", false);
}

std::optional<ForthAudioEngine::StreamFormat> ForthAudioEngine::streamFormat() const {
    int64_t rate = 0, frames = 0;
    if (!fnFormat || fnFormat(&rate, &frames) == 0 || rate <= 0 || frames <= 0) return std::nullopt;
    return StreamFormat{uint32_t(rate), uint32_t(frames)};
}

std::string ForthAudioEngine::outputDescription() const {
    char text[640] = {0};
    if (!fnDescribe || fnDescribe(text, int64_t(sizeof text)) <= 0) return "unnamed device";
    return text;
}

std::optional<std::string> ForthAudioEngine::inputDescription() const {
    char text[640] = {0};
    if (!fnDescribeInput || fnDescribeInput(text, int64_t(sizeof text)) <= 0) return std::nullopt;
    return std::string(text);
}

ForthAudioEngine::~ForthAudioEngine() {
    if (initialized && fnStop) fnStop();
    if (dylib) ::dlclose(dylib);
}

void ForthAudioEngine::configure(uint32_t bufferFrames, const QString& outputDevice, const QString& inputDevice,
                                 bool openInput) {
    if (fnSetFrames) fnSetFrames(int64_t(bufferFrames));
    if (fnUseInput) fnUseInput(openInput ? 1 : 0);
    for (const auto& [set, device] : {std::pair{fnSetDevice, &outputDevice}, std::pair{fnSetInputDevice, &inputDevice}}) {
        if (!set) continue;
        const QByteArray name = device->toUtf8();
        set(name.constData(), int64_t(name.size()));
    }
}

bool ForthAudioEngine::initAudio() {
    if (initialized || !fnInit) return false;
    const int64_t status = fnInit();
    initialized = true;
    initOk_ = status != 0;
    if (fnParamsPtr) {
        uint64_t out = 0;
        fnParamsPtr(&out);
        if (out) paramsBase = reinterpret_cast<float*>(out);
    }
    return initOk_;
}

void ForthAudioEngine::setHostCallback(uint64_t ptr) {
    if (fnSetCallback) fnSetCallback(ptr);
}

bool ForthAudioEngine::start() {
    if (!fnStart) return false;
    if (!initialized && !initAudio()) return false;
    if (!initOk_) return false;  // the output never opened: nothing to start
    return fnStart() != 0;
}

void ForthAudioEngine::stop() {
    if (fnStop) fnStop();
}

} // namespace zv
