#include "bridge/files/LoadedAudio.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zv {

LoadedAudio::LoadedAudio(GenerationReader generation) : generation_(std::move(generation)) {}

// The owner stops the audio host before it tears the engine down.
LoadedAudio::~LoadedAudio() = default;

float* LoadedAudio::prepareAudioBuffer(int64_t totalSamples) {
    if (totalSamples < 1) return nullptr;
    std::lock_guard lock(mutex_);
    collectLocked();
    prepared_.reset();
    preparedCount_ = 0;
    float* raw = new (std::nothrow) float[size_t(totalSamples)];
    if (!raw) return nullptr;
    prepared_.reset(raw);
    preparedCount_ = totalSamples;
    return raw;
}

std::shared_ptr<float[]> LoadedAudio::preparedBuffer() const {
    std::lock_guard lock(mutex_);
    return prepared_;
}

std::optional<LoadedAudio::CommitResult> LoadedAudio::commitAudioBuffer(uint64_t frames, uint32_t channels,
                                                                         uint32_t sampleRate,
                                                                         const GraphInstaller& install) {
    std::shared_ptr<float[]> previous;
    const float* installed = nullptr;
    CommitResult result;
    {
        std::lock_guard lock(mutex_);
        if (!prepared_ || channels == 0 || frames == 0 ||
            frames > uint64_t(preparedCount_) / channels) {
            return std::nullopt;
        }
        previous = std::move(current_);
        current_ = std::move(prepared_);
        installed = current_.get();
        preparedCount_ = 0;
        loadedFrameCount_ = frames;
        loadedChannelCount_ = channels;
        loadedSampleRateValue_ = sampleRate;
        loadedSampleCount_ = int64_t(frames * channels);
        result.sampleRate = sampleRate;
        result.channels = channels;
        result.duration = sampleRate ? double(frames) / double(sampleRate) : 0.0;
    }
    result.graphInstalled = install ? install(installed, frames, channels, sampleRate) : false;
    std::lock_guard lock(mutex_);
    if (previous) {
        // Stamped after the graph let go of it: two more finished renders and no reader is left.
        retired_.push_back({std::move(previous), generation_ ? generation_() : std::nullopt});
    }
    collectLocked();
    return result;
}

void LoadedAudio::collectRetired() {
    std::lock_guard lock(mutex_);
    collectLocked();
}

void LoadedAudio::collectLocked() {
    const std::optional<uint64_t> now = generation_ ? generation_() : std::nullopt;
    std::erase_if(retired_, [&](const Retired& r) {
        if (!now || !r.generation) return true;
        return *now >= *r.generation + 2;
    });
}

size_t LoadedAudio::retiredCount() const {
    std::lock_guard lock(mutex_);
    return retired_.size();
}

bool LoadedAudio::hasPreparedBuffer() const {
    std::lock_guard lock(mutex_);
    return bool(prepared_);
}

std::vector<float> LoadedAudio::readWaveformOverview(int maxSamples) const {
    std::lock_guard lock(mutex_);
    std::vector<float> out;
    const uint64_t F = loadedFrameCount_;
    const uint32_t C = loadedChannelCount_;
    if (!current_ || loadedSampleCount_ < 1 || F == 0 || C == 0 || maxSamples < 1) return out;
    const uint64_t n = std::min<uint64_t>(F, uint64_t(maxSamples));
    uint64_t step = F / n;
    if (step < 2) step = 1;
    out.resize(size_t(n));
    const float* s = current_.get();
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t from = i * step, to = std::min(F, from + step);
        float peak = 0;
        for (uint64_t k = from * C; k < to * C; ++k) peak = std::max(peak, std::fabs(s[k]));
        out[size_t(i)] = peak;
    }
    return out;
}

std::vector<std::pair<float, float>> LoadedAudio::readWaveformPeaks(uint64_t startSample, uint64_t endSample,
                                                                    int numBins) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<float, float>> out;
    const uint32_t C = loadedChannelCount_;
    if (!current_ || loadedSampleCount_ < 1 || C == 0) return out;
    const uint64_t E = std::min(endSample, loadedFrameCount_);
    if (startSample >= E) return out;
    const uint64_t bins = numBins < 2 ? 1 : uint64_t(numBins);
    uint64_t per = (E - startSample) / bins;
    if (per < 2) per = 1;
    out.reserve(size_t(bins));
    const float* s = current_.get();
    for (uint64_t i = 0; i < bins; ++i) {
        const uint64_t from = startSample + i * per;
        const uint64_t to = std::min(E, from + per);
        float lo = 1, hi = -1;
        for (uint64_t k = from * C; from < to && k < to * C; ++k) {
            lo = std::min(lo, s[k]);
            hi = std::max(hi, s[k]);
        }
        out.emplace_back(lo, hi);
    }
    return out;
}

std::optional<LoadedAudio::BufferView> LoadedAudio::getLoadedAudioBuffer() const {
    std::lock_guard lock(mutex_);
    if (!current_ || loadedSampleCount_ < 1 || loadedFrameCount_ == 0) return std::nullopt;
    return BufferView{current_.get(), int64_t(loadedFrameCount_), int64_t(loadedChannelCount_),
                      int64_t(loadedSampleRateValue_)};
}

LoadedAudioSnapshot LoadedAudio::snapshot() const {
    std::lock_guard lock(mutex_);
    LoadedAudioSnapshot s;
    if (!current_) return s;
    s.samples = current_;
    s.frames = loadedFrameCount_;
    s.channels = loadedChannelCount_;
    s.sampleRate = loadedSampleRateValue_;
    s.sampleCount = loadedSampleCount_;
    return s;
}

} // namespace zv
