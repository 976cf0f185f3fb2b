#pragma once
// Records of the timeline and mix tools kept by EngineState: markers and regions, performance
// macros and their targets, and mixer snapshots. Plain values with JSON forms keyed by field name.
#include <QDateTime>
#include <QUuid>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

// An opaque sRGB display colour, components 0...1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double opacity = 1;
    bool operator==(const Color&) const = default;

    // Six hex digits (red, green, blue) with or without "#"; bits above the low 24 are ignored
    // and text that is not hexadecimal gives black.
    static Color fromHex(std::string_view text);
};

struct TimelineMarker {
    QUuid id = QUuid::createUuid();
    std::string name;
    int64_t samplePosition = 0;
    std::optional<std::string> colorHex;
    bool operator==(const TimelineMarker&) const = default;

    Color color() const; // amber when no colour text
};

struct TimelineRegion {
    QUuid id = QUuid::createUuid();
    std::string name;
    int64_t startSample = 0;
    int64_t endSample = 0;
    std::optional<std::string> colorHex;
    bool operator==(const TimelineRegion&) const = default;

    Color color() const; // steel blue when no colour text
};

struct MacroTarget {
    QUuid id = QUuid::createUuid();
    int64_t trackIndex = 0; // kept with the target; not used when applying
    int64_t paramIndex = 0; // float index into the selected slot's 512-float parameter block
    float minVal = 0;       // value at knob 0
    float maxVal = 1;       // value at knob 1; below minVal inverts the knob
    bool operator==(const MacroTarget&) const = default;
};

struct PerformanceMacro {
    QUuid id = QUuid::createUuid();
    std::string name;
    float value = 0;
    std::vector<MacroTarget> targets;
    bool operator==(const PerformanceMacro&) const = default;
};

struct SnapshotTrackState {
    float gain = 0;
    float pan = 0;
    bool bypass = false;
    bool operator==(const SnapshotTrackState&) const = default;
};

struct MixerSnapshot {
    QUuid id = QUuid::createUuid();
    std::string name;
    QDateTime date;
    std::map<int64_t, SnapshotTrackState> trackStates; // by track index
    std::vector<std::vector<float>> effectParams;     // one list per effect
    float masterGain = 0;
    bool operator==(const MixerSnapshot&) const = default;
};

void to_json(nlohmann::json& j, const TimelineMarker& v);
void from_json(const nlohmann::json& j, TimelineMarker& v);
void to_json(nlohmann::json& j, const TimelineRegion& v);
void from_json(const nlohmann::json& j, TimelineRegion& v);
void to_json(nlohmann::json& j, const MacroTarget& v);
void from_json(const nlohmann::json& j, MacroTarget& v);
void to_json(nlohmann::json& j, const PerformanceMacro& v);
void from_json(const nlohmann::json& j, PerformanceMacro& v);
void to_json(nlohmann::json& j, const SnapshotTrackState& v);
void from_json(const nlohmann::json& j, SnapshotTrackState& v);
void to_json(nlohmann::json& j, const MixerSnapshot& v);
void from_json(const nlohmann::json& j, MixerSnapshot& v);

} // namespace zv
