// EFX-BIQUAD: one biquad section, direct form I, from five raw coefficients b0 b1 b2 a1 a2 (a0 is
// 1). Any stable section is taken, whatever the knob ranges that produced it. Coefficients that put
// a pole on or outside the unit circle pass the signal through and clear the state, as the
// factory biquad does; a state that runs away starts again from silence.
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct BiquadState {
    float x1[2], x2[2], y1[2], y2[2];
};

void clear(BiquadState& s)
{
    for (int c = 0; c < 2; ++c) s.x1[c] = s.x2[c] = s.y1[c] = s.y2[c] = 0.0f;
}

void processBiquad(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float b0 = p.get(0), b1 = p.get(1), b2 = p.get(2), a1 = p.get(3), a2 = p.get(4);
    auto& s = stateAt<BiquadState>(state);
    // Not-a-number fails every comparison, so such coefficients count as unstable.
    const bool stable = std::fabs(a2) < 1.0f && std::fabs(a1) < 1.0f + a2 && std::fabs(b0) < 1e6f &&
                        std::fabs(b1) < 1e6f && std::fabs(b2) < 1e6f;
    if (!stable) {
        clear(s);
        return;
    }
    const uint32_t kept = stateChannels(channels);
    for (uint32_t c = 0; c < kept; ++c) {
        float x1 = s.x1[c], x2 = s.x2[c], y1 = s.y1[c], y2 = s.y2[c];
        for (uint32_t f = 0; f < frames; ++f) {
            float& v = buf[f * channels + c];
            const float x = v;
            float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            if (!(std::fabs(y) <= 1e4f)) {
                x1 = x2 = y1 = y2 = 0.0f;
                y = 0.0f;
            } else {
                x2 = x1;
                x1 = x;
                y2 = y1;
                y1 = y;
            }
            v = y;
        }
        s.x1[c] = x1;
        s.x2[c] = x2;
        s.y1[c] = y1;
        s.y2[c] = y2;
    }
}

} // namespace

const EffectProcessor kBiquadEffect{"EFX-BIQUAD", 5, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}, sizeof(BiquadState),
                                    &processBiquad};

} // namespace zv::fx
