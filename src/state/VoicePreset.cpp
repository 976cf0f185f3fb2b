// Voice presets: the record's JSON coding and the bank. Every bank preset starts from the
// catalogue's defaults, takes its family's pitch, and sets one vowel's formants with Qs scaled
// from the family's base Q, then an envelope, vibrato and ensemble spread of its recipe.
#include "state/VoicePreset.h"

#include <nlohmann/json.hpp>

#include "state/VoiceDimension.h"

namespace zv {

namespace {

constexpr const char* kName = "name";
constexpr const char* kDimensions = "dimensions";
constexpr const char* kCreated = "created";
constexpr const char* kTags = "tags";

} // namespace

nlohmann::ordered_json VoicePreset::toJson() const
{
    nlohmann::ordered_json j;
    j[kName] = name;
    j[kDimensions] = dimensions;
    j[kCreated] = created.toUTC().toString(Qt::ISODateWithMs).toStdString();
    j[kTags] = tags;
    return j;
}

std::optional<VoicePreset> VoicePreset::fromJson(const nlohmann::json& j, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<VoicePreset> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!j.is_object()) return fail("a voice preset is a JSON object");
    for (const char* key : {kName, kDimensions, kCreated, kTags})
        if (!j.contains(key)) return fail(std::string("missing key \"") + key + "\"");
    if (!j[kName].is_string()) return fail("\"name\" is not a string");
    if (!j[kDimensions].is_array()) return fail("\"dimensions\" is not an array");
    if (!j[kCreated].is_string()) return fail("\"created\" is not a date string");
    if (!j[kTags].is_array()) return fail("\"tags\" is not an array");

    VoicePreset p;
    p.name = j[kName].get<std::string>();
    p.dimensions.reserve(j[kDimensions].size());
    for (const auto& v : j[kDimensions]) {
        if (!v.is_number()) return fail("\"dimensions\" holds a value that is not a number");
        p.dimensions.push_back(v.get<float>());
    }
    p.created = QDateTime::fromString(QString::fromStdString(j[kCreated].get<std::string>()), Qt::ISODateWithMs);
    if (!p.created.isValid()) return fail("\"created\" is not an ISO 8601 date");
    for (const auto& t : j[kTags]) {
        if (!t.is_string()) return fail("\"tags\" holds a value that is not a string");
        p.tags.push_back(t.get<std::string>());
    }
    return p;
}

// ---------------------------------------------------------------------------------------------
// The bank.

namespace voicepresetbank {

namespace {

constexpr float kKeep = -1.0f; // the recipe leaves the value as it was

struct Envelope {
    float attack, decay, sustain, release, velocitySens;
    float vibRate, vibDepth; // factors of the family's vibrato, or absolute values
    bool vibratoAbsolute;
    float detune;
};

struct HandCrafted {
    const char* name;
    ChoirVowel vowel;
    float qFactor;
    float f1Factor, f2Factor;
    float aspiration, amplitude;
    Envelope env;
};

using V = ChoirVowel;

// Indexes 0-15 and 26-31; 16-25 are the vowel pairs.
const HandCrafted kHandCrafted[] = {
    {"Opera", V::ah, 1.2f, 1, 1, 0, kKeep, {0.015f, 0.12f, 0.9f, 0.5f, 0.5f, 1, 1, false, 4}},
    {"Warm", V::ah, 0.75f, 1, 1, 0.1f, kKeep, {0.035f, 0.2f, 0.8f, 0.6f, 0.4f, 0.8f, 0.5f, false, 7}},
    {"Bright", V::eh, 1.4f, 1, 1, 0.02f, kKeep, {0.01f, 0.15f, 0.85f, 0.35f, 0.6f, 1.1f, 0.8f, false, 3}},
    {"Dark", V::oh, 0.6f, 1, 1, 0.03f, kKeep, {0.025f, 0.2f, 0.8f, 0.55f, 0.4f, 0.85f, 0.6f, false, 5}},
    {"Breath", V::uh, 0.5f, 1, 1, 0.55f, 0.65f, {0.06f, 0.3f, 0.55f, 0.7f, 0.7f, 0.6f, 0.2f, false, 10}},
    {"Drama", V::ah, 1.15f, 1, 1, 0.02f, kKeep, {0.003f, 0.06f, 0.95f, 0.25f, 0.9f, 1.3f, 1.6f, false, 3}},
    {"Choir", V::ih, 0.85f, 1, 1, 0.07f, kKeep, {0.1f, 0.25f, 0.75f, 0.9f, 0.3f, 1, 0.5f, false, 22}},
    {"Ether", V::oh, 0.45f, 1, 1, 0.18f, 0.7f, {0.25f, 0.4f, 0.65f, 1.8f, 0.2f, 0.5f, 0.3f, false, 35}},
    {"Nasal", V::ih, 1.5f, 0.85f, 1, 0.04f, kKeep, {0.02f, 0.15f, 0.85f, 0.4f, 0.5f, 1, 0.7f, false, 4}},
    {"Belt", V::ah, 1.3f, 1.15f, 1.1f, 0, 0.9f, {0.005f, 0.05f, 0.95f, 0.2f, 0.85f, 1.15f, 1.2f, false, 2}},
    {"Falsetto", V::ih, 1.6f, 1, 1, 0.35f, 0.5f, {0.04f, 0.15f, 0.7f, 0.5f, 0.3f, 0.9f, 0.4f, false, 5}},
    {"Hollow", V::uh, 0.35f, 1, 1, 0.12f, 0.6f, {0.08f, 0.3f, 0.6f, 1.2f, 0.25f, 0.7f, 0.3f, false, 15}},
    {"Growl", V::ah, 1.5f, 1, 1, 0, 0.9f, {0.002f, 0.04f, 0.98f, 0.15f, 0.95f, 1.4f, 2, false, 2}},
    {"Glass", V::eh, 2, 1, 1, 0.08f, 0.6f, {0.01f, 0.1f, 0.75f, 0.8f, 0.5f, 0.7f, 0.3f, false, 3}},
    {"Swell", V::ah, 0.9f, 1, 1, 0.05f, kKeep, {0.5f, 0.1f, 0.9f, 1, 0.3f, 1, 0.8f, false, 8}},
    {"Whisper", V::uh, 0.3f, 1, 1, 0.8f, 0.4f, {0.03f, 0.2f, 0.3f, 0.4f, 0.8f, 0, 0, false, 12}},
    {"Staccato", V::ah, 1, 1, 1, kKeep, kKeep, {0.001f, 0.02f, 0.3f, 0.05f, 0.8f, 0, 0, false, 3}},
    {"Legato", V::ah, 0.8f, 1, 1, kKeep, kKeep, {0.08f, 0.15f, 0.95f, 0.8f, 0.3f, 1, 1, false, 6}},
    {"Tremolo", V::ah, 1, 1, 1, kKeep, kKeep, {0.02f, 0.15f, 0.85f, 0.5f, 0.5f, 7.5f, 60, true, 4}},
    {"NoVib", V::ah, 1, 1, 1, kKeep, kKeep, {0.02f, 0.15f, 0.85f, 0.5f, 0.5f, 0, 0, false, 4}},
    {"MaxVib", V::ah, 1.1f, 1, 1, kKeep, kKeep, {0.01f, 0.1f, 0.9f, 0.4f, 0.6f, 1.5f, 2.5f, false, 3}},
    {"Detune50", V::ah, 0.7f, 1, 1, kKeep, kKeep, {0.04f, 0.2f, 0.8f, 0.6f, 0.3f, 1, 0.5f, false, 50}},
};

const Envelope kKinds[4] = {
    {0.003f, 0.08f, 0.2f, 0.15f, 0.8f, 0, 0, false, 3},
    {0.02f, 0.15f, 0.85f, 0.5f, 0.5f, 1, 1, false, 5},
    {0.15f, 0.3f, 0.7f, 1.2f, 0.25f, 0.6f, 0.4f, false, 20},
    {0.001f, 0.04f, 0.05f, 0.05f, 0.95f, 0, 0, false, 2},
};
const char* const kKindNames[4] = {"Pluck", "Sustain", "Pad", "Perc"};

// Indexes into the vector (dimension id - 1).
enum : std::size_t {
    kF0 = 0, kAmplitude = 1, kAspiration = 5, kAttack = 47, kDecay = 48, kSustain = 49, kRelease = 50,
    kVelocitySens = 53, kVibRate = 55, kVibDepth = 56, kDetune = 73,
};
constexpr std::size_t kFreqIndex[5] = {12, 17, 22, 27, 32};

void setF(std::vector<float>& d, const std::array<float, 5>& freqs, float q)
{
    const float qs[5] = {q, 1.25f * q, 1.8f * q, 1.4f * q, q};
    for (std::size_t k = 0; k < 5; ++k) {
        d[kFreqIndex[k]] = freqs[k];
        d[kFreqIndex[k] + 1] = qs[k];
    }
}

void applyEnvelope(std::vector<float>& d, const Envelope& e, VoiceFamily family)
{
    d[kAttack] = e.attack;
    d[kDecay] = e.decay;
    d[kSustain] = e.sustain;
    d[kRelease] = e.release;
    d[kVelocitySens] = e.velocitySens;
    d[kVibRate] = e.vibratoAbsolute ? e.vibRate : e.vibRate * voicefamily::vibRate(family);
    d[kVibDepth] = e.vibratoAbsolute ? e.vibDepth : e.vibDepth * voicefamily::vibDepth(family);
    d[kDetune] = e.detune;
}

void defaultEnv(std::vector<float>& d, VoiceFamily family)
{
    d[kAspiration] = 0.02f;
    applyEnvelope(d, {0.02f, 0.15f, 0.85f, 0.5f, 0.5f, 1, 1, false, 5}, family);
}

std::array<float, 5> vowelFreqs(VoiceFamily family, ChoirVowel vowel)
{
    return voicefamily::vowelFormants(family)[static_cast<std::size_t>(vowel)].freqs();
}

// The recipe of index 0...63 applied to d; returns the name suffix.
std::string applyRecipe(std::vector<float>& d, VoiceFamily family, int index)
{
    const float baseQ = voicefamily::baseQ(family);
    if (index >= 16 && index <= 25) {
        const auto vowel = static_cast<ChoirVowel>((index - 16) / 2);
        const bool tight = (index - 16) % 2 == 0;
        setF(d, vowelFreqs(family, vowel), baseQ * (tight ? 1.4f : 0.5f));
        defaultEnv(d, family);
        return std::string(choirvowel::rawValue(vowel)) + (tight ? " Tight" : " Wide");
    }
    if (index < 32) {
        const HandCrafted& r = kHandCrafted[index < 16 ? index : index - 10];
        auto freqs = vowelFreqs(family, r.vowel);
        freqs[0] *= r.f1Factor;
        freqs[1] *= r.f2Factor;
        setF(d, freqs, baseQ * r.qFactor);
        if (r.aspiration != kKeep) d[kAspiration] = r.aspiration;
        if (r.amplitude != kKeep) d[kAmplitude] = r.amplitude;
        applyEnvelope(d, r.env, family);
        return r.name;
    }
    const int k = index - 32, b = k % 8, e = k / 8;
    static constexpr float kQ[3] = {0.5f, 0.5f, 1.8f};
    static constexpr const char* kWord[3] = {" Soft", " Soft", " Ring"};
    const auto vowel = static_cast<ChoirVowel>(b < 5 ? b : b - 5);
    setF(d, vowelFreqs(family, vowel), baseQ * (b < 5 ? 1.0f : kQ[b - 5]));
    d[kAspiration] = b < 5 ? 0.02f : 0.2f + 0.15f * static_cast<float>(b - 5);
    applyEnvelope(d, kKinds[e], family);
    return std::string(choirvowel::rawValue(vowel)) + (b < 5 ? "" : kWord[b - 5]) + " " + kKindNames[e];
}

VoicePreset makePreset(VoiceFamily family, int index, const QDateTime& now)
{
    std::vector<float> d = VoiceDimension::defaults();
    d[kF0] = voicefamily::f0(family);
    d[kAmplitude] = 0.8f;
    const std::string suffix = applyRecipe(d, family, index);
    const std::string label = voicefamily::label(family);
    return {label + " " + suffix, std::move(d), now, {QString::fromStdString(label).toLower().toStdString()}};
}

} // namespace

std::vector<VoicePreset> generateAll()
{
    std::vector<VoicePreset> bank;
    bank.reserve(256);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (VoiceFamily family : voicefamily::allCases)
        for (int index = 0; index < 64; ++index) bank.push_back(makePreset(family, index, now));
    return bank;
}

const std::vector<VoicePreset>& presets()
{
    static const std::vector<VoicePreset> bank = generateAll();
    return bank;
}

VoiceFamily familyForIndex(int64_t index)
{
    return voicefamily::allCases[static_cast<std::size_t>(std::clamp<int64_t>(index / 64, 0, 3))];
}

} // namespace voicepresetbank

} // namespace zv
