// EFX-PITCH-SHIFT, the instrument chain's pitch shifter: two read taps sweep through a short delay
// line at the pitch ratio, each faded in and out with a raised cosine half a grain apart, so their
// sum is always at unity. Parameters: mix (0 dry, 1 shifted only), ratio (0.25 to 4), grain
// (samples, 64 to 2048).
#include <numbers>

#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

constexpr uint32_t kLineLength = 4096; // above two grains of the largest size
constexpr uint32_t kMask = kLineLength - 1;

struct PitchShiftState {
    uint32_t write;
    float phase; // 0 to 1: where the first tap is in its grain
    float line[2][kLineLength];
};

inline float readAt(const float* line, uint32_t write, float delay)
{
    const auto whole = static_cast<uint32_t>(delay);
    const float frac = delay - static_cast<float>(whole);
    const float a = line[(write - whole) & kMask];
    const float b = line[(write - whole - 1) & kMask];
    return a + (b - a) * frac;
}

void processPitchShift(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float mix = param(p, 0, 0.5f, 0.0f, 1.0f);
    const float ratio = param(p, 1, 1.0f, 0.25f, 4.0f);
    const float grain = param(p, 2, 512.0f, 64.0f, 2048.0f);
    const float dry = 1.0f - mix;
    const float step = (1.0f - ratio) / grain;
    auto& s = stateAt<PitchShiftState>(state);
    float phase = std::isfinite(s.phase) ? s.phase - std::floor(s.phase) : 0.0f;
    uint32_t w = s.write & kMask;
    const uint32_t kept = stateChannels(channels);
    for (uint32_t f = 0; f < frames; ++f) {
        float second = phase + 0.5f;
        if (second >= 1.0f) second -= 1.0f;
        const float fade1 = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase);
        const float fade2 = 1.0f - fade1;
        for (uint32_t c = 0; c < kept; ++c) {
            float& v = buf[f * channels + c];
            s.line[c][w] = v;
            const float shifted = fade1 * readAt(s.line[c], w, phase * grain) +
                                  fade2 * readAt(s.line[c], w, second * grain);
            v = dry * v + mix * shifted;
        }
        w = (w + 1) & kMask;
        phase += step;
        phase -= std::floor(phase);
    }
    s.phase = phase;
    s.write = w;
}

} // namespace

const EffectProcessor kPitchShiftEffect{"EFX-PITCH-SHIFT", 3, {0.5f, 1.0f, 512.0f}, sizeof(PitchShiftState),
                                        &processPitchShift};

} // namespace zv::fx
