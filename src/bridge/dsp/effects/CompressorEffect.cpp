// EFX-COMPRESSOR: a stereo-linked peak compressor. Parameters: threshold (linear, mix level),
// ratio, attack and release (one-pole coefficients per sample), make-up (linear). Above the
// threshold a steady level L comes out at makeup x L x (threshold / L)^(1 - 1/ratio).
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct CompressorState {
    float envelope;
};

// A ratio below 1 is read as its reciprocal (0.25 is 4:1); nothing gives expansion.
float effectiveRatio(float r)
{
    if (!(r > 0.0f)) r = 0.25f;
    if (r < 1.0f) r = 1.0f / r;
    return std::fmin(r, 100.0f);
}

void processCompressor(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float threshold = param(p, 0, 0.5f, 1e-4f, 1.0f);
    const float slope = 1.0f - 1.0f / effectiveRatio(p.get(1));
    const float attack = param(p, 2, 0.01f, 1e-6f, 1.0f);
    const float release = param(p, 3, 0.1f, 1e-6f, 1.0f);
    const float makeup = param(p, 4, 1.0f, 0.0f, 16.0f);
    auto& s = stateAt<CompressorState>(state);
    float env = std::isfinite(s.envelope) ? s.envelope : 0.0f;
    const uint32_t kept = stateChannels(channels);
    for (uint32_t f = 0; f < frames; ++f) {
        float* frame = buf + size_t(f) * channels;
        float level = 0.0f;
        for (uint32_t c = 0; c < kept; ++c) level = std::fmax(level, std::fabs(frame[c]));
        level /= kBusLevel;
        env += (level > env ? attack : release) * (level - env);
        const float g = env > threshold ? std::pow(threshold / env, slope) * makeup : makeup;
        for (uint32_t c = 0; c < kept; ++c) frame[c] *= g;
    }
    s.envelope = env;
}

} // namespace

const EffectProcessor kCompressorEffect{"EFX-COMPRESSOR", 5, {0.5f, 0.25f, 0.01f, 0.1f, 1.0f},
                                        sizeof(CompressorState), &processCompressor};

} // namespace zv::fx
