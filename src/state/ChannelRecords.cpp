#include "state/ChannelRecords.h"

#include <QUuid>
#include <algorithm>
#include <cmath>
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

AnyCodable recordOf(const TrackChannel& c)
{
    const auto d = [](float v) { return AnyCodable(double(v)); };
    AnyCodable::Map m;
    m["trim"] = d(c.trim);
    m["phase_inverted"] = c.phaseInverted;
    m["hpf_enabled"] = c.hpfEnabled;
    m["hpf_position"] = d(c.hpfPosition);
    m["eq"] = AnyCodable::Map{{"enabled", c.eqEnabled},      {"low_freq", d(c.eqLowFreq)},
                              {"low_gain", d(c.eqLowGain)},  {"mid_freq", d(c.eqMidFreq)},
                              {"mid_gain", d(c.eqMidGain)},  {"mid_q", d(c.eqMidQ)},
                              {"high_freq", d(c.eqHighFreq)}, {"high_gain", d(c.eqHighGain)}};
    m["tape"] = AnyCodable::Map{{"enabled", c.tapeEnabled}, {"drive", d(c.tapeDrive)},
                                {"speed", AnyCodable(int64_t(c.tapeSpeed))}, {"bias", d(c.tapeBias)},
                                {"wow", d(c.tapeWow)},       {"flutter", d(c.tapeFlutter)},
                                {"harmonic", d(c.tapeHarmonic)}};
    m["limiter"] = AnyCodable::Map{{"enabled", c.limiterEnabled}, {"ceiling", d(c.limiterCeiling)},
                                   {"release", d(c.limiterRelease)}};
    m["sends"] = list(c.sends.data(), c.sends.size());
    m["send_pre_fader"] = AnyCodable::List{c.sendPreFader[0], c.sendPreFader[1]};
    return m;
}

void readRecord(const AnyCodable& record, TrackChannel& c)
{
    const auto* m = std::get_if<AnyCodable::Map>(&record.value);
    if (m == nullptr) return;
    read(*m, "trim", c.trim);
    read(*m, "phase_inverted", c.phaseInverted);
    read(*m, "hpf_enabled", c.hpfEnabled);
    read(*m, "hpf_position", c.hpfPosition);
    if (const auto* eq = mapAt(*m, "eq")) {
        read(*eq, "enabled", c.eqEnabled);
        read(*eq, "low_freq", c.eqLowFreq);
        read(*eq, "low_gain", c.eqLowGain);
        read(*eq, "mid_freq", c.eqMidFreq);
        read(*eq, "mid_gain", c.eqMidGain);
        read(*eq, "mid_q", c.eqMidQ);
        read(*eq, "high_freq", c.eqHighFreq);
        read(*eq, "high_gain", c.eqHighGain);
    }
    if (const auto* tape = mapAt(*m, "tape")) {
        read(*tape, "enabled", c.tapeEnabled);
        read(*tape, "drive", c.tapeDrive);
        read(*tape, "speed", c.tapeSpeed);
        read(*tape, "bias", c.tapeBias);
        read(*tape, "wow", c.tapeWow);
        read(*tape, "flutter", c.tapeFlutter);
        read(*tape, "harmonic", c.tapeHarmonic);
    }
    if (const auto* lim = mapAt(*m, "limiter")) {
        read(*lim, "enabled", c.limiterEnabled);
        read(*lim, "ceiling", c.limiterCeiling);
        read(*lim, "release", c.limiterRelease);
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
