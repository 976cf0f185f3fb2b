#include "bridge/dsp/FactoryProgram.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "FactoryABI.h"
#include "bridge/dsp/PFunctionRegistry.h"

namespace zv {

namespace {

struct Info {
    PFunction f;
    bool generator;
    uint32_t builtin;
    const char* name;
};

// Declaration order.
constexpr Info kInfo[38] = {
    {PFunction::gain, false, 12, "gain"},
    {PFunction::arithmetic, false, 24, "arithmetic"},
    {PFunction::waveshaper, false, 56, "waveshaper"},
    {PFunction::biquad, false, 100, "biquad"},
    {PFunction::delay, false, 180, "delay"},
    {PFunction::oscillator, true, 260, "oscillator"},
    {PFunction::envelope, false, 316, "envelope"},
    {PFunction::signalMultiply, false, 484, "signalMultiply"},
    {PFunction::modRouter, false, 504, "modRouter"},
    {PFunction::squarePulse, true, 532, "squarePulse"},
    {PFunction::triangle, true, 596, "triangle"},
    {PFunction::wavetable, true, 664, "wavetable"},
    {PFunction::sine, false, 0, "sine"},
    {PFunction::noise, true, 764, "noise"},
    {PFunction::slewLimiter, false, 820, "slewLimiter"},
    {PFunction::recurrence, true, 864, "recurrence"},
    {PFunction::additive, true, 900, "additive"},
    {PFunction::samplePlayer, true, 1328, "samplePlayer"},
    {PFunction::oscNEON, true, 1428, "oscNEON"},
    {PFunction::biquadNEON, false, 1488, "biquadNEON"},
    {PFunction::envNEON, false, 1564, "envNEON"},
    {PFunction::gainNEON, false, 2012, "gainNEON"},
    {PFunction::sineNEON, true, 2036, "sineNEON"},
    {PFunction::phaseAccum, true, 2076, "phaseAccum"},
    {PFunction::sawShape, false, 2124, "sawShape"},
    {PFunction::squareShape, false, 2140, "squareShape"},
    {PFunction::triangleShape, false, 2164, "triangleShape"},
    {PFunction::subMixNEON, false, 2196, "subMixNEON"},
    {PFunction::oscBNEON, true, 2212, "oscBNEON"},
    {PFunction::vuzuVedaOscNEON, true, 2272, "vuzuVedaOscNEON"},
    {PFunction::syncMasterOscNEON, true, 2516, "syncMasterOscNEON"},
    {PFunction::syncSlaveOscNEON, true, 2764, "syncSlaveOscNEON"},
    {PFunction::noiseNEON, true, 3040, "noiseNEON"},
    {PFunction::waveFoldNEON, false, 3100, "waveFoldNEON"},
    {PFunction::ringModNEON, false, 3192, "ringModNEON"},
    {PFunction::glottalSourceNEON, true, 0, "glottalSourceNEON"},
    {PFunction::formantBankNEON, false, 0, "formantBankNEON"},
    {PFunction::vocalMixerNEON, false, 0, "vocalMixerNEON"},
};

const Info& info(PFunction f) {
    for (const auto& i : kInfo)
        if (i.f == f) return i;
    return kInfo[0];
}

float rawBits(uint32_t v) { return std::bit_cast<float>(v); }

constexpr double kTwoPi = 6.283185307179586;

// Biquad coefficient sets, computed in double and stored as floats.
struct Coeffs {
    double b0, b1, b2, a1, a2;
};
Coeffs lowpassCoeffs(double f, double q, double sr) {
    double w = kTwoPi * f / sr, cw = std::cos(w), alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    return {(1 - cw) / (2 * a0), (1 - cw) / a0, (1 - cw) / (2 * a0), -2 * cw / a0, (1 - alpha) / a0};
}
double clampedCutoff(double f, double sr) { return std::max(std::min(f, 0.49 * sr), 20.0); }

FactoryStage biquadStage(const Coeffs& c) {
    return FactoryStage::biquad(float(c.b0), float(c.b1), float(c.b2), float(c.a1), float(c.a2));
}

float rateFrom(float seconds, float sampleRate, float whenZero) {
    return seconds > 0 ? float(1.0 / (double(seconds) * sampleRate)) : whenZero;
}

std::optional<uint32_t> registryOffset(PFunction f) {
    auto r = PFunctionRegistry::shared().record(f);
    if (!r) return std::nullopt;
    return r->codeOffset;
}

} // namespace

namespace pfunction {

const std::array<PFunction, 38>& allCases() {
    static const std::array<PFunction, 38> cases = [] {
        std::array<PFunction, 38> a{};
        for (size_t i = 0; i < 38; ++i) a[i] = kInfo[i].f;
        return a;
    }();
    return cases;
}

std::optional<PFunction> fromRaw(int64_t raw) {
    if (raw < 1 || raw > 38) return std::nullopt;
    return static_cast<PFunction>(raw);
}

bool isGenerator(PFunction f) { return info(f).generator; }
uint32_t builtinOffset(PFunction f) { return info(f).builtin; }
const char* name(PFunction f) { return info(f).name; }

uint32_t binaryOffset(PFunction f) {
    if (auto o = registryOffset(f)) return *o;
    return builtinOffset(f);
}

} // namespace pfunction

// Stages

FactoryStage::FactoryStage(PFunction f, std::span<const float> values, bool aux)
    : pFunc(f), writesToAux(aux) {
    std::copy_n(values.begin(), std::min<size_t>(values.size(), 16), context.begin());
}
FactoryStage::FactoryStage(PFunction f, std::initializer_list<float> values, bool aux)
    : FactoryStage(f, std::span<const float>(values.begin(), values.size()), aux) {}
FactoryStage::FactoryStage(PFunction f, bool aux) : pFunc(f), writesToAux(aux) {}

FactoryStage FactoryStage::gain(float g, bool aux) { return {PFunction::gain, {g}, aux}; }
FactoryStage FactoryStage::arithmetic(float scale, float offset, float mix) {
    return {PFunction::arithmetic, {scale, offset, mix}};
}
FactoryStage FactoryStage::waveshaper(float drive) {
    return {PFunction::waveshaper, {drive, 15.0f, 6.0f}};
}
FactoryStage FactoryStage::biquad(float b0, float b1, float b2, float a1, float a2) {
    return {PFunction::biquad, {b0, b1, b2, a1, a2, 0, 0, 0, 0}};
}
FactoryStage FactoryStage::lowpass(float cutoff, float sr) {
    return biquadStage(lowpassCoeffs(cutoff, 1.0, sr));
}
FactoryStage FactoryStage::highpass(float cutoff, float q, float sr) {
    double w = kTwoPi * clampedCutoff(cutoff, sr) / sr, cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return biquadStage({(1 + cw) / (2 * a0), -(1 + cw) / a0, (1 + cw) / (2 * a0), -2 * cw / a0,
                        (1 - alpha) / a0});
}
FactoryStage FactoryStage::bandpass(float center, float q, float sr) {
    double w = kTwoPi * clampedCutoff(center, sr) / sr, cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return biquadStage({alpha / a0, 0, -alpha / a0, -2 * cw / a0, (1 - alpha) / a0});
}
FactoryStage FactoryStage::notch(float center, float q, float sr) {
    double w = kTwoPi * clampedCutoff(center, sr) / sr, cw = std::cos(w);
    double alpha = std::sin(w) / (2.0 * q), a0 = 1 + alpha;
    return biquadStage({1 / a0, -2 * cw / a0, 1 / a0, -2 * cw / a0, (1 - alpha) / a0});
}
FactoryStage FactoryStage::delay(float delaySamples, float feedback, float mix) {
    return {PFunction::delay, {delaySamples, feedback, mix, 0}};
}
FactoryStage FactoryStage::oscillator(float freq, float amp, float sr, bool aux) {
    return {PFunction::oscillator, {freq, 2 * amp, 1 / sr, -amp, 0}, aux};
}
FactoryStage FactoryStage::envelope(float attack, float decay, float sustain, float release,
                                    float gate) {
    return {PFunction::envelope,
            {rateFrom(attack, 48000, 1), rateFrom(decay, 48000, 0), sustain,
             rateFrom(release, 48000, 0), gate, 0, 0}};
}
FactoryStage FactoryStage::signalMultiply(float depth, float center) {
    return {PFunction::signalMultiply, {depth, center}};
}
FactoryStage FactoryStage::modRouter(uint32_t target, float depth, float center) {
    return {PFunction::modRouter, {rawBits(target), depth, center}};
}
FactoryStage FactoryStage::squarePulse(float freq, float amp, float width, float sr, bool aux) {
    return {PFunction::squarePulse, {freq, amp, 1 / sr, width, 0}, aux};
}
FactoryStage FactoryStage::triangle(float freq, float amp, float sr, bool aux) {
    return {PFunction::triangle, {freq, -2 * amp, 1 / sr, amp, 0}, aux};
}
FactoryStage FactoryStage::noise(float amp, uint32_t seed, bool aux) {
    return {PFunction::noise, {amp, 1.0f / 2147483648.0f, rawBits(seed)}, aux};
}
FactoryStage FactoryStage::slewLimiter(float rate) { return {PFunction::slewLimiter, {rate}}; }
FactoryStage FactoryStage::recurrence(float c1, float amp, float y1, float y2, bool aux) {
    return {PFunction::recurrence, {c1, amp, y1, y2}, aux};
}
FactoryStage FactoryStage::recurrenceSine(float freq, float amp, float sr, bool aux) {
    double w = kTwoPi * freq / sr;
    return {PFunction::recurrence, {float(2 * std::cos(w)), amp, 0, float(-std::sin(w))}, aux};
}
FactoryStage FactoryStage::recurrencePluck(float freq, float amp, float decay, float sr, bool aux) {
    double w = kTwoPi * freq / sr;
    return {PFunction::recurrence, {float(2 * std::cos(w) * decay), amp, 0, float(-std::sin(w))},
            aux};
}
FactoryStage FactoryStage::additive(float freq, float amp, uint32_t harmonicsOffset, float sr,
                                    bool aux) {
    return {PFunction::additive, {freq / sr, amp, 0, rawBits(harmonicsOffset)}, aux};
}

namespace {
FactoryStage fourVoiceOsc(PFunction f, std::span<const float> freqs, std::span<const float> amps,
                          float sr, bool aux) {
    FactoryStage s(f, aux);
    for (size_t i = 0; i < 4; ++i) {
        float fr = i < freqs.size() ? freqs[i] : 0.0f;
        float a = i < amps.size() ? amps[i] : 0.0f;
        s.context[i] = fr;
        s.context[4 + i] = 2 * a;
        s.context[8 + i] = 1 / sr;
        s.context[12 + i] = -a;
    }
    return s;
}
} // namespace

FactoryStage FactoryStage::oscillatorNEON(std::span<const float> freqs, std::span<const float> amps,
                                          float sr) {
    return fourVoiceOsc(PFunction::oscNEON, freqs, amps, sr, false);
}
FactoryStage FactoryStage::oscBNEON(std::span<const float> freqs, std::span<const float> amps,
                                    float sr, bool aux) {
    return fourVoiceOsc(PFunction::oscBNEON, freqs, amps, sr, aux);
}
FactoryStage FactoryStage::lowpassNEON(float cutoff, float q, float sr) {
    Coeffs c = lowpassCoeffs(clampedCutoff(cutoff, sr), q, sr);
    return {PFunction::biquadNEON, {float(c.b0), float(c.b1), float(c.b2), float(c.a1), float(c.a2)}};
}
FactoryStage FactoryStage::syncMasterOscNEON(float, float tableSize) {
    FactoryStage s(PFunction::syncMasterOscNEON);
    s.context[12] = tableSize;
    return s;
}
FactoryStage FactoryStage::syncSlaveOscNEON(float, float tableSize, float fmDepth) {
    FactoryStage s(PFunction::syncSlaveOscNEON);
    s.context[12] = tableSize;
    s.context[13] = fmDepth;
    return s;
}
FactoryStage FactoryStage::noiseNEON(float amp, bool aux) {
    FactoryStage s(PFunction::noiseNEON, aux);
    const uint32_t seeds[4] = {0xDEADBEEFu, 0xCAFEBABEu, 0x12345678u, 0x87654321u};
    for (int i = 0; i < 4; ++i) {
        s.context[i] = amp;
        s.context[4 + i] = rawBits(seeds[i]);
    }
    s.context[8] = 1.0f / 2147483648.0f;
    return s;
}
FactoryStage FactoryStage::vuzuVedaOscNEON(float, float tableSize, bool aux) {
    FactoryStage s(PFunction::vuzuVedaOscNEON, aux);
    s.context[12] = tableSize;
    return s;
}
FactoryStage FactoryStage::subMixNEON(float level) { return {PFunction::subMixNEON, {level}}; }
FactoryStage FactoryStage::envelopeNEON(float attack, float decay, float sustain, float release,
                                        float mode, uint32_t stateOffset, float sr) {
    FactoryStage s(PFunction::envNEON);
    s.context[0] = rateFrom(attack, sr, 1);
    s.context[1] = rateFrom(decay, sr, 1);
    s.context[2] = sustain;
    s.context[3] = rateFrom(release, sr, 0);
    s.context[12] = mode;
    s.context[13] = rawBits(stateOffset);
    return s;
}
FactoryStage FactoryStage::gainNEON(float g) { return {PFunction::gainNEON, {g}}; }
FactoryStage FactoryStage::waveFoldNEON(float g) { return {PFunction::waveFoldNEON, {g}}; }
FactoryStage FactoryStage::ringModNEON() { return FactoryStage(PFunction::ringModNEON); }

// Programs

bool FactoryProgram::serialize(uint8_t* block) const { return serialize(block, registryOffset); }

bool FactoryProgram::serialize(uint8_t* block,
                               std::optional<uint32_t> (*lookup)(PFunction)) const {
    if (!block || !fitsBlock()) return false;
    std::array<uint32_t, kMaxStages> words{};
    for (size_t k = 0; k < stages.size(); ++k) {
        auto off = lookup(stages[k].pFunc);
        // a stage without code in the catalogue refuses the whole program
        if (!off || *off > ZV_OFFSET_MASK) return false;
        words[k] = *off | (stages[k].writesToAux ? ZV_AUX_BIT : 0u);
    }
    const size_t n = stages.size();
    std::memset(block, 0, 64 * n + 64);
    for (size_t k = 0; k < n; ++k)
        std::memcpy(block + 64 + 64 * k, stages[k].context.data(), 64);
    std::memcpy(block + 4, words.data(), 4 * n);
    const uint32_t count = static_cast<uint32_t>(n);
    std::memcpy(block, &count, 4);
    return true;
}

bool FactoryProgram::isRunnable() const {
    if (!fitsBlock()) return false;
    for (const auto& s : stages)
        if (!registryOffset(s.pFunc)) return false;
    return true;
}

int64_t FactoryProgram::oscillatorStageIndex() const {
    for (const auto& s : stages)
        if (s.pFunc == PFunction::recurrence || s.pFunc == PFunction::additive ||
            s.pFunc == PFunction::sineNEON)
            return -1;
    for (size_t k = 0; k < stages.size(); ++k)
        if (stages[k].pFunc == PFunction::oscillator || stages[k].pFunc == PFunction::oscNEON)
            return static_cast<int64_t>(k);
    return 0;
}

int64_t FactoryProgram::envelopeStageIndex() const {
    for (size_t k = 0; k < stages.size(); ++k)
        if (stages[k].pFunc == PFunction::envelope || stages[k].pFunc == PFunction::envNEON)
            return static_cast<int64_t>(k);
    return 1;
}

} // namespace zv
