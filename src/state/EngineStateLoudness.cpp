// EngineState: the loudness of the master output. The render callback copies every frame it
// plays into the engine's master-output tap; while a loudness display holds the measurement,
// each poll drains the tap into the K-weighted, gated measurement and publishes its figures.
// While a spectrum display holds it, the same drain keeps the newest stretch of that output.
#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/dsp/LoudnessMeasurement.h"
#include "state/EngineState.h"

namespace zv {

namespace {

constexpr uint32_t kDrainFrames = 4096;

AudioCallbackState* callbackStateOf(const std::shared_ptr<ZelvarEngine>& e)
{
    return e ? e->callbackState.get() : nullptr;
}

} // namespace

void EngineState::holdLoudnessMeasurement()
{
    if (loudnessHolds_++ == 0) resetLoudness();
}

void EngineState::releaseLoudnessMeasurement()
{
    if (loudnessHolds_ == 0 || --loudnessHolds_ > 0) return;
    loudnessMeasurement_.reset();
    loudnessBlock_ = {};
}

void EngineState::resetLoudness()
{
    const auto& e = engine.get();
    loudnessMeasurement_ = std::make_unique<LoudnessMeasurement>(e ? e->sampleRate : currentSampleRate.get());
    loudnessSource_ = callbackStateOf(e);
    // What the tap still holds was played before the reset.
    if (loudnessSource_) loudnessSource_->masterTap.discard();
    loudness = LoudnessFigures{};
}

void EngineState::holdRecentOutput()
{
    if (recentOutputHolds_++ == 0) recentOutput_.clear();
}

void EngineState::releaseRecentOutput()
{
    if (recentOutputHolds_ == 0 || --recentOutputHolds_ > 0) return;
    recentOutput_ = {};
    recentOutput = {};
}

void EngineState::pollLoudness()
{
    const bool measuring = loudnessHolds_ > 0 && loudnessMeasurement_;
    const bool keeping = recentOutputHolds_ > 0;
    if (!measuring && !keeping) return;
    const auto& e = engine.get();
    AudioCallbackState* cs = callbackStateOf(e);
    if (cs == nullptr) return;
    if (cs != loudnessSource_) {
        // A rebuilt engine (or the first drain): its tap holds audio from before.
        cs->masterTap.discard();
        loudnessSource_ = cs;
        if (measuring && loudnessMeasurement_->sampleRate() != e->sampleRate) {
            loudnessMeasurement_ = std::make_unique<LoudnessMeasurement>(e->sampleRate);
        }
        recentOutput_.clear();
        return;
    }
    loudnessBlock_.resize(size_t(kDrainFrames) * 2);
    bool any = false;
    while (const uint32_t n = cs->masterTap.read(loudnessBlock_.data(), kDrainFrames)) {
        if (measuring) loudnessMeasurement_->add(loudnessBlock_.data(), n);
        if (keeping) {
            recentOutput_.insert(recentOutput_.end(), loudnessBlock_.begin(), loudnessBlock_.begin() + 2 * n);
            const size_t cap = 2 * kRecentOutputFrames;
            if (recentOutput_.size() > cap)
                recentOutput_.erase(recentOutput_.begin(), recentOutput_.end() - ptrdiff_t(cap));
        }
        any = true;
    }
    if (!any) return;
    if (keeping) recentOutput = recentOutput_;
    if (!measuring) return;
    const LoudnessMeasurement::Reading r = loudnessMeasurement_->reading();
    loudness = LoudnessFigures{r.momentary, r.shortTerm, r.integrated, r.range, r.truePeakL, r.truePeakR};
}

} // namespace zv
