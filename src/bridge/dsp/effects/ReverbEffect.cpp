// EFX-REVERB: a small feedback delay network: eight delay lines of mutually prime lengths, mixed
// through an orthogonal (Hadamard) matrix, each with a damping low-pass and a loop gain that sets
// the decay time. Parameters: decay (0 to 1: 0.2 s to 10 s to fall 60 dB), damping (0 to 1: how
// fast the highs die first), mix (0 dry, 1 only the reverberation). Every loop gain is below 1,
// so the tail always ends.
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv::fx {
namespace {

constexpr int kLines = 8;
constexpr uint32_t kLineLength = 4096;
constexpr uint32_t kLengths[kLines] = {1031, 1327, 1523, 1693, 1871, 2053, 2281, 2437};
constexpr float kWetScale = 0.5f;

struct ReverbState {
    uint32_t pos[kLines];
    float lowpass[kLines];
    float line[kLines][kLineLength];
};

// In-place fast Walsh-Hadamard transform of eight values, scaled to stay orthogonal.
inline void hadamard(float* v)
{
    for (int len = 1; len < kLines; len <<= 1)
        for (int i = 0; i < kLines; i += 2 * len)
            for (int j = i; j < i + len; ++j) {
                const float a = v[j], b = v[j + len];
                v[j] = a + b;
                v[j + len] = a - b;
            }
    constexpr float kNorm = 0.35355339f; // 1 / sqrt(8)
    for (int i = 0; i < kLines; ++i) v[i] *= kNorm;
}

void processReverb(float* buf, uint32_t frames, uint32_t channels, uint64_t params, uint64_t state)
{
    const EffectParams& p = paramsAt(params);
    const float decay = param(p, 0, 0.7f, 0.0f, 1.0f);
    const float damping = param(p, 1, 0.5f, 0.0f, 1.0f);
    const float mix = param(p, 2, 0.3f, 0.0f, 1.0f);
    const float dry = 1.0f - mix;
    const float rt60 = 0.2f * std::pow(50.0f, decay);
    float gain[kLines];
    for (int i = 0; i < kLines; ++i)
        gain[i] = std::pow(10.0f, -3.0f * static_cast<float>(kLengths[i]) / (rt60 * kSampleRate));
    const float damp = 0.85f * damping;
    auto& s = stateAt<ReverbState>(state);
    for (int i = 0; i < kLines; ++i) {
        if (!std::isfinite(s.lowpass[i])) s.lowpass[i] = 0.0f;
        s.pos[i] %= kLengths[i];
    }
    const uint32_t kept = stateChannels(channels);
    for (uint32_t f = 0; f < frames; ++f) {
        float* frame = buf + size_t(f) * channels;
        const float in = kept == 2 ? 0.5f * (frame[0] + frame[1]) : (kept == 1 ? frame[0] : 0.0f);
        float v[kLines];
        for (int i = 0; i < kLines; ++i) {
            const float out = s.line[i][s.pos[i]];
            s.lowpass[i] = out + damp * (s.lowpass[i] - out);
            v[i] = s.lowpass[i];
        }
        const float left = kWetScale * (v[0] + v[2] + v[4] + v[6]);
        const float right = kWetScale * (v[1] + v[3] + v[5] + v[7]);
        hadamard(v);
        for (int i = 0; i < kLines; ++i) {
            s.line[i][s.pos[i]] = gain[i] * v[i] + ((i & 1) ? -in : in);
            if (++s.pos[i] == kLengths[i]) s.pos[i] = 0;
        }
        if (kept >= 1) frame[0] = dry * frame[0] + mix * left;
        if (kept == 2) frame[1] = dry * frame[1] + mix * right;
    }
}

} // namespace

const EffectProcessor kReverbEffect{"EFX-REVERB", 3, {0.7f, 0.5f, 0.3f}, sizeof(ReverbState), &processReverb};

} // namespace zv::fx
