#include "views/instruments/panel/RiroDurevPreset.h"

#include <cmath>

namespace zv {

namespace {
constexpr float kRate = 48000.0f;
constexpr float kTwoPi = 6.2831855f;
} // namespace

std::pair<float, float> RiroDurevPreset::lpf(float cutoffHz)
{
    const float b0 = 1.0f - std::exp(-kTwoPi * cutoffHz / kRate);
    return {b0, 1.0f - b0};
}

float RiroDurevPreset::rate(float seconds) { return seconds == 0.0f ? 1.0f : 1.0f / (seconds * kRate); }

float RiroDurevPreset::lfoInc(float hz) { return hz / kRate; }

RiroDurevPreset RiroDurevPreset::make(const std::string& name, const std::string& category, float shapeA,
                                      float shapeB, float cutoffHz, float reso, float atkS, float dcyS, float sus,
                                      float relS, float gain, float oscBLevel, float subLevel, float subMult,
                                      float lfoHz, float lfoDepth, float filterEnvAmt, float filterAtkS,
                                      float filterDcyS, float filterSus, float filterRelS, float glideRate,
                                      float oscBFreqMult)
{
    std::vector<float> p(blockSize, 0.0f);
    const auto [b0, a1] = lpf(cutoffHz);
    p[0] = shapeA;
    p[1] = shapeB;
    p[2] = b0;
    p[3] = a1;
    p[4] = reso;
    p[5] = rate(atkS);
    p[6] = rate(dcyS);
    p[7] = sus;
    p[8] = rate(relS);
    p[9] = gain;
    p[14] = oscBLevel;
    p[15] = subLevel;
    p[16] = subMult;
    p[17] = lfoInc(lfoHz);
    p[22] = lfoDepth;
    p[23] = filterEnvAmt;
    p[24] = rate(filterAtkS);
    p[25] = rate(filterDcyS);
    p[30] = filterSus;
    p[31] = rate(filterRelS);
    p[32] = glideRate;
    p[33] = oscBFreqMult;
    return {name, name, category, std::move(p)};
}

const std::vector<RiroDurevPreset>& RiroDurevPreset::factory()
{
    static const std::vector<RiroDurevPreset> presets{
        make("Sub Bass", "Bass", 3, 0, 200, 0.1f, 0.005f, 0.1f, 0.9f, 0.1f, 0.9f, 0, 0.5f, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1),
        make("Warm Bass", "Bass", 0, 0, 600, 0.3f, 0.005f, 0.3f, 0.6f, 0.15f, 0.85f, 0, 0, 0.5f, 0, 0, 0.4f, 0.005f, 0.3f, 0.2f, 0.15f, 1, 1),
        make("Acid Bass", "Bass", 0, 0, 400, 0.8f, 0.002f, 0.15f, 0, 0.05f, 0.85f, 0, 0, 0.5f, 0, 0, 0.7f, 0, 0.2f, 0, 0.05f, 1, 1),
        make("Bright Lead", "Lead", 0, 0, 12000, 0.15f, 0.002f, 0.1f, 0.8f, 0.2f, 0.75f, 0, 0, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1),
        make("Sync Lead", "Lead", 0, 1, 6000, 0.3f, 0.002f, 0.2f, 0.7f, 0.15f, 0.7f, 0.5f, 0, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 2),
        make("Mono Glide", "Lead", 0, 0, 5000, 0.4f, 0.01f, 0.3f, 0.6f, 0.3f, 0.7f, 0, 0, 0.5f, 0, 0, 0.3f, 0.01f, 0.4f, 0.3f, 0.3f, 0.02f, 1),
        make("Warm Pad", "Pad", 0, 0, 3000, 0.1f, 0.8f, 0.5f, 0.8f, 1.5f, 0.6f, 0.4f, 0, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1.005f),
        make("Digital Pad", "Pad", 1, 0, 4000, 0.2f, 0.5f, 0.8f, 0.7f, 1, 0.55f, 0.3f, 0, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 0.998f),
        make("Ambient Wash", "Pad", 2, 0, 2000, 0.05f, 2, 1, 0.9f, 3, 0.5f, 0, 0, 0.5f, 0.3f, 0.15f, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1),
        make("Basic Pluck", "Pluck", 0, 0, 8000, 0.1f, 0, 0.4f, 0, 0.3f, 0.8f, 0, 0, 0.5f, 0, 0, 0.6f, 0, 0.3f, 0, 0.2f, 1, 1),
        make("Piano-ish", "Pluck", 2, 0, 5000, 0.05f, 0, 0.8f, 0, 0.5f, 0.75f, 0, 0, 0.5f, 0, 0, 0.4f, 0, 0.6f, 0, 0.4f, 1, 1),
        make("Bell", "Pluck", 3, 0, 10000, 0, 0, 1.5f, 0, 1, 0.6f, 0.3f, 0, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 3),
        make("Electric Piano", "Keys", 3, 0, 6000, 0.1f, 0, 1, 0, 0.4f, 0.7f, 0, 0, 0.5f, 0, 0, 0.3f, 0, 0.8f, 0, 0.3f, 1, 1),
        make("Organ", "Keys", 3, 0, 8000, 0, 0.003f, 0.01f, 0.95f, 0.05f, 0.6f, 0.5f, 0.4f, 0.5f, 0, 0, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 2),
        make("Ensemble", "Strings", 0, 0, 4000, 0.15f, 0.4f, 0.3f, 0.85f, 0.8f, 0.6f, 0.5f, 0, 0.5f, 5, 0.04f, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1.003f),
        make("Solo String", "Strings", 0, 0, 5000, 0.2f, 0.15f, 0.2f, 0.8f, 0.4f, 0.65f, 0, 0, 0.5f, 5.5f, 0.06f, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1),
        make("Noise Sweep", "FX", 0, 0, 500, 0.7f, 0.5f, 2, 0, 0.5f, 0.5f, 0, 0, 0.5f, 0, 0, 0.9f, 2, 1, 0, 0.5f, 1, 1),
        make("Wobble", "FX", 0, 0, 2000, 0.6f, 0.01f, 0.1f, 0.8f, 0.3f, 0.7f, 0, 0, 0.5f, 4, 0.5f, 0, 0.01f, 0.2f, 0.7f, 0.3f, 1, 1),
    };
    return presets;
}

} // namespace zv
