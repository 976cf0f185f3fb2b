// EFX-MORPHER, the distortion and saturation of the insert slots and the instrument's chain: a
// normalised tanh shaper followed by a tone low-pass. Parameters: drive (0 nearly clean, 1 hard),
// tone (0 dark, 1 open), mix (0 dry, 1 shaped only), output (linear level). A symmetric curve, so
// it adds odd harmonics: the third first.
#include <numbers>

#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct MorpherState {
    float lowpass[2];
};

void processMorpher(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float drive = param(p, 0, 0.5f, 0.0f, 1.0f);
    const float tone = param(p, 1, 0.5f, 0.0f, 1.0f);
    const float mix = param(p, 2, 0.5f, 0.0f, 1.0f);
    const float output = param(p, 3, 0.8f, 0.0f, 2.0f);
    const float k = 1e-3f + 10.0f * drive;
    const float norm = 1.0f / std::tanh(k);
    const float cutoff = 200.0f * std::pow(100.0f, tone);
    const float alpha = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / kSampleRate);
    const float dry = 1.0f - mix;
    auto& s = stateAt<MorpherState>(state);
    const uint32_t kept = stateChannels(channels);
    for (uint32_t c = 0; c < kept; ++c) {
        float lp = std::isfinite(s.lowpass[c]) ? s.lowpass[c] : 0.0f;
        for (uint32_t f = 0; f < frames; ++f) {
            float& v = buf[f * channels + c];
            const float u = v / kBusLevel;
            lp += alpha * (std::tanh(k * u) * norm - lp);
            v = output * (dry * u + mix * lp) * kBusLevel;
        }
        s.lowpass[c] = lp;
    }
}

} // namespace

const EffectProcessor kMorpherEffect{"EFX-MORPHER", 4, {0.5f, 0.5f, 0.5f, 0.8f}, sizeof(MorpherState),
                                     &processMorpher};

} // namespace zv::fx
