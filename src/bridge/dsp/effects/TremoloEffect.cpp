// EFX-TREMOLO: amplitude modulation. Parameters: rate (Hz), depth (0 to 1). The gain swings
// between 1 and 1 - depth once per period, starting at 1.
#include <numbers>

#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct TremoloState {
    double phase; // cycles, 0 to 1
};

void processTremolo(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const double rate = param(p, 0, 5.0f, 0.0f, 40.0f);
    const float depth = param(p, 1, 0.5f, 0.0f, 1.0f);
    auto& s = stateAt<TremoloState>(state);
    double phase = std::isfinite(s.phase) ? s.phase : 0.0;
    const double inc = rate / kSampleRate;
    if (depth == 0.0f) {
        phase += inc * frames;
    } else {
        for (uint32_t f = 0; f < frames; ++f) {
            const float swing = 0.5f - 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * phase));
            const float g = 1.0f - depth * swing;
            for (uint32_t c = 0; c < channels; ++c) buf[f * channels + c] *= g;
            phase += inc;
        }
    }
    s.phase = phase - std::floor(phase);
}

} // namespace

const EffectProcessor kTremoloEffect{"EFX-TREMOLO", 2, {5.0f, 0.5f}, sizeof(TremoloState), &processTremolo};

} // namespace zv::fx
