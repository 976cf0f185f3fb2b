// EFX-GAIN: one linear gain. A change glides across the buffer instead of stepping.
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct GainState {
    float current;
    bool started;
};

void processGain(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const float target = param(paramsAt(params), 0, 1.0f, 0.0f, 16.0f);
    auto& s = stateAt<GainState>(state);
    if (!s.started) {
        s.current = target;
        s.started = true;
    }
    const float from = s.current;
    if (from == target) {
        if (target != 1.0f)
            for (uint64_t i = 0; i < uint64_t(frames) * channels; ++i) buf[i] *= target;
    } else {
        const float step = (target - from) / static_cast<float>(frames);
        for (uint32_t f = 0; f < frames; ++f) {
            const float g = f + 1 == frames ? target : from + step * static_cast<float>(f + 1);
            for (uint32_t c = 0; c < channels; ++c) buf[f * channels + c] *= g;
        }
    }
    s.current = target;
}

} // namespace

const EffectProcessor kGainEffect{"EFX-GAIN", 1, {1.0f}, sizeof(GainState), &processGain};

} // namespace zv::fx
