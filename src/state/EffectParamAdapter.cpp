#include "state/EffectParamAdapter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "bridge/dsp/effects/EffectCatalogue.h"
#include "state/EngineState.h"

namespace zv {

namespace {

using Range = EffectParamAdapter::ParamRange;

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

float dbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// One-pole coefficient of a time given in samples at 48 kHz.
float onePole(float samples)
{
    return static_cast<float>(1.0 - std::exp(-1.0 / static_cast<double>(std::max(samples, 0.001f))));
}

// The processor's defaults as a list of its parameter count (empty for a word without one).
std::vector<float> processorDefaults(const std::string& word)
{
    const fx::EffectProcessor* p = fx::processorFor(word);
    if (!p) return {};
    return {p->defaults.begin(), p->defaults.begin() + p->paramCount};
}

std::vector<float> completed(const std::string& word, std::span<const float> given)
{
    std::vector<float> out = processorDefaults(word);
    for (size_t i = 0; i < out.size() && i < given.size(); ++i) out[i] = given[i];
    return out;
}

// The first insert effect (in picker order) that runs this word.
std::optional<EngineState::InsertEffectDef> insertDefForWord(const std::string& word)
{
    for (const std::string& name : EngineState::availableInsertEffectNames()) {
        auto def = EngineState::insertDef(name);
        if (def && def->efxName == word) return def;
    }
    return std::nullopt;
}

} // namespace

std::map<int64_t, Range> EffectParamAdapter::paramRanges(const std::string& effectName)
{
    static const std::map<std::string, std::map<int64_t, Range>> tables = [] {
        const std::map<int64_t, Range> shaper{
            {0, {0, 1, "", 0.5f}}, {1, {0, 1, "", 0.5f}}, {2, {0, 1, "", 0.5f}}, {3, {0, 1, "", 0.8f}}};
        return std::map<std::string, std::map<int64_t, Range>>{
            {"Gain Utility", {{0, {0, 2, "", 1.0f}}}},
            {"Delay", {{0, {1, 96000, "smp", 4800.0f}}, {1, {0, 0.95f, "", 0.3f}}, {2, {0, 1, "", 0.5f}}}},
            {"Reverb", {{0, {0, 1, "", 0.7f}}, {1, {0, 1, "", 0.5f}}, {2, {0, 1, "", 0.3f}}}},
            {"Compressor",
             {{0, {0.001f, 1, "", 0.5f}},
              {1, {1, 20, ":1", 0.25f}},
              {2, {0.0001f, 0.1f, "", 0.01f}},
              {3, {0.0001f, 0.1f, "", 0.1f}},
              {4, {0.1f, 10, "", 1.0f}}}},
            {"Tremolo", {{0, {0.1f, 20, "Hz", 5.0f}}, {1, {0, 1, "", 0.5f}}}},
            {"Distortion", shaper},
            {"Saturation", shaper},
            {"EQ Parametric",
             {{0, {0, 2, "", 1.0f}},
              {1, {-1, 1, "", 0.0f}},
              {2, {-1, 1, "", 0.0f}},
              {3, {-1, 1, "", 0.0f}},
              {4, {-1, 1, "", 0.0f}}}},
        };
    }();
    const auto it = tables.find(effectName);
    return it == tables.end() ? std::map<int64_t, Range>{} : it->second;
}

float EffectParamAdapter::convertToEngineValue(const std::string& effectName, int64_t paramIndex, float uiValue)
{
    // The catalogue's own effects are shown in engine units already.
    if (EngineState::insertEffectDefs().count(effectName)) return uiValue;
    const std::string name = lower(effectName);
    if (contains(name, "delay")) return paramIndex == 0 ? uiValue * 48.0f : uiValue;
    if (contains(name, "comp")) {
        if (paramIndex == 0 || paramIndex == 4 || paramIndex == 5) return dbToGain(uiValue);
        if (paramIndex == 2 || paramIndex == 3) return onePole(uiValue * 48.0f);
        return uiValue;
    }
    if (contains(name, "gain") || contains(name, "utility")) return paramIndex == 0 ? dbToGain(uiValue) : uiValue;
    return uiValue;
}

std::vector<float> EffectParamAdapter::fromInsert(const std::string& word, std::span<const float> stored)
{
    return completed(word, stored);
}

float EffectParamAdapter::fromSliderPosition(const std::string& word, int64_t paramIndex, float position)
{
    const auto def = insertDefForWord(word);
    const auto ranges = def ? paramRanges(def->uiName) : std::map<int64_t, Range>{};
    const auto it = ranges.find(paramIndex);
    if (it == ranges.end()) return std::isnan(position) ? 0.5f : std::clamp(position, 0.0f, 1.0f);
    const Range& r = it->second;
    if (std::isnan(position)) return r.uiDefault.value_or(r.min);
    return r.min + std::clamp(position, 0.0f, 1.0f) * (r.max - r.min);
}

float EffectParamAdapter::toSliderPosition(const std::string& word, int64_t paramIndex, float engineValue)
{
    const auto def = insertDefForWord(word);
    const auto ranges = def ? paramRanges(def->uiName) : std::map<int64_t, Range>{};
    const auto it = ranges.find(paramIndex);
    if (it == ranges.end()) return engineValue;
    return (engineValue - it->second.min) / (it->second.max - it->second.min);
}

std::string EffectParamAdapter::chainWord(const std::string& key)
{
    std::string word = "EFX-" + key;
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return word;
}

std::vector<float> EffectParamAdapter::fromChain(const std::string& key, std::span<const float> stored)
{
    const std::string word = chainWord(key);
    std::vector<float> out = processorDefaults(word);
    auto take = [&](size_t from, size_t to) {
        if (from < stored.size() && to < out.size()) out[to] = stored[from];
    };
    if (key == "delay") {
        // [mix, time in samples, feedback]
        take(0, 2);
        take(1, 0);
        take(2, 1);
    } else if (key == "reverb") {
        // [mix, room size, damping]: the room size is the decay
        take(0, 2);
        take(1, 0);
        take(2, 1);
    } else {
        for (size_t i = 0; i < stored.size(); ++i) take(i, i);
    }
    return out;
}

std::vector<float> EffectParamAdapter::fromGraphNode(const std::string& word, std::span<const float> values)
{
    std::vector<float> out = processorDefaults(word);
    auto at = [&](size_t i) -> std::optional<float> {
        return i < values.size() ? std::optional<float>(values[i]) : std::nullopt;
    };
    if (word == "EFX-DELAY") {
        // [time s, feedback, mix]
        if (auto t = at(0)) out[0] = *t * 48000.0f;
        if (auto f = at(1)) out[1] = *f;
        if (auto m = at(2)) out[2] = *m;
    } else if (word == "EFX-REVERB") {
        // [decay, mix]
        if (auto d = at(0)) out[0] = *d;
        if (auto m = at(1)) out[2] = *m;
    } else if (word == "EFX-COMPRESSOR") {
        // [threshold dB, ratio, attack s, release s]
        if (auto t = at(0)) out[0] = dbToGain(*t);
        if (auto r = at(1)) out[1] = *r;
        if (auto a = at(2)) out[2] = onePole(*a * 48000.0f);
        if (auto r = at(3)) out[3] = onePole(*r * 48000.0f);
        out[4] = 1.0f;
    } else {
        for (size_t i = 0; i < out.size() && i < values.size(); ++i) out[i] = values[i];
    }
    return out;
}

std::vector<float> EffectParamAdapter::programNodeValues(const std::string& word)
{
    if (const auto def = insertDefForWord(word)) return completed(word, def->paramDefaults);
    // The node graph's drive starts at a drive of 2 with 70 % of it mixed in.
    if (word == "EFX-DRIVE") return fromGraphNode(word, std::array{2.0f, 0.7f});
    return processorDefaults(word);
}

std::array<float, 5> EffectParamAdapter::biquad(FilterShape shape, float freqHz, float gainDb, float q)
{
    const double fs = 48000.0;
    const double f = std::isnan(freqHz) ? 1000.0 : std::clamp<double>(freqHz, 10.0, 0.48 * fs);
    const double Q = std::isnan(q) ? 0.7071 : std::clamp<double>(q, 0.05, 50.0);
    const double g = std::isnan(gainDb) ? 0.0 : std::clamp<double>(gainDb, -48.0, 48.0);
    const double w0 = 2.0 * std::numbers::pi * f / fs;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alpha = sw / (2.0 * Q);
    const double A = std::pow(10.0, g / 40.0);
    const double rootA = std::sqrt(A);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (shape) {
    case FilterShape::lowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case FilterShape::highPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case FilterShape::bandPass:
        b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case FilterShape::notch:
        b0 = 1, b1 = -2 * cw, b2 = 1, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case FilterShape::peaking:
        b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
        break;
    case FilterShape::lowShelf:
        b0 = A * ((A + 1) - (A - 1) * cw + 2 * rootA * alpha);
        b1 = 2 * A * ((A - 1) - (A + 1) * cw);
        b2 = A * ((A + 1) - (A - 1) * cw - 2 * rootA * alpha);
        a0 = (A + 1) + (A - 1) * cw + 2 * rootA * alpha;
        a1 = -2 * ((A - 1) + (A + 1) * cw);
        a2 = (A + 1) + (A - 1) * cw - 2 * rootA * alpha;
        break;
    case FilterShape::highShelf:
        b0 = A * ((A + 1) + (A - 1) * cw + 2 * rootA * alpha);
        b1 = -2 * A * ((A - 1) + (A + 1) * cw);
        b2 = A * ((A + 1) + (A - 1) * cw - 2 * rootA * alpha);
        a0 = (A + 1) - (A - 1) * cw + 2 * rootA * alpha;
        a1 = 2 * ((A - 1) - (A + 1) * cw);
        a2 = (A + 1) - (A - 1) * cw - 2 * rootA * alpha;
        break;
    }
    return {float(b0 / a0), float(b1 / a0), float(b2 / a0), float(a1 / a0), float(a2 / a0)};
}

} // namespace zv
