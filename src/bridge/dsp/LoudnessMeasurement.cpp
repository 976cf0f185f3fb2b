#include "bridge/dsp/LoudnessMeasurement.h"

#include <ebur128.h>

#include <algorithm>

namespace zv {

namespace {

constexpr int kMode = EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I | EBUR128_MODE_LRA |
                      EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM;

ebur128_state* st(void* p) { return static_cast<ebur128_state*>(p); }

} // namespace

LoudnessMeasurement::LoudnessMeasurement(uint32_t sampleRate) : sampleRate_(sampleRate) { reset(); }

LoudnessMeasurement::~LoudnessMeasurement()
{
    ebur128_state* s = st(state_);
    if (s) ebur128_destroy(&s);
}

void LoudnessMeasurement::reset()
{
    ebur128_state* s = st(state_);
    if (s) ebur128_destroy(&s);
    state_ = sampleRate_ > 0 ? ebur128_init(2, sampleRate_, kMode) : nullptr;
}

void LoudnessMeasurement::add(const float* interleaved, size_t frames)
{
    if (state_ && frames > 0) ebur128_add_frames_float(st(state_), interleaved, frames);
}

LoudnessMeasurement::Reading LoudnessMeasurement::reading() const
{
    Reading r;
    ebur128_state* s = st(state_);
    if (!s) return r;
    // On an error the library leaves the output alone: the reading keeps its empty value.
    ebur128_loudness_momentary(s, &r.momentary);
    ebur128_loudness_shortterm(s, &r.shortTerm);
    ebur128_loudness_global(s, &r.integrated);
    if (ebur128_loudness_range(s, &r.range) != EBUR128_SUCCESS) r.range = 0;
    ebur128_true_peak(s, 0, &r.truePeakL);
    ebur128_true_peak(s, 1, &r.truePeakR);
    return r;
}

} // namespace zv
