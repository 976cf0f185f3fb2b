// EFX-DELAY: a feedback delay per channel. Parameters: time (samples at 48 kHz, 1 to 96000),
// feedback (0 to 0.98 here; each repeat is the one before times the feedback), mix (0 dry, 1 only
// the repeats). The line is part of the state, so it exists before the first buffer.
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

constexpr uint32_t kLineLength = 131072; // a power of two above the longest time, 96000
constexpr uint32_t kMask = kLineLength - 1;

struct DelayState {
    uint32_t write;
    float line[2][kLineLength];
};

void processDelay(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const auto time = static_cast<uint32_t>(std::lround(param(p, 0, 4800.0f, 1.0f, 96000.0f)));
    const float feedback = param(p, 1, 0.3f, 0.0f, 0.98f);
    const float mix = param(p, 2, 0.5f, 0.0f, 1.0f);
    const float dry = 1.0f - mix;
    auto& s = stateAt<DelayState>(state);
    const uint32_t kept = stateChannels(channels);
    uint32_t w = s.write & kMask;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t r = (w - time) & kMask;
        for (uint32_t c = 0; c < kept; ++c) {
            float& v = buf[f * channels + c];
            const float x = v;
            const float echo = s.line[c][r];
            s.line[c][w] = x + feedback * echo;
            v = dry * x + mix * echo;
        }
        w = (w + 1) & kMask;
    }
    s.write = w;
}

} // namespace

const EffectProcessor kDelayEffect{"EFX-DELAY", 3, {4800.0f, 0.3f, 0.5f}, sizeof(DelayState), &processDelay};

} // namespace zv::fx
