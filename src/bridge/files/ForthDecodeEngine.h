#pragma once
// Bridge to the decoder library zv_decode: binds its exports once and runs every call on the
// process-wide serial queue "com.zelvar.forth-decode" (the library keeps one file's state).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class SerialQueue;

class ForthDecodeEngine {
public:
    struct ProbeResult {
        int64_t frames = 0;
        uint32_t channels = 0;
        uint32_t sampleRate = 0;
    };
    struct DecodeResult {
        uint32_t sampleRate = 0;
        uint32_t channels = 0;
        int64_t frames = 0;           // frames decoded
        std::vector<float> overview;  // at most 4096 points
    };

    // Binds the library at libraryPath; absent (or unopenable) leaves the bridge unbound.
    explicit ForthDecodeEngine(std::optional<std::string> libraryPath = defaultLibraryPath());
    ~ForthDecodeEngine();
    ForthDecodeEngine(const ForthDecodeEngine&) = delete;
    ForthDecodeEngine& operator=(const ForthDecodeEngine&) = delete;

    static std::optional<std::string> defaultLibraryPath();

    bool isAvailable() const { return dylib_ && fnDecode_; }
    std::optional<ProbeResult> probe(const std::string& path);
    // Probes several files in one turn of the decode queue (a library scan reads thousands of
    // headers; one hop each would cost as much as the reading).
    std::vector<std::optional<ProbeResult>> probe(const std::vector<std::string>& paths);
    // Decodes into the caller's buffer of `capacity` floats; absent unless at least one frame.
    std::optional<DecodeResult> decode(const std::string& path, float* buffer, int64_t capacity);

private:
    void ensureInitialized();
    void setPath(const std::string& path);

    void* dylib_ = nullptr;
    bool initialized_ = false;
    void (*fnInit_)() = nullptr;
    void (*fnSetPath_)(const char*, int64_t) = nullptr;
    void (*fnSetBuf_)(float*, int64_t) = nullptr;
    int64_t (*fnProbe_)() = nullptr;
    int64_t (*fnDecode_)() = nullptr;
    const uint32_t* (*fnGetMetadata_)() = nullptr;
    int64_t (*fnGetOverview_)(float*, int64_t) = nullptr;
    void (*fnCleanup_)() = nullptr;
    SerialQueue& decodeQueue_;
};

} // namespace zv
