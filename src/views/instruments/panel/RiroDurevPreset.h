#pragma once
// A poly-synth preset: a named block of 42 floats in engine units (per-sample rates, filter
// coefficients, levels) in the preset layout the preset store saves by slot name. make() turns
// musical units into that block; factory() holds the 18 factory presets.
#include <string>
#include <utility>
#include <vector>

namespace zv {

struct RiroDurevPreset {
    std::string id;
    std::string name;
    std::string category;
    std::vector<float> params;

    static constexpr std::size_t blockSize = 42;

    // Shapes 0 saw, 1 square, 2 triangle, 3 sine; Hz; levels 0...1; seconds (0 = at once).
    static RiroDurevPreset make(const std::string& name, const std::string& category, float shapeA, float shapeB,
                                float cutoffHz, float reso, float atkS, float dcyS, float sus, float relS,
                                float gain, float oscBLevel, float subLevel, float subMult, float lfoHz,
                                float lfoDepth, float filterEnvAmt, float filterAtkS, float filterDcyS,
                                float filterSus, float filterRelS, float glideRate, float oscBFreqMult);

    // Bass, Lead, Pad, Pluck, Keys, Strings, FX; built once.
    static const std::vector<RiroDurevPreset>& factory();

    // The low-pass pair (b0, a1) for a cutoff; a per-sample rate for seconds (1 for 0); the LFO
    // phase step for Hz.
    static std::pair<float, float> lpf(float cutoffHz);
    static float rate(float seconds);
    static float lfoInc(float hz);
};

} // namespace zv
