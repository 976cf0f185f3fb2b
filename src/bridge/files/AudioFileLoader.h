#pragma once
// Makes one audio file the engine's loaded source, off the main thread: a WAV whose header gives
// the sample count goes straight to the decoder, any other file is probed first, and a last
// fallback asks the engine's direct loader. Files not at the engine's rate are converted on load
// (libsamplerate) so they play at the right speed; the file's own rate is what gets published.
// Loads run one at a time, in the order they were asked for.
#include "bridge/files/LoadedAudio.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

class ForthDecodeEngine;

struct LoadedFileInfo {
    enum class Tier { wavFastPath, decoder, direct };
    std::string path;
    std::string fileName;           // last path component, extension included
    uint32_t sampleRate = 0;        // the file's own rate
    uint32_t channels = 0;
    double duration = 0;            // seconds
    std::vector<float> overview;    // at most 4096 points
    uint64_t bufferFrames = 0;      // frames in the engine's buffer (after rate conversion)
    uint32_t bufferSampleRate = 0;  // rate of the engine's buffer
    Tier tier = Tier::decoder;
};

// What the engine state does with a finished load, called on the main thread in this order:
// setLoading(false) (only when no other load is waiting), publish, addRecent, then the completion.
// A failed load calls setLoading(false) and the completion with false, and nothing else.
struct AudioFileLoadListener {
    std::function<void(bool loading)> setLoading;
    std::function<void(const LoadedFileInfo&)> publish;  // name, rate, channels, duration, overview; clear peak caches
    std::function<void(const std::string& path)> addRecent;
};

class AudioFileLoader {
public:
    using DirectLoader = std::function<std::optional<LoadedFileInfo>(const std::string& path)>;

    AudioFileLoader(std::shared_ptr<ForthDecodeEngine> decoder, std::shared_ptr<LoadedAudio> audio,
                    LoadedAudio::GraphInstaller install = {}, DirectLoader direct = {},
                    uint32_t engineSampleRate = 48000);
    ~AudioFileLoader();

    // Main thread. Calls setLoading(true) at once; the rest happens later on the main queue.
    void loadAudioFile(const std::string& path, AudioFileLoadListener listener,
                       std::function<void(bool)> completion = {});
    // The background step alone, synchronously on the calling thread, serialised with queued loads.
    std::optional<LoadedFileInfo> loadNow(const std::string& path);
    // Loads asked for and not yet published.
    int pendingLoads() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace zv
