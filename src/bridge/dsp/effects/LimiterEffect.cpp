// EFX-LIMITER, the channel strip's limiter: a stereo-linked peak limiter with instant attack and
// no look-ahead, so no sample ever passes the ceiling. Parameters: ceiling (linear, mix level,
// 0.0001 to 1), release (ms, 1 to 2000: the time constant of the gain's return toward 1).
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

struct LimiterState {
    float cut; // 1 - gain, so a cleared state is unity gain
};

// Unlike param(), an infinite value also means the default here.
inline float knob(const EffectParams& p, int i, float def, float lo, float hi)
{
    return std::isfinite(p.get(i)) ? param(p, i, def, lo, hi) : def;
}

constexpr float kDefaultCeiling = 0.96605088f; // -0.3 dB

void processLimiter(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float ceiling = knob(p, 0, kDefaultCeiling, 1e-4f, 1.0f);
    const float releaseMs = knob(p, 1, 100.0f, 1.0f, 2000.0f);
    const float recover = std::exp(-1000.0f / (releaseMs * kSampleRate));
    const float limit = ceiling * kBusLevel;
    auto& s = stateAt<LimiterState>(state);
    float cut = s.cut >= 0.0f && s.cut <= 1.0f ? s.cut : 0.0f;
    const uint32_t kept = stateChannels(channels);
    for (uint32_t f = 0; f < frames; ++f) {
        float* frame = buf + size_t(f) * channels;
        float level = 0.0f;
        for (uint32_t c = 0; c < kept; ++c) {
            if (!std::isfinite(frame[c])) frame[c] = 0.0f; // infinity would pull the gain to 0
            level = std::fmax(level, std::fabs(frame[c]));
        }
        level /= kBusLevel;
        // The release decays the cut, not the gain: 1 - gain would round and stall near 1.
        cut *= recover;
        float g = 1.0f - cut;
        if (level * g > ceiling) {
            g = ceiling / level;
            cut = 1.0f - g;
        }
        // The clamp only absorbs the rounding of x * ceiling / level.
        for (uint32_t c = 0; c < kept; ++c) frame[c] = std::fmin(std::fmax(frame[c] * g, -limit), limit);
    }
    s.cut = cut;
}

} // namespace

const EffectProcessor kLimiterEffect{"EFX-LIMITER", 2, {kDefaultCeiling, 100.0f}, sizeof(LimiterState),
                                     &processLimiter};

} // namespace zv::fx
