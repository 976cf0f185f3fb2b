// Poly-synth presets: the preset layout over the poly synth's parameter block, the conversion of
// musical units into engine units, the 20 factory presets, capture and apply.
#include "models/PresetManager.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace zv {

namespace {

constexpr float kRate = 48000.0f;
constexpr float kTwoPi = 6.283185f;

// A step per sample for a time in seconds; very short times (and values that are not numbers)
// start at once.
float rateFromSeconds(float s) { return s > 0.001f ? 1.0f / (s * kRate) : 1.0f; }

struct TimeKey {
    const char* key;
    int element;
};
constexpr TimeKey kTimeKeys[] = {{"attack", 5},         {"decay", 6},         {"release", 8},
                                 {"filter_attack", 24}, {"filter_decay", 25}, {"filter_release", 31}};
struct PlainKey {
    const char* key;
    int element;
};
constexpr PlainKey kLastKeys[] = {{"sustain", 7}, {"gain", 9}, {"filter_sustain", 30}};

} // namespace

const std::vector<PresetManager::LayoutEntry>& PresetManager::riroDurevLayout()
{
    static const std::vector<LayoutEntry> layout{
        {0, "shape_a"},        {1, "shape_b"},          {2, "filter_b0"},      {3, "filter_a1"},
        {4, "resonance"},      {5, "atk_rate"},         {6, "dcy_rate"},       {7, "sustain"},
        {8, "rel_rate"},       {9, "gain"},             {14, "osc_b_level"},   {15, "sub_level"},
        {16, "sub_mult"},      {17, "lfo_inc"},         {22, "lfo_depth"},     {23, "filter_env_amt"},
        {24, "filt_atk_rate"}, {25, "filt_dcy_rate"},   {30, "filt_sustain"},  {31, "filt_rel_rate"},
        {32, "glide_rate"},    {33, "osc_b_freq_mult"},
    };
    return layout;
}

const std::vector<SynthPreset>& PresetManager::factoryRiroDurevPresets()
{
    static const std::vector<SynthPreset> list = [] {
        struct Row {
            const char* name;
            std::vector<std::string> tags;
            std::map<std::string, float> values;
        };
        const std::vector<Row> rows{
            {"Sub Bass", {"Bass", "Factory"},
             {{"shape_a", 3}, {"cutoff_hz", 200}, {"resonance", 0.1f}, {"attack", 0.005f}, {"decay", 0.1f},
              {"sustain", 0.9f}, {"release", 0.1f}, {"gain", 0.9f}, {"sub_level", 0.5f}}},
            {"Warm Bass", {"Bass", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 600}, {"resonance", 0.3f}, {"attack", 0.005f}, {"decay", 0.3f},
              {"sustain", 0.6f}, {"release", 0.15f}, {"gain", 0.85f}, {"filter_env_amt", 0.4f}}},
            {"Acid Bass", {"Bass", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 400}, {"resonance", 0.8f}, {"attack", 0.002f}, {"decay", 0.15f},
              {"sustain", 0}, {"release", 0.05f}, {"gain", 0.85f}, {"filter_env_amt", 0.7f}}},
            {"Bright Lead", {"Lead", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 12000}, {"resonance", 0.15f}, {"attack", 0.002f}, {"decay", 0.1f},
              {"sustain", 0.8f}, {"release", 0.2f}, {"gain", 0.75f}}},
            {"Sync Lead", {"Lead", "Factory"},
             {{"shape_a", 0}, {"shape_b", 1}, {"cutoff_hz", 6000}, {"resonance", 0.3f}, {"attack", 0.002f},
              {"decay", 0.2f}, {"sustain", 0.7f}, {"release", 0.15f}, {"gain", 0.7f}, {"osc_b_level", 0.5f},
              {"osc_b_freq_mult", 2}}},
            {"Mono Glide", {"Lead", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 5000}, {"resonance", 0.4f}, {"attack", 0.01f}, {"decay", 0.3f},
              {"sustain", 0.6f}, {"release", 0.3f}, {"gain", 0.7f}, {"glide_rate", 0.02f}}},
            {"Warm Pad", {"Pad", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 3000}, {"resonance", 0.1f}, {"attack", 0.8f}, {"decay", 0.5f},
              {"sustain", 0.8f}, {"release", 1.5f}, {"gain", 0.6f}, {"osc_b_level", 0.4f},
              {"osc_b_freq_mult", 1.005f}}},
            {"Digital Pad", {"Pad", "Factory"},
             {{"shape_a", 1}, {"cutoff_hz", 4000}, {"resonance", 0.2f}, {"attack", 0.5f}, {"decay", 0.8f},
              {"sustain", 0.7f}, {"release", 1}, {"gain", 0.55f}, {"osc_b_level", 0.3f},
              {"osc_b_freq_mult", 0.998f}}},
            {"Ambient Wash", {"Pad", "Factory"},
             {{"shape_a", 2}, {"cutoff_hz", 2000}, {"resonance", 0.05f}, {"attack", 2}, {"decay", 1},
              {"sustain", 0.9f}, {"release", 3}, {"gain", 0.5f}, {"lfo_hz", 0.3f}, {"lfo_depth", 0.15f}}},
            {"Basic Pluck", {"Pluck", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 8000}, {"resonance", 0.1f}, {"attack", 0.001f}, {"decay", 0.4f},
              {"sustain", 0}, {"release", 0.3f}, {"gain", 0.8f}, {"filter_env_amt", 0.6f}}},
            {"Piano-ish", {"Pluck", "Keys", "Factory"},
             {{"shape_a", 2}, {"cutoff_hz", 5000}, {"resonance", 0.05f}, {"attack", 0.001f}, {"decay", 0.8f},
              {"sustain", 0}, {"release", 0.5f}, {"gain", 0.75f}, {"filter_env_amt", 0.4f}}},
            {"Bell", {"Pluck", "Factory"},
             {{"shape_a", 3}, {"cutoff_hz", 10000}, {"resonance", 0}, {"attack", 0.001f}, {"decay", 1.5f},
              {"sustain", 0}, {"release", 1}, {"gain", 0.6f}, {"osc_b_level", 0.3f}, {"osc_b_freq_mult", 3}}},
            {"Electric Piano", {"Keys", "Factory"},
             {{"shape_a", 3}, {"cutoff_hz", 6000}, {"resonance", 0.1f}, {"attack", 0.001f}, {"decay", 1},
              {"sustain", 0}, {"release", 0.4f}, {"gain", 0.7f}, {"filter_env_amt", 0.3f}}},
            {"Organ", {"Keys", "Factory"},
             {{"shape_a", 3}, {"cutoff_hz", 8000}, {"resonance", 0}, {"attack", 0.003f}, {"decay", 0.01f},
              {"sustain", 0.95f}, {"release", 0.05f}, {"gain", 0.6f}, {"osc_b_level", 0.5f},
              {"sub_level", 0.4f}, {"osc_b_freq_mult", 2}}},
            {"Ensemble", {"Strings", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 4000}, {"resonance", 0.15f}, {"attack", 0.4f}, {"decay", 0.3f},
              {"sustain", 0.85f}, {"release", 0.8f}, {"gain", 0.6f}, {"osc_b_level", 0.5f}, {"lfo_hz", 5},
              {"lfo_depth", 0.04f}, {"osc_b_freq_mult", 1.003f}}},
            {"Solo String", {"Strings", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 5000}, {"resonance", 0.2f}, {"attack", 0.15f}, {"decay", 0.2f},
              {"sustain", 0.8f}, {"release", 0.4f}, {"gain", 0.65f}, {"lfo_hz", 5.5f}, {"lfo_depth", 0.06f}}},
            {"Noise Sweep", {"FX", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 500}, {"resonance", 0.7f}, {"attack", 0.5f}, {"decay", 2},
              {"sustain", 0}, {"release", 0.5f}, {"gain", 0.5f}, {"filter_env_amt", 0.9f}}},
            {"Wobble", {"FX", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 2000}, {"resonance", 0.6f}, {"attack", 0.01f}, {"decay", 0.1f},
              {"sustain", 0.8f}, {"release", 0.2f}, {"gain", 0.7f}, {"lfo_hz", 4}, {"lfo_depth", 0.5f}}},
            {"Shimmer", {"FX", "Pad", "Factory"},
             {{"shape_a", 3}, {"cutoff_hz", 15000}, {"resonance", 0}, {"attack", 1}, {"decay", 0.5f},
              {"sustain", 0.7f}, {"release", 2}, {"gain", 0.4f}, {"osc_b_level", 0.6f}, {"osc_b_freq_mult", 2},
              {"lfo_hz", 0.2f}, {"lfo_depth", 0.1f}}},
            {"Pluck Bass", {"Bass", "Pluck", "Factory"},
             {{"shape_a", 0}, {"cutoff_hz", 1200}, {"resonance", 0.4f}, {"attack", 0.001f}, {"decay", 0.25f},
              {"sustain", 0}, {"release", 0.1f}, {"gain", 0.85f}, {"filter_env_amt", 0.5f}}},
        };
        std::vector<SynthPreset> out;
        out.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SynthPreset p;
            p.id = SynthPreset::newId();
            p.name = rows[i].name;
            p.instrumentType = "RiroDurev";
            p.paramValues = rows[i].values;
            p.tags = rows[i].tags;
            p.createdDate = QDateTime::fromSecsSinceEpoch(1710000000 + static_cast<qint64>(i), Qt::UTC);
            out.push_back(std::move(p));
        }
        return out;
    }();
    return list;
}

SynthPreset PresetManager::captureRiroDurevPreset(const std::string& name,
                                                  const std::vector<std::string>& tags,
                                                  std::span<const float> params)
{
    SynthPreset p;
    p.id = SynthPreset::newId();
    p.name = name;
    p.tags = tags;
    p.instrumentType = "RiroDurev";
    for (const auto& e : riroDurevLayout())
        if (static_cast<std::size_t>(e.element) < params.size()) p.paramValues[e.name] = params[e.element];
    p.createdDate = QDateTime::currentDateTimeUtc();
    return p;
}

std::vector<float> PresetManager::applyPresetToRiroDurevParams(const SynthPreset& preset,
                                                               std::span<const float> baseParams)
{
    std::vector<float> out(baseParams.begin(), baseParams.end());
    // A block shorter than the layout keeps its length: elements past its end are skipped.
    const auto put = [&](int element, float v) {
        if (static_cast<std::size_t>(element) < out.size()) out[static_cast<std::size_t>(element)] = v;
    };
    const auto& values = preset.paramValues;
    const auto value = [&](const char* key) -> const float* {
        const auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    };

    if (const float* f = value("cutoff_hz")) {
        const float hz = std::isnan(*f) ? 20.0f : std::clamp(*f, 20.0f, 20000.0f);
        const float c = std::exp(-kTwoPi * hz / kRate);
        const float b0 = 1.0f - c;
        put(2, b0);
        put(3, 1.0f - b0);
    }
    for (const auto& t : kTimeKeys)
        if (const float* s = value(t.key)) put(t.element, rateFromSeconds(*s));
    if (const float* h = value("lfo_hz")) put(17, *h / kRate);

    for (const auto& e : riroDurevLayout())
        if (const float* v = value(e.name)) put(e.element, *v);

    for (const auto& k : kLastKeys)
        if (const float* v = value(k.key)) put(k.element, *v);
    return out;
}

} // namespace zv
