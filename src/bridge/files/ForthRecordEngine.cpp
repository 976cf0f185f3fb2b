#include "bridge/files/ForthRecordEngine.h"

#include "bridge/files/NativeLibraryPath.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <dlfcn.h>

namespace zv {

namespace {
template <typename F>
void bind(void* lib, const char* name, F& slot, bool required = true) {
    slot = reinterpret_cast<F>(::dlsym(lib, name));
    if (!slot && required) log::line(std::string("[ForthRecordEngine] symbol not found: ") + name);
}
} // namespace

std::optional<std::string> ForthRecordEngine::defaultLibraryPath() { return files::findNativeLibrary("zv_record"); }

ForthRecordEngine::ForthRecordEngine(std::optional<std::string> libraryPath)
    : recordQueue_(SerialQueue::named("com.zelvar.forth-record")) {
    if (!libraryPath) return;
    dylib_ = ::dlopen(libraryPath->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dylib_) {
        const char* err = ::dlerror();
        log::line(std::string("[ForthRecordEngine] dlopen failed: ") + (err ? err : "unknown error"));
        return;
    }
    bind(dylib_, "_zv_record_init", fnInit_);
    bind(dylib_, "_zv_record_set_path", fnSetPath_);
    bind(dylib_, "_zv_record_set_format", fnSetFormat_);
    bind(dylib_, "_zv_record_start", fnStart_);
    bind(dylib_, "_zv_record_stop", fnStop_);
    bind(dylib_, "_zv_record_cleanup", fnCleanup_);
    bind(dylib_, "_zv_record_write_error", fnWriteError_, false);
}

ForthRecordEngine::~ForthRecordEngine() {
    if (!dylib_) return;
    if (fnCleanup_) recordQueue_.sync([this] { fnCleanup_(); });
    ::dlclose(dylib_);
}

bool ForthRecordEngine::startRecording(const std::string& path, int64_t sampleRate, int64_t channels) {
    if (!fnInit_ || !fnSetPath_ || !fnSetFormat_ || !fnStart_) return false;
    int64_t status = -1;
    recordQueue_.sync([&] {
        if (!initialized_) {
            fnInit_();
            initialized_ = true;
        }
        fnSetPath_(path.data(), int64_t(path.size()));  // read by start, which returns before `path` goes
        fnSetFormat_(sampleRate, channels);
        status = fnStart_();
    });
    if (status != 0) {
        log::line("[ForthRecordEngine] start failed with status " + std::to_string(status));
        return false;
    }
    return true;
}

int64_t ForthRecordEngine::stopRecording() {
    if (!fnStop_) return 0;
    int64_t frames = 0;
    recordQueue_.sync([&] { frames = fnStop_(); });
    return frames;
}

int64_t ForthRecordEngine::lastWriteError() {
    if (!fnWriteError_) return 0;
    int64_t err = 0;
    recordQueue_.sync([&] { err = fnWriteError_(); });
    return err;
}

} // namespace zv
