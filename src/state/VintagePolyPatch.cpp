// The vintage poly patch's JSON form: one table of keys drives both directions, so a field is
// written and required under the same name.
#include "state/VintagePolyPatch.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

namespace zv {

namespace {

using P = VintagePolyPatch;
using Member = std::variant<std::string P::*, float P::*, bool P::*, int64_t P::*, std::vector<bool> P::*>;

struct Field {
    const char* key;
    Member member;
};

const Field kFields[] = {
    {"name", &P::name},
    {"volume", &P::volume},
    {"balance", &P::balance},
    {"masterTune", &P::masterTune},
    {"chordMode", &P::chordMode},
    {"portamento", &P::portamento},
    {"unison", &P::unison},
    {"osc2Detune", &P::osc2Detune},
    {"lfoRate", &P::lfoRate},
    {"lfoWaveform", &P::lfoWaveform},
    {"mod1Depth", &P::mod1Depth},
    {"mod1Osc1Freq", &P::mod1Osc1Freq},
    {"mod1Osc2Freq", &P::mod1Osc2Freq},
    {"mod1FilterFreq", &P::mod1FilterFreq},
    {"mod2Depth", &P::mod2Depth},
    {"mod2Osc1PW", &P::mod2Osc1PW},
    {"mod2Osc2PW", &P::mod2Osc2PW},
    {"mod2VolumeMod", &P::mod2VolumeMod},
    {"osc1Freq", &P::osc1Freq},
    {"osc1Saw", &P::osc1Saw},
    {"osc1Pulse", &P::osc1Pulse},
    {"osc1PulseWidth", &P::osc1PulseWidth},
    {"oscSync", &P::oscSync},
    {"osc2FEnv", &P::osc2FEnv},
    {"osc2Freq", &P::osc2Freq},
    {"osc2Saw", &P::osc2Saw},
    {"osc2Pulse", &P::osc2Pulse},
    {"osc2PulseWidth", &P::osc2PulseWidth},
    {"filterFreq", &P::filterFreq},
    {"filterReso", &P::filterReso},
    {"filterMod", &P::filterMod},
    {"filter4Pole", &P::filter4Pole},
    {"filterNoise", &P::filterNoise},
    {"filterOsc1", &P::filterOsc1},
    {"filterOsc2", &P::filterOsc2},
    {"filterTrack", &P::filterTrack},
    {"fEnvA", &P::fEnvA},
    {"fEnvD", &P::fEnvD},
    {"fEnvS", &P::fEnvS},
    {"fEnvR", &P::fEnvR},
    {"fEnvMode", &P::fEnvMode},
    {"lEnvA", &P::lEnvA},
    {"lEnvD", &P::lEnvD},
    {"lEnvS", &P::lEnvS},
    {"lEnvR", &P::lEnvR},
    {"lEnvMode", &P::lEnvMode},
    {"transpose", &P::transpose},
    {"holdMode", &P::holdMode},
    {"arpMode", &P::arpMode},
    {"arpRate", &P::arpRate},
    {"arpGate", &P::arpGate},
    {"arpOctaves", &P::arpOctaves},
    {"vintageMode", &P::vintageMode},
    {"seqLength", &P::seqLength},
    {"seqSteps", &P::seqSteps},
};
static_assert(std::size(kFields) == 55);

// Reads one value of the field's type; false when the JSON value has another type or is out of
// the type's range.
struct Reader {
    const nlohmann::json& v;
    P& p;
    bool operator()(std::string P::*m) const
    {
        if (!v.is_string()) return false;
        p.*m = v.get<std::string>();
        return true;
    }
    bool operator()(float P::*m) const
    {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        p.*m = static_cast<float>(d);
        return true;
    }
    bool operator()(bool P::*m) const
    {
        if (!v.is_boolean()) return false;
        p.*m = v.get<bool>();
        return true;
    }
    bool operator()(int64_t P::*m) const
    {
        if (v.is_number_unsigned()) {
            if (v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
        } else if (!v.is_number_integer()) {
            return false;
        }
        p.*m = v.get<int64_t>();
        return true;
    }
    bool operator()(std::vector<bool> P::*m) const
    {
        if (!v.is_array()) return false;
        std::vector<bool> out;
        out.reserve(v.size());
        for (const auto& e : v) {
            if (!e.is_boolean()) return false;
            out.push_back(e.get<bool>());
        }
        p.*m = std::move(out);
        return true;
    }
};

} // namespace

std::string VintagePolyPatch::toJson() const
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const Field& f : kFields)
        std::visit([&](auto m) { j[f.key] = this->*m; }, f.member);
    // A name that is not valid UTF-8 is written with replacement characters, never refused.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<VintagePolyPatch> VintagePolyPatch::fromJson(const std::string& text, std::string* error)
{
    auto fail = [&](std::string why) -> std::optional<VintagePolyPatch> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not a JSON document");
    if (!j.is_object()) return fail("not a vintage poly patch (no JSON object)");
    VintagePolyPatch p;
    for (const Field& f : kFields) {
        const auto it = j.find(f.key);
        if (it == j.end()) return fail(std::string("missing key \"") + f.key + "\"");
        if (!std::visit(Reader{*it, p}, f.member)) return fail(std::string("key \"") + f.key + "\" has the wrong type");
    }
    return p;
}

} // namespace zv
