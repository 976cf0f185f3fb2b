#pragma once
// Peaks of the loaded file for any zoom, from its decoded samples. Each zoom level holds the
// (min, max) over all channels of bins of 2^k frames; a level is computed once, off the main
// thread, and kept until another file is loaded. Drawing asks for the columns of a window: it
// gets them from the finest level that is ready and not finer than one column (reading the
// samples themselves when a column covers fewer frames than the finest level's bin), and the
// level it would rather use is computed in the background; `ready` tells when it arrives.
#include <QObject>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "state/EngineState.h"

namespace zv {

class WaveformPeaks : public QObject {
    Q_OBJECT
public:
    explicit WaveformPeaks(QObject* parent = nullptr);
    ~WaveformPeaks() override;

    // The frames of the finest level's bins; windows with fewer frames per column read samples.
    static constexpr int kFinestShift = 4;

    struct Level {
        int shift = 0;                          // bins of 2^shift frames
        std::vector<std::pair<float, float>> bins;
    };
    // One level computed from the samples on the calling thread (the background jobs run this);
    // stops early, returning an empty level, once `cancel` is set.
    static Level computeLevel(const EngineState::LoadedSamples& s, int shift, const std::atomic<bool>* cancel = nullptr);

    // Follows the given samples: a new buffer drops every level and cancels the jobs.
    void setSource(const EngineState::LoadedSamples& s);
    const EngineState::LoadedSamples& source() const { return source_; }

    // (min, max) of each of `columns` columns, column i covering frames
    // [start + i × framesPerColumn, start + (i + 1) × framesPerColumn); (1, −1) where a column
    // lies outside the file. Fills `out` (its capacity is kept between calls).
    void columns(double start, double framesPerColumn, int columns, std::vector<std::pair<float, float>>& out);

    // The mean of the channels of one frame (sample-level drawing); 0 outside the file.
    float frameValue(uint64_t frame) const;

    // Whether the level of `shift` is computed.
    bool hasLevel(int shift) const { return levels_.contains(shift); }
    // Computes a level now on the calling thread (tests and benchmarks).
    void computeNow(int shift);
    // The level a window of `framesPerColumn` wants; −1: samples are read directly.
    static int levelFor(double framesPerColumn);

signals:
    void ready();

private:
    void request(int shift);

    EngineState::LoadedSamples source_;
    std::map<int, std::shared_ptr<const Level>> levels_;
    std::map<int, bool> pending_;
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace zv
