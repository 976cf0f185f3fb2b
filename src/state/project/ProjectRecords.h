#pragma once
// The records below the top of the project document: tracks with their clips, effects,
// automation and controller mappings; MIDI clips and notes; the master bus, markers, regions and
// tempo map; snapshots, macros, modulation routes, drum patterns and morph keyframes.
//
// Plain values that own their lists. Optional fields are left out of the text when they hold no
// value and read as no value when absent or null; every other key is required. Each record also
// keeps the keys it does not name (`unknownKeys`, a JSON object or null) so that a document
// written by a newer version survives being loaded and saved again.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "state/project/AnyCodable.h"
#include "state/project/SharedRecords.h"

namespace zv::project {

using UnknownKeys = nlohmann::json;
using CurvePoints = std::vector<std::vector<float>>;
using zv::MIDIClip;
using zv::MidiNoteData;
using zv::ModRoute;

struct WarpMarkerData {
    uint64_t sourceSample = 0;
    double projectBeat = 0;
    UnknownKeys unknownKeys;
    bool operator==(const WarpMarkerData&) const = default;
};

struct ClipData {
    std::string id;
    std::string file;
    uint64_t startSample = 0;
    uint64_t endSample = 0;
    uint64_t offset = 0;
    float gain = 1;
    uint64_t fadeInSamples = 0;
    uint64_t fadeOutSamples = 0;
    std::optional<float> originalBpm;
    bool warpEnabled = false;
    std::vector<WarpMarkerData> warpMarkers;
    CurvePoints bendPoints;
    CurvePoints drivePoints;
    CurvePoints spectralPoints;
    CurvePoints timeWarpPoints;
    UnknownKeys unknownKeys;
    bool operator==(const ClipData&) const = default;
};

struct EffectData {
    std::string id;
    std::string plugin;
    AnyCodable params;
    bool bypass = false;
    std::optional<std::string> preset;
    std::optional<std::string> path;
    UnknownKeys unknownKeys;
    bool operator==(const EffectData&) const = default;
};

struct AutomationPointEntry {
    uint64_t time = 0;
    float value = 0;
    std::string curve;
    UnknownKeys unknownKeys;
    bool operator==(const AutomationPointEntry&) const = default;
};

struct AutomationLaneData {
    std::string param;
    std::vector<AutomationPointEntry> points;
    UnknownKeys unknownKeys;
    bool operator==(const AutomationLaneData&) const = default;
};

struct MidiMappingEntry {
    uint8_t cc = 0;
    uint8_t channel = 0;
    uint32_t paramId = 0;
    UnknownKeys unknownKeys;
    bool operator==(const MidiMappingEntry&) const = default;
};

struct MorphKeyframeEntry {
    std::string id;
    uint64_t timeSample = 0;
    std::string instrumentId;
    std::map<std::string, double> instrumentParams;
    UnknownKeys unknownKeys;
    bool operator==(const MorphKeyframeEntry&) const = default;
};

struct TrackData {
    std::string id;
    std::string name;
    std::string trackType; // written under "type"
    float volume = 1;
    float pan = 0;
    bool mute = false;
    bool solo = false;
    std::optional<std::string> input;
    std::string output;
    std::vector<ClipData> clips;
    std::vector<EffectData> effects;
    std::vector<AutomationLaneData> automation;
    std::vector<MidiMappingEntry> midiMappings;
    std::optional<std::string> instrumentId;
    std::optional<std::map<std::string, double>> instrumentParams;
    std::vector<MidiNoteData> midiNotes;
    std::vector<MorphKeyframeEntry> morphKeyframes;
    std::optional<std::vector<MIDIClip>> midiClips;
    std::optional<int64_t> midiChannel;
    // An instrument track's own instrument: its parameter block, in base64.
    std::optional<std::string> instrumentBlock;
    // The track's channel beyond its inserts (input stage, equaliser, tape, limiter, sends).
    std::optional<AnyCodable> channel;
    UnknownKeys unknownKeys;
    bool operator==(const TrackData&) const = default;
};

struct MasterBusData {
    float volume = 1;
    std::vector<EffectData> effects;
    std::vector<AutomationLaneData> automation;
    UnknownKeys unknownKeys;
    bool operator==(const MasterBusData&) const = default;
};

struct MarkerData {
    std::string name;
    uint64_t time = 0;
    UnknownKeys unknownKeys;
    bool operator==(const MarkerData&) const = default;
};

struct TimelineMarkerData {
    std::string id;
    std::string name;
    int64_t samplePosition = 0;
    std::optional<std::string> colorHex;
    UnknownKeys unknownKeys;
    bool operator==(const TimelineMarkerData&) const = default;
};

struct TimelineRegionData {
    std::string id;
    std::string name;
    int64_t startSample = 0;
    int64_t endSample = 0;
    std::optional<std::string> colorHex;
    UnknownKeys unknownKeys;
    bool operator==(const TimelineRegionData&) const = default;
};

struct TempoPointCodable {
    double beat = 0;
    double bpm = 120;
    UnknownKeys unknownKeys;
    bool operator==(const TempoPointCodable&) const = default;
};

struct SnapshotTrackStateData {
    int64_t trackIndex = 0;
    float gain = 0;
    float pan = 0;
    bool bypass = false;
    UnknownKeys unknownKeys;
    bool operator==(const SnapshotTrackStateData&) const = default;
};

struct MixerSnapshotData {
    std::string id;
    std::string name;
    std::string date;
    std::vector<SnapshotTrackStateData> trackStates;
    std::vector<std::vector<float>> effectParams;
    float masterGain = 0;
    UnknownKeys unknownKeys;
    bool operator==(const MixerSnapshotData&) const = default;
};

struct MacroTargetData {
    std::string id;
    int64_t trackIndex = 0;
    int64_t paramIndex = 0;
    float minVal = 0;
    float maxVal = 1;
    UnknownKeys unknownKeys;
    bool operator==(const MacroTargetData&) const = default;
};

struct PerformanceMacroData {
    std::string id;
    std::string name;
    float value = 0;
    std::vector<MacroTargetData> targets;
    UnknownKeys unknownKeys;
    bool operator==(const PerformanceMacroData&) const = default;
};

// A route as the document holds it: the state's route plus the keys this version does not name.
struct ModRouteData : ModRoute {
    UnknownKeys unknownKeys;
    bool operator==(const ModRouteData&) const = default;
};

struct PatternStepData {
    bool active = false;
    uint8_t velocity = 0;
    UnknownKeys unknownKeys;
    bool operator==(const PatternStepData&) const = default;
};

struct DrumPattern {
    std::vector<std::vector<PatternStepData>> steps;
    int64_t length = 0;
    UnknownKeys unknownKeys;
    bool operator==(const DrumPattern&) const = default;
};

struct DrumPatternData {
    std::vector<DrumPattern> patterns;
    int64_t currentPattern = 0;
    float tempo = 120;
    UnknownKeys unknownKeys;
    bool operator==(const DrumPatternData&) const = default;
};

// Every record of the document, for code that does the same for each.
#define ZV_PROJECT_RECORDS(X)                                                                  \
    X(WarpMarkerData) X(ClipData) X(EffectData) X(AutomationPointEntry) X(AutomationLaneData)  \
    X(MidiMappingEntry) X(MidiNoteData) X(MIDIClip) X(MorphKeyframeEntry) X(TrackData)         \
    X(MasterBusData) X(MarkerData) X(TimelineMarkerData) X(TimelineRegionData)                 \
    X(TempoPointCodable) X(SnapshotTrackStateData) X(MixerSnapshotData) X(MacroTargetData)     \
    X(PerformanceMacroData) X(ModRouteData) X(PatternStepData) X(DrumPattern) X(DrumPatternData)

// Encoding and decoding of each record, through the document's writer and reader.
#define ZV_PROJECT_RECORD_CODING(T)                                                            \
    void encode(JsonWriter& w, const T& v);                                                    \
    void decode(nlohmann::json& j, T& v, JsonReader& r);
ZV_PROJECT_RECORDS(ZV_PROJECT_RECORD_CODING)
#undef ZV_PROJECT_RECORD_CODING

} // namespace zv::project
