#pragma once
// The engine's one loaded audio buffer: interleaved floats, frame-major. A load prepares a new
// buffer beside the current one and makes it current only when it commits, so a failed decode
// never leaves sizes that do not belong to the buffer. A replaced buffer is freed only once no
// render can still read it (the render generation has moved on by two since the graph let go).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace zv {

// What a reader off the audio thread keeps while it works (bounce, export): the buffer stays
// alive as long as the snapshot does.
struct LoadedAudioSnapshot {
    std::shared_ptr<const float[]> samples;
    uint64_t frames = 0;
    uint32_t channels = 0;
    uint32_t sampleRate = 0;
    int64_t sampleCount = 0;  // floats
    explicit operator bool() const { return samples && sampleCount >= 1; }
};

class LoadedAudio {
public:
    // Current render generation, or absent when no render callback can be running (headless
    // without audio, or the host stopped): then replaced buffers are freed at once.
    using GenerationReader = std::function<std::optional<uint64_t>()>;
    // Points the graph's source (and the DSP host) at the committed buffer; false when there is
    // no graph to install into. Runs before the replaced buffer is retired.
    using GraphInstaller = std::function<bool(const float* buffer, uint64_t frames, uint32_t channels,
                                              uint32_t sampleRate)>;

    explicit LoadedAudio(GenerationReader generation = {});
    ~LoadedAudio();

    // A new uninitialised buffer of totalSamples floats for the load in progress; nullptr when
    // totalSamples is below 1 or the memory is not there. The current buffer stays in use.
    float* prepareAudioBuffer(int64_t totalSamples);
    // Shared ownership of the prepared buffer, for a writer that may outlive the load.
    std::shared_ptr<float[]> preparedBuffer() const;

    struct CommitResult {
        uint32_t sampleRate = 0;
        uint32_t channels = 0;
        double duration = 0;     // seconds
        bool graphInstalled = false;
    };
    // Makes the prepared buffer current with these counts and installs it. Absent when nothing
    // was prepared or the counts do not fit the prepared buffer.
    std::optional<CommitResult> commitAudioBuffer(uint64_t frames, uint32_t channels, uint32_t sampleRate,
                                                  const GraphInstaller& install = {});

    // At most maxSamples peak magnitudes, step = frames / n frames each.
    std::vector<float> readWaveformOverview(int maxSamples) const;
    // Exactly max(numBins, 1) (min, max) pairs over [start, end) frames; (1, -1) for empty bins.
    std::vector<std::pair<float, float>> readWaveformPeaks(uint64_t startSample, uint64_t endSample,
                                                           int numBins) const;

    struct BufferView {
        const float* pointer = nullptr;
        int64_t frames = 0;
        int64_t channels = 0;
        int64_t sampleRate = 0;
    };
    std::optional<BufferView> getLoadedAudioBuffer() const;
    LoadedAudioSnapshot snapshot() const;

    // Frees replaced buffers that no render can reach any more. Called by prepare and commit too.
    void collectRetired();
    size_t retiredCount() const;
    bool hasPreparedBuffer() const;

private:
    struct Retired {
        std::shared_ptr<float[]> buffer;
        std::optional<uint64_t> generation;
    };
    void collectLocked();

    GenerationReader generation_;
    mutable std::mutex mutex_;
    std::shared_ptr<float[]> current_;
    std::shared_ptr<float[]> prepared_;
    int64_t preparedCount_ = 0;
    int64_t loadedSampleCount_ = 0;
    uint64_t loadedFrameCount_ = 0;
    uint32_t loadedChannelCount_ = 0;
    uint32_t loadedSampleRateValue_ = 0;
    std::vector<Retired> retired_;
};

} // namespace zv
