// The voice dimension catalogue: hand-written entries for the source, nasal, geometry, envelope,
// vibrato, expression and ensemble groups, and rule-made runs for the formants, the per-voice
// deviations, the derived coefficients, the spatial effects and the latent dimensions.
#include "state/VoiceDimension.h"

namespace zv {

namespace voicedimcategory {

const char* rawValue(VoiceDimCategory c)
{
    switch (c) {
    case VoiceDimCategory::source: return "Source";
    case VoiceDimCategory::formant: return "Formant";
    case VoiceDimCategory::nasal: return "Nasal";
    case VoiceDimCategory::geometry: return "Geometry";
    case VoiceDimCategory::envelope: return "Envelope";
    case VoiceDimCategory::vibrato: return "Vibrato";
    case VoiceDimCategory::expression: return "Expression";
    case VoiceDimCategory::ensemble: return "Ensemble";
    case VoiceDimCategory::perVoice: return "Per-Voice";
    case VoiceDimCategory::derived: return "Derived";
    case VoiceDimCategory::spatial: return "Spatial";
    case VoiceDimCategory::aiLatent: return "AI Latent";
    }
    return "";
}

std::optional<VoiceDimCategory> fromRaw(std::string_view raw)
{
    for (VoiceDimCategory c : allCases)
        if (raw == rawValue(c)) return c;
    return std::nullopt;
}

} // namespace voicedimcategory

namespace {

using C = VoiceDimCategory;
using S = VoiceDimStatus;
using P = VoiceDimPartition;
constexpr S I = S::implemented, N = S::planned;

struct Entry {
    const char* name;
    float lower, upper, def;
    const char* unit;
    S status;
};

// Ids 1-12.
const Entry kSource[] = {
    {"F0 (pitch)", 20, 20000, 440, "Hz", I},  {"Amplitude", 0, 1, 0.8f, "", I},
    {"Open quotient", 0.3f, 0.9f, 0.5f, "", I}, {"Speed quotient", 0.5f, 3, 1, "", I},
    {"Spectral tilt", 0, 1, 0.3f, "", I},     {"Aspiration", 0, 1, 0, "", I},
    {"Aspiration color", 200, 8000, 2000, "Hz", N}, {"Jitter", 0, 5, 0.3f, "%", I},
    {"Shimmer", 0, 5, 0.3f, "%", I},          {"Subharmonic", 0, 1, 0, "", N},
    {"Diplophonia", 0, 1, 0, "", N},          {"Vocal effort", 0, 2, 1, "", I},
};

// Ids 38-80, with their groups.
struct GroupEntry {
    C category;
    Entry e;
};
const GroupEntry kMiddle[] = {
    {C::nasal, {"Nasal coupling", 0, 1, 0, "", I}},
    {C::nasal, {"Nasal pole freq", 100, 500, 270, "Hz", I}},
    {C::nasal, {"Nasal zero freq", 100, 500, 270, "Hz", I}},
    {C::nasal, {"Subglottal res", 0, 1, 0, "", I}},
    {C::geometry, {"Vocal tract length", 12, 20, 17, "cm", I}},
    {C::geometry, {"Pharyngeal width", 0, 1, 0.5f, "", N}},
    {C::geometry, {"Lip rounding", 0, 1, 0.5f, "", N}},
    {C::geometry, {"Jaw opening", 0, 1, 0.5f, "", N}},
    {C::geometry, {"Tongue position", 0, 1, 0.5f, "", N}},
    {C::geometry, {"Larynx height", 0, 1, 0.5f, "", N}},
    {C::envelope, {"Attack", 0.001f, 2, 0.05f, "s", I}},
    {C::envelope, {"Decay", 0.01f, 2, 0.3f, "s", I}},
    {C::envelope, {"Sustain", 0, 1, 0.7f, "", I}},
    {C::envelope, {"Release", 0.01f, 3, 0.5f, "s", I}},
    {C::envelope, {"Onset type", 0, 1, 0.5f, "", I}},
    {C::envelope, {"Release type", 0, 1, 0.5f, "", N}},
    {C::envelope, {"Velocity sens", 0, 1, 0.5f, "", I}},
    {C::envelope, {"Dynamic range", 0, 1, 0.5f, "", N}},
    {C::vibrato, {"Vibrato rate", 0.1f, 10, 5, "Hz", I}},
    {C::vibrato, {"Vibrato depth", 0, 100, 8, "ct", I}},
    {C::vibrato, {"Vibrato delay", 0, 2, 0.3f, "s", I}},
    {C::vibrato, {"Vibrato irregularity", 0, 1, 0.2f, "", N}},
    {C::vibrato, {"Tremolo rate", 0.1f, 10, 5, "Hz", I}},
    {C::vibrato, {"Tremolo depth", 0, 1, 0, "", I}},
    {C::vibrato, {"Pitch drift rate", 0.01f, 2, 0.5f, "Hz", I}},
    {C::vibrato, {"Pitch drift depth", 0, 20, 5, "ct", I}},
    {C::vibrato, {"Formant wobble rate", 0.01f, 1, 0.05f, "Hz", N}},
    {C::vibrato, {"Formant wobble depth", 0, 1, 0, "", N}},
    {C::expression, {"Portamento", 0, 1, 0, "s", I}},
    {C::expression, {"Legato", 0, 1, 0.5f, "", N}},
    {C::expression, {"Scoop depth", 0, 200, 0, "ct", I}},
    {C::expression, {"Register position", 0, 1, 0.3f, "", N}},
    {C::expression, {"Belt amount", 0, 1, 0, "", N}},
    {C::expression, {"Falsetto threshold", 0, 1, 0.8f, "", N}},
    {C::expression, {"Consonant articulation", 0, 1, 0.5f, "", I}},
    {C::expression, {"Vowel purity", 0, 1, 0.7f, "", N}},
    {C::ensemble, {"Detune spread", 0, 50, 7, "ct", I}},
    {C::ensemble, {"Timing scatter", 0, 50, 5, "ms", N}},
    {C::ensemble, {"Formant variation", 0, 1, 0.1f, "", N}},
    {C::ensemble, {"Vibrato phase", 0, 1, 0, "", N}},
    {C::ensemble, {"Section balance", 0, 1, 0.5f, "", N}},
    {C::ensemble, {"Chorus depth", 0, 1, 0.3f, "", N}},
    {C::ensemble, {"Ensemble cohesion", 0, 1, 0.7f, "", N}},
};

struct FormantField {
    const char* suffix;
    float lower, upper;
    const char* unit;
    S status;
};
const FormantField kFormantFields[5] = {{" freq", 100, 8000, "Hz", I}, {" Q", 1, 30, "", I},
                                        {" gain", 0, 2, "", N},        {" skirt", 0, 1, "", N},
                                        {" speed", 0.01f, 1, "s", N}};
const float kFormantFreq[5] = {730, 1090, 2440, 3300, 3850};
const float kFormantQ[5] = {8, 10, 15, 12, 8};

const Entry kPerVoice[20] = {
    {"F0 offset", -100, 100, 0, "ct", N},          {"Formant shift", -12, 12, 0, "st", N},
    {"OQ deviation", -0.3f, 0.3f, 0, "", N},       {"Breath amount", -0.5f, 0.5f, 0, "", N},
    {"Jitter deviation", -2, 2, 0, "%", N},        {"Shimmer deviation", -2, 2, 0, "%", N},
    {"Timing offset", -25, 25, 0, "ms", N},        {"Vibrato phase", 0, 1, 0, "", N},
    {"Vibrato rate offset", -2, 2, 0, "Hz", N},    {"Vibrato depth offset", -20, 20, 0, "ct", N},
    {"Register blend", 0, 1, 0.5f, "", N},         {"Vocal effort dev", -1, 1, 0, "", N},
    {"Spectral tilt offset", -10, 10, 0, "dB", N}, {"VTL offset", -3, 3, 0, "cm", N},
    {"F1 freq offset", -200, 200, 0, "Hz", N},     {"F2 freq offset", -300, 300, 0, "Hz", N},
    {"F3 freq offset", -300, 300, 0, "Hz", N},     {"Nasality deviation", -0.5f, 0.5f, 0, "", N},
    {"Onset time var", -20, 20, 0, "ms", N},       {"Pan position", -1, 1, 0, "", N},
};

const char* const kCoefficients[5] = {"b0", "b1", "b2", "a1", "a2"};

// Ids 186-203: prefix and count.
const std::pair<const char*, int> kFilterRuns[4] = {{"Nasal bq", 5}, {"Subglot bq", 5}, {"Tilt LP", 4},
                                                    {"Asp filt", 4}};

// Ids 204-208.
const Entry kDerivedScalars[5] = {
    {"Glottal OQ coeff", 0, 1, 0, "", N},
    {"Glottal SQ coeff", 0, 1, 0, "", N},
    {"Phase increment", 0, 0.5f, 0, "", I},
    {"Master gain", 0, 4, 0.8f, "", I},
    {"Sample rate recip", 0, 0.001f, 1.0f / 48000.0f, "", I},
};

// Ids 209-240.
const Entry kSpatial[32] = {
    {"Early ref delay 1", 0, 100, 5, "ms", N},     {"Early ref delay 2", 0, 100, 11, "ms", N},
    {"Early ref delay 3", 0, 100, 17, "ms", N},    {"Early ref delay 4", 0, 100, 23, "ms", N},
    {"Early ref gain 1", 0, 1, 0.7f, "", N},       {"Early ref gain 2", 0, 1, 0.5f, "", N},
    {"Early ref gain 3", 0, 1, 0.35f, "", N},      {"Early ref gain 4", 0, 1, 0.25f, "", N},
    {"Reverb pre-delay", 0, 200, 20, "ms", N},     {"Reverb decay", 0.1f, 10, 1.5f, "s", N},
    {"Reverb damping", 0, 1, 0.5f, "", N},         {"Reverb wet/dry", 0, 1, 0.2f, "", N},
    {"Delay time L", 0, 2000, 250, "ms", N},       {"Delay time R", 0, 2000, 375, "ms", N},
    {"Delay feedback", 0, 0.95f, 0.3f, "", N},     {"Delay wet/dry", 0, 1, 0, "", N},
    {"Chorus rate", 0.1f, 5, 0.5f, "Hz", N},       {"Chorus depth", 0, 1, 0.3f, "", N},
    {"Chorus mix", 0, 1, 0, "", N},                {"Stereo width", 0, 2, 1, "", N},
    {"EQ low shelf freq", 20, 500, 100, "Hz", N},  {"EQ low shelf gain", -12, 12, 0, "dB", N},
    {"EQ mid freq", 200, 8000, 1000, "Hz", N},     {"EQ mid gain", -12, 12, 0, "dB", N},
    {"EQ mid Q", 0.1f, 10, 1, "", N},              {"EQ high shelf freq", 2000, 20000, 8000, "Hz", N},
    {"EQ high shelf gain", -12, 12, 0, "dB", N},   {"Compressor threshold", -60, 0, -20, "dB", N},
    {"Compressor ratio", 1, 20, 4, "", N},         {"Compressor attack", 0.1f, 100, 10, "ms", N},
    {"Compressor release", 10, 1000, 100, "ms", N}, {"De-esser threshold", -40, 0, -20, "dB", N},
};

const char* const kLatent[16] = {
    "Style embed 1",     "Style embed 2",     "Style embed 3",      "Style embed 4",
    "Emotion embed 1",   "Emotion embed 2",   "Emotion embed 3",    "Emotion embed 4",
    "Timbre residual 1", "Timbre residual 2", "Timbre residual 3",  "Timbre residual 4",
    "Morph trajectory 1", "Morph trajectory 2", "Age factor",       "Gender continuum",
};

P partitionOf(int64_t id)
{
    if (id == 3 || id == 7 || (id >= 42 && id <= 47) || id == 74) return P::identity;
    if (id >= 161 && id <= 208) return P::derived;
    if (id >= 241) return P::aiLatent;
    return P::performanceBaseline;
}

std::vector<VoiceDimension> build()
{
    std::vector<VoiceDimension> list;
    list.reserve(VoiceDimension::kCount);
    auto add = [&](C category, std::string name, float lower, float upper, float def, std::string unit, S status) {
        const auto id = static_cast<int64_t>(list.size()) + 1;
        list.push_back({id, std::move(name), category, lower, upper, def, std::move(unit), status, partitionOf(id)});
    };
    auto addEntry = [&](C category, const Entry& e, std::string name) {
        add(category, std::move(name), e.lower, e.upper, e.def, e.unit, e.status);
    };

    for (const Entry& e : kSource) addEntry(C::source, e, e.name);
    for (int n = 0; n < 5; ++n)
        for (int f = 0; f < 5; ++f) {
            const FormantField& field = kFormantFields[f];
            const float def = f == 0 ? kFormantFreq[n] : f == 1 ? kFormantQ[n] : f == 2 ? 1.0f : f == 3 ? 0.5f : 0.1f;
            add(C::formant, "F" + std::to_string(n + 1) + field.suffix, field.lower, field.upper, def, field.unit,
                field.status);
        }
    for (const GroupEntry& g : kMiddle) addEntry(g.category, g.e, g.e.name);
    for (int v = 1; v <= 4; ++v)
        for (const Entry& e : kPerVoice) addEntry(C::perVoice, e, "V" + std::to_string(v) + " " + e.name);
    for (int n = 1; n <= 5; ++n)
        for (const char* c : kCoefficients) add(C::derived, "F" + std::to_string(n) + " " + c, -2, 2, 0, "", I);
    for (const auto& [prefix, count] : kFilterRuns)
        for (int i = 0; i < count; ++i) add(C::derived, prefix + std::to_string(i), -2, 2, 0, "", N);
    for (const Entry& e : kDerivedScalars) addEntry(C::derived, e, e.name);
    for (const Entry& e : kSpatial) addEntry(C::spatial, e, e.name);
    for (const char* name : kLatent) add(C::aiLatent, name, -1, 1, 0, "", N);
    return list;
}

} // namespace

const std::vector<VoiceDimension>& VoiceDimension::all()
{
    static const std::vector<VoiceDimension> list = build();
    return list;
}

const VoiceDimension* VoiceDimension::byId(int64_t id)
{
    if (id < 1 || id > kCount) return nullptr;
    return &all()[static_cast<std::size_t>(id - 1)];
}

const VoiceDimension* VoiceDimension::byName(std::string_view name)
{
    for (const VoiceDimension& d : all())
        if (d.name == name) return &d;
    return nullptr;
}

std::vector<float> VoiceDimension::defaults()
{
    std::vector<float> v;
    v.reserve(kCount);
    for (const VoiceDimension& d : all()) v.push_back(d.defaultValue);
    return v;
}

} // namespace zv
