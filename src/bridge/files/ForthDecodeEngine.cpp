#include "bridge/files/ForthDecodeEngine.h"

#include "bridge/files/NativeLibraryPath.h"
#include "platform/Log.h"
#include "platform/SerialQueue.h"

#include <algorithm>
#include <dlfcn.h>

namespace zv {

namespace {
template <typename F>
void bind(void* lib, const char* name, F& slot) {
    slot = reinterpret_cast<F>(::dlsym(lib, name));
    if (!slot) log::line(std::string("[ForthDecodeEngine] symbol not found: ") + name);
}
} // namespace

std::optional<std::string> ForthDecodeEngine::defaultLibraryPath() { return files::findNativeLibrary("zv_decode"); }

ForthDecodeEngine::ForthDecodeEngine(std::optional<std::string> libraryPath)
    : decodeQueue_(SerialQueue::named("com.zelvar.forth-decode")) {
    if (!libraryPath) return;
    dylib_ = ::dlopen(libraryPath->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dylib_) {
        const char* err = ::dlerror();
        log::line(std::string("[ForthDecodeEngine] dlopen failed: ") + (err ? err : "unknown error"));
        return;
    }
    bind(dylib_, "_zv_decode_init", fnInit_);
    bind(dylib_, "_zv_decode_set_path", fnSetPath_);
    bind(dylib_, "_zv_decode_set_buf", fnSetBuf_);
    bind(dylib_, "_zv_decode_probe", fnProbe_);
    bind(dylib_, "_zv_decode_run", fnDecode_);
    bind(dylib_, "_zv_decode_get_metadata", fnGetMetadata_);
    bind(dylib_, "_zv_decode_get_overview", fnGetOverview_);
    bind(dylib_, "_zv_decode_cleanup", fnCleanup_);
}

ForthDecodeEngine::~ForthDecodeEngine() {
    if (!dylib_) return;
    if (fnCleanup_) decodeQueue_.sync([this] { fnCleanup_(); });
    ::dlclose(dylib_);
}

void ForthDecodeEngine::ensureInitialized() {
    if (initialized_) return;
    fnInit_();
    initialized_ = true;
}

void ForthDecodeEngine::setPath(const std::string& path) {
    // The library keeps the address until the call that uses it returns; `path` outlives it.
    fnSetPath_(path.data(), int64_t(path.size()));
}

std::optional<ForthDecodeEngine::ProbeResult> ForthDecodeEngine::probe(const std::string& path) {
    return probe(std::vector<std::string>{path}).front();
}

std::vector<std::optional<ForthDecodeEngine::ProbeResult>> ForthDecodeEngine::probe(
    const std::vector<std::string>& paths) {
    std::vector<std::optional<ProbeResult>> results(paths.size());
    if (!fnInit_ || !fnSetPath_ || !fnProbe_ || !fnGetMetadata_ || !fnCleanup_) return results;
    decodeQueue_.sync([&] {
        ensureInitialized();
        for (size_t i = 0; i < paths.size(); ++i) {
            setPath(paths[i]);
            if (fnProbe_() == 0) {
                const uint32_t* m = fnGetMetadata_();
                results[i] = ProbeResult{int64_t(m[2]), m[1], m[0]};
            }
            fnCleanup_();
        }
    });
    return results;
}

std::optional<ForthDecodeEngine::DecodeResult> ForthDecodeEngine::decode(const std::string& path, float* buffer,
                                                                         int64_t capacity) {
    if (!fnInit_ || !fnSetPath_ || !fnSetBuf_ || !fnDecode_ || !fnGetMetadata_ || !fnGetOverview_ ||
        !fnCleanup_) {
        return std::nullopt;
    }
    std::optional<DecodeResult> result;
    decodeQueue_.sync([&] {
        ensureInitialized();
        setPath(path);
        fnSetBuf_(buffer, capacity);
        const int64_t n = fnDecode_();
        if (n < 1) {
            fnCleanup_();
            return;
        }
        const uint32_t* m = fnGetMetadata_();
        DecodeResult r;
        r.sampleRate = m[0];
        r.channels = m[1];
        r.frames = n;
        r.overview.assign(4096, 0.0f);
        const int64_t got = fnGetOverview_(r.overview.data(), 4096);
        r.overview.resize(size_t(std::clamp<int64_t>(got, 0, 4096)));
        fnCleanup_();
        result = std::move(r);
    });
    return result;
}

} // namespace zv
