#pragma once
// Bridge to the decoder library zv_decode: binds its exports once and runs every call on the
// process-wide serial queue "com.zelvar.forth-decode" (the library keeps one file's state).
//
// A call that runs past its time limit (a damaged file can keep a reader busy for hours) is given
// up: the caller gets a failure at once, the busy copy of the library is left to its thread for
// good, and later calls, of every bridge of that library, go to a fresh copy of the library with
// its own state and queue.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zv {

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

    bool isAvailable() const;
    std::optional<ProbeResult> probe(const std::string& path);
    // Probes several files in one turn of the decode queue (a library scan reads thousands of
    // headers; one hop each would cost as much as the reading).
    std::vector<std::optional<ProbeResult>> probe(const std::vector<std::string>& paths);
    // Decodes into the caller's buffer of `capacity` floats; absent unless at least one frame.
    // `keepAlive` owns the buffer: a call given up on may still write into it later, so it is
    // held until then (for good, if the call never returns).
    std::optional<DecodeResult> decode(const std::string& path, float* buffer, int64_t capacity,
                                       std::shared_ptr<void> keepAlive = {});

    // How long one call on a file may take: 30 s, and one more second for every 4 MiB of file.
    static std::chrono::milliseconds timeLimitFor(int64_t fileBytes);
    // One limit for every call (tests); absent restores the rule above.
    void setTimeLimit(std::optional<std::chrono::milliseconds> limit);

private:
    struct Binding;
    struct Bindings;
    static Bindings& bindings();
    // The library at its path, or a private copy of it with a data area of its own.
    static std::shared_ptr<Binding> openBinding(const std::string& path, bool copy);
    template <typename Result, typename Work>
    std::optional<Result> runLimited(const std::string& path, Work work, std::shared_ptr<void> keepAlive);
    std::shared_ptr<Binding> current() const;
    void replaceWedged(const std::shared_ptr<Binding>& wedged);

    std::optional<std::string> libraryPath_;
    bool bound_ = false;                // the library at libraryPath_ opened
    std::shared_ptr<Binding> unbound_;  // stands in when it did not
    mutable std::mutex mutex_;          // guards timeLimit_
    std::optional<std::chrono::milliseconds> timeLimit_;
};

} // namespace zv
