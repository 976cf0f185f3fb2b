#include "state/ChannelRecords.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "state/EngineState.h"

namespace zv::channelrecords {

namespace {

using project::AnyCodable;

const AnyCodable* member(const AnyCodable::Map& m, const char* key)
{
    const auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
}

std::optional<double> number(const AnyCodable* v)
{
    if (v == nullptr) return std::nullopt;
    if (const auto* d = std::get_if<double>(&v->value)) return std::isfinite(*d) ? std::optional(*d) : std::nullopt;
    if (const auto* i = std::get_if<int64_t>(&v->value)) return double(*i);
    return std::nullopt;
}

void read(const AnyCodable::Map& m, const char* key, float& into)
{
    if (const auto v = number(member(m, key))) into = float(*v);
}

void read(const AnyCodable::Map& m, const char* key, int32_t& into)
{
    if (const auto v = number(member(m, key)); v && *v >= -1e6 && *v <= 1e6) into = int32_t(std::lround(*v));
}

void read(const AnyCodable::Map& m, const char* key, bool& into)
{
    if (const AnyCodable* v = member(m, key))
        if (const auto* b = std::get_if<bool>(&v->value)) into = *b;
}

const AnyCodable::Map* mapAt(const AnyCodable::Map& m, const char* key)
{
    const AnyCodable* v = member(m, key);
    return v != nullptr ? std::get_if<AnyCodable::Map>(&v->value) : nullptr;
}

AnyCodable list(const float* values, size_t n)
{
    AnyCodable::List out;
    for (size_t i = 0; i < n; ++i) out.emplace_back(double(values[i]));
    return out;
}

float held(float v, float lo, float hi, float fallback)
{
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

} // namespace

TrackChannel heldInRange(TrackChannel c)
{
    const TrackChannel d;
    c.trim = held(c.trim, 0.5f, 2.0f, d.trim);
    c.hpfPosition = held(c.hpfPosition, 0.0f, 1.0f, d.hpfPosition);
    c.eqLowFreq = held(c.eqLowFreq, 20.0f, 20000.0f, d.eqLowFreq);
    c.eqMidFreq = held(c.eqMidFreq, 20.0f, 20000.0f, d.eqMidFreq);
    c.eqHighFreq = held(c.eqHighFreq, 20.0f, 20000.0f, d.eqHighFreq);
    c.eqMidQ = held(c.eqMidQ, 0.1f, 10.0f, d.eqMidQ);
    c.eqLowGain = held(c.eqLowGain, -12.0f, 12.0f, 0.0f);
    c.eqMidGain = held(c.eqMidGain, -12.0f, 12.0f, 0.0f);
    c.eqHighGain = held(c.eqHighGain, -12.0f, 12.0f, 0.0f);
    c.tapeDrive = held(c.tapeDrive, 0.0f, 24.0f, 0.0f);
    c.tapeSpeed = std::clamp(c.tapeSpeed, 0, 2);
    c.tapeBias = held(c.tapeBias, 0.0f, 1.0f, d.tapeBias);
    c.tapeWow = held(c.tapeWow, 0.0f, 1.0f, 0.0f);
    c.tapeFlutter = held(c.tapeFlutter, 0.0f, 1.0f, 0.0f);
    c.tapeHarmonic = held(c.tapeHarmonic, 0.0f, 1.0f, d.tapeHarmonic);
    c.limiterCeiling = held(c.limiterCeiling, -3.0f, -0.1f, d.limiterCeiling);
    c.limiterRelease = held(c.limiterRelease, 50.0f, 500.0f, d.limiterRelease);
    for (float& s : c.sends) s = held(s, 0.0f, 1.0f, 0.0f);
    for (ChannelInsert& in : c.inserts) {
        const auto def = in.effect ? EngineState::insertDef(*in.effect) : std::nullopt;
        if (!def) {
            in = {};
            continue;
        }
        // Values the effect does not have are dropped; missing ones take its defaults.
        const size_t had = in.params.size();
        in.params.resize(def->paramDefaults.size());
        for (size_t i = 0; i < in.params.size(); ++i)
            if (i >= had || !std::isfinite(in.params[i])) in.params[i] = def->paramDefaults[i];
    }
    return c;
}

std::vector<project::EffectData> effectsOf(const std::array<ChannelInsert, TrackChannel::kInserts>& inserts)
{
    std::vector<project::EffectData> out;
    for (size_t s = 0; s < inserts.size(); ++s) {
        const ChannelInsert& in = inserts[s];
        if (!in.effect) continue;
        project::EffectData d;
        d.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
        d.plugin = *in.effect;
        d.params = AnyCodable::Map{{"slot", AnyCodable(int64_t(s))}, {"values", list(in.params.data(), in.params.size())}};
        d.bypass = in.bypassed;
        out.push_back(std::move(d));
    }
    return out;
}

std::array<ChannelInsert, TrackChannel::kInserts> insertsOf(const std::vector<project::EffectData>& effects,
                                                           std::vector<project::EffectData>* foreign)
{
    std::array<ChannelInsert, TrackChannel::kInserts> out{};
    for (const project::EffectData& d : effects) {
        const auto def = EngineState::insertDef(d.plugin);
        const auto* m = std::get_if<AnyCodable::Map>(&d.params.value);
        const auto slot = m != nullptr ? number(member(*m, "slot")) : std::nullopt;
        const bool ours = def && slot && *slot >= 0 && *slot < TrackChannel::kInserts && *slot == std::floor(*slot) &&
                          !out[size_t(*slot)].effect;
        if (!ours) {
            if (foreign != nullptr) foreign->push_back(d);
            continue;
        }
        ChannelInsert in{def->uiName, def->paramDefaults, d.bypass};
        if (const AnyCodable* v = member(*m, "values"))
            if (const auto* values = std::get_if<AnyCodable::List>(&v->value))
                for (size_t i = 0; i < values->size() && i < in.params.size(); ++i)
                    if (const auto x = number(&(*values)[i])) in.params[i] = float(*x);
        out[size_t(*slot)] = std::move(in);
    }
    return out;
}

namespace {

// Every value of the channel but the inserts and the sends: the object it sits in ("" for the
// record itself) and its key.
struct Field {
    const char* object;
    const char* key;
    std::variant<float TrackChannel::*, bool TrackChannel::*, int32_t TrackChannel::*> member;
};
const Field kFields[] = {
    {"", "trim", &TrackChannel::trim},
    {"", "phase_inverted", &TrackChannel::phaseInverted},
    {"", "hpf_enabled", &TrackChannel::hpfEnabled},
    {"", "hpf_position", &TrackChannel::hpfPosition},
    {"eq", "enabled", &TrackChannel::eqEnabled},
    {"eq", "low_freq", &TrackChannel::eqLowFreq},
    {"eq", "low_gain", &TrackChannel::eqLowGain},
    {"eq", "mid_freq", &TrackChannel::eqMidFreq},
    {"eq", "mid_gain", &TrackChannel::eqMidGain},
    {"eq", "mid_q", &TrackChannel::eqMidQ},
    {"eq", "high_freq", &TrackChannel::eqHighFreq},
    {"eq", "high_gain", &TrackChannel::eqHighGain},
    {"tape", "enabled", &TrackChannel::tapeEnabled},
    {"tape", "drive", &TrackChannel::tapeDrive},
    {"tape", "speed", &TrackChannel::tapeSpeed},
    {"tape", "bias", &TrackChannel::tapeBias},
    {"tape", "wow", &TrackChannel::tapeWow},
    {"tape", "flutter", &TrackChannel::tapeFlutter},
    {"tape", "harmonic", &TrackChannel::tapeHarmonic},
    {"limiter", "enabled", &TrackChannel::limiterEnabled},
    {"limiter", "ceiling", &TrackChannel::limiterCeiling},
    {"limiter", "release", &TrackChannel::limiterRelease},
};

} // namespace

AnyCodable recordOf(const TrackChannel& c)
{
    AnyCodable::Map m;
    for (const Field& f : kFields) {
        AnyCodable value = std::visit(
            [&](auto member) -> AnyCodable {
                using T = std::remove_cvref_t<decltype(c.*member)>;
                if constexpr (std::is_same_v<T, float>) return double(c.*member);
                else if constexpr (std::is_same_v<T, int32_t>) return int64_t(c.*member);
                else return bool(c.*member);
            },
            f.member);
        if (*f.object == 0) {
            m[f.key] = std::move(value);
            continue;
        }
        AnyCodable& object = m[f.object];
        if (!std::holds_alternative<AnyCodable::Map>(object.value)) object = AnyCodable::Map{};
        std::get<AnyCodable::Map>(object.value)[f.key] = std::move(value);
    }
    m["sends"] = list(c.sends.data(), c.sends.size());
    m["send_pre_fader"] = AnyCodable::List{c.sendPreFader[0], c.sendPreFader[1]};
    return m;
}

void readRecord(const AnyCodable& record, TrackChannel& c)
{
    const auto* m = std::get_if<AnyCodable::Map>(&record.value);
    if (m == nullptr) return;
    for (const Field& f : kFields) {
        const AnyCodable::Map* object = *f.object == 0 ? m : mapAt(*m, f.object);
        if (object != nullptr) std::visit([&](auto member) { read(*object, f.key, c.*member); }, f.member);
    }
    if (const AnyCodable* s = member(*m, "sends"))
        if (const auto* l = std::get_if<AnyCodable::List>(&s->value))
            for (size_t i = 0; i < l->size() && i < c.sends.size(); ++i)
                if (const auto x = number(&(*l)[i])) c.sends[i] = float(*x);
    if (const AnyCodable* s = member(*m, "send_pre_fader"))
        if (const auto* l = std::get_if<AnyCodable::List>(&s->value))
            for (size_t i = 0; i < l->size() && i < c.sendPreFader.size(); ++i)
                if (const auto* b = std::get_if<bool>(&(*l)[i].value)) c.sendPreFader[i] = *b;
}

} // namespace zv::channelrecords
