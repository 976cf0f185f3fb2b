#include "state/TimelineTypes.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "state/EngineTypes.h"

namespace zv {

using nlohmann::json;

Color Color::fromHex(std::string_view text)
{
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    while (!text.empty() && text.back() == '#') text.remove_suffix(1);
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return Color{static_cast<double>((value >> 16) & 0xFF) / 255.0,
                 static_cast<double>((value >> 8) & 0xFF) / 255.0,
                 static_cast<double>(value & 0xFF) / 255.0, 1.0};
}

Color TimelineMarker::color() const
{
    return colorHex ? Color::fromHex(*colorHex) : Color{0.85, 0.65, 0.3, 1.0};
}

Color TimelineRegion::color() const
{
    return colorHex ? Color::fromHex(*colorHex) : Color{0.4, 0.6, 0.8, 1.0};
}

namespace {

std::optional<std::string> readOptionalString(const json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace

void to_json(json& j, const TimelineMarker& v)
{
    j = json{{"id", uuidString(v.id)}, {"name", v.name}, {"samplePosition", v.samplePosition}};
    if (v.colorHex) j["colorHex"] = *v.colorHex;
}
void from_json(const json& j, TimelineMarker& v)
{
    v.id = uuidFromString(j.at("id").get<std::string>());
    j.at("name").get_to(v.name);
    j.at("samplePosition").get_to(v.samplePosition);
    v.colorHex = readOptionalString(j, "colorHex");
}

void to_json(json& j, const TimelineRegion& v)
{
    j = json{{"id", uuidString(v.id)},
             {"name", v.name},
             {"startSample", v.startSample},
             {"endSample", v.endSample}};
    if (v.colorHex) j["colorHex"] = *v.colorHex;
}
void from_json(const json& j, TimelineRegion& v)
{
    v.id = uuidFromString(j.at("id").get<std::string>());
    j.at("name").get_to(v.name);
    j.at("startSample").get_to(v.startSample);
    j.at("endSample").get_to(v.endSample);
    v.colorHex = readOptionalString(j, "colorHex");
}

void to_json(json& j, const MacroTarget& v)
{
    j = json{{"id", uuidString(v.id)},   {"trackIndex", v.trackIndex}, {"paramIndex", v.paramIndex},
             {"minVal", v.minVal},        {"maxVal", v.maxVal}};
}
void from_json(const json& j, MacroTarget& v)
{
    v.id = uuidFromString(j.at("id").get<std::string>());
    j.at("trackIndex").get_to(v.trackIndex);
    j.at("paramIndex").get_to(v.paramIndex);
    j.at("minVal").get_to(v.minVal);
    j.at("maxVal").get_to(v.maxVal);
}

void to_json(json& j, const PerformanceMacro& v)
{
    j = json{{"id", uuidString(v.id)}, {"name", v.name}, {"value", v.value}, {"targets", v.targets}};
}
void from_json(const json& j, PerformanceMacro& v)
{
    v.id = uuidFromString(j.at("id").get<std::string>());
    j.at("name").get_to(v.name);
    j.at("value").get_to(v.value);
    j.at("targets").get_to(v.targets);
}

void to_json(json& j, const SnapshotTrackState& v)
{
    j = json{{"gain", v.gain}, {"pan", v.pan}, {"bypass", v.bypass}};
}
void from_json(const json& j, SnapshotTrackState& v)
{
    j.at("gain").get_to(v.gain);
    j.at("pan").get_to(v.pan);
    j.at("bypass").get_to(v.bypass);
}

// Track indexes become object keys in decimal.
void to_json(json& j, const MixerSnapshot& v)
{
    json tracks = json::object();
    for (const auto& [index, state] : v.trackStates) tracks[std::to_string(index)] = state;
    j = json{{"id", uuidString(v.id)},      {"name", v.name},
             {"date", dateString(v.date)},  {"trackStates", tracks},
             {"effectParams", v.effectParams}, {"masterGain", v.masterGain}};
}
void from_json(const json& j, MixerSnapshot& v)
{
    v.id = uuidFromString(j.at("id").get<std::string>());
    j.at("name").get_to(v.name);
    v.date = dateFromString(j.at("date").get<std::string>());
    v.trackStates.clear();
    for (const auto& [key, state] : j.at("trackStates").items()) {
        int64_t index = 0;
        const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (ec != std::errc() || end != key.data() + key.size())
            throw std::invalid_argument("track index is not an integer: \"" + key + "\"");
        v.trackStates[index] = state.get<SnapshotTrackState>();
    }
    j.at("effectParams").get_to(v.effectParams);
    j.at("masterGain").get_to(v.masterGain);
}

} // namespace zv
