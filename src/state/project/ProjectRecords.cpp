#include "state/project/ProjectRecords.h"

#include <QUuid>
#include <atomic>
#include <cmath>
#include <limits>

#include "state/project/JsonCoding.h"
#include "state/project/ProjectFile.h"

namespace zv::project {

// --- Values ----------------------------------------------------------------------------------

namespace {

void put(JsonWriter& w, const std::string& v) { w.string(v); }
void put(JsonWriter& w, float v) { w.number(v); }
void put(JsonWriter& w, double v) { w.number(v); }
void put(JsonWriter& w, bool v) { w.boolean(v); }
void put(JsonWriter& w, uint8_t v) { w.unsignedInteger(v); }
void put(JsonWriter& w, uint32_t v) { w.unsignedInteger(v); }
void put(JsonWriter& w, uint64_t v) { w.unsignedInteger(v); }
void put(JsonWriter& w, int64_t v) { w.integer(v); }
void put(JsonWriter& w, const AnyCodable& v) { encodeAnyCodable(w, v); }

template <class T>
    requires requires(JsonWriter& w, const T& v) { encode(w, v); }
void put(JsonWriter& w, const T& v)
{
    encode(w, v);
}

template <class T>
void put(JsonWriter& w, const std::vector<T>& list)
{
    w.beginArray();
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope s(w.path(), i);
        put(w, list[i]);
    }
    w.endArray();
}

void put(JsonWriter& w, const std::map<std::string, double>& map)
{
    w.beginObject();
    for (const auto& [k, v] : map) {
        w.key(k);
        PathScope s(w.path(), std::string_view(k));
        w.number(v);
    }
    w.endObject();
}

void get(nlohmann::json& j, std::string& v, JsonReader& r) { v = r.string(j); }
void get(nlohmann::json& j, float& v, JsonReader& r) { v = r.float32(j); }
void get(nlohmann::json& j, double& v, JsonReader& r) { v = r.float64(j); }
void get(nlohmann::json& j, bool& v, JsonReader& r) { v = r.boolean(j); }
void get(nlohmann::json& j, uint8_t& v, JsonReader& r)
{
    v = static_cast<uint8_t>(r.unsignedAtMost(j, 255, "an 8-bit value (0...255)"));
}
void get(nlohmann::json& j, uint32_t& v, JsonReader& r)
{
    v = static_cast<uint32_t>(r.unsignedAtMost(j, 0xFFFFFFFFu, "a 32-bit unsigned value"));
}
void get(nlohmann::json& j, uint64_t& v, JsonReader& r) { v = r.uint64(j); }
void get(nlohmann::json& j, int64_t& v, JsonReader& r) { v = r.int64(j); }
void get(nlohmann::json& j, AnyCodable& v, JsonReader& r) { v = decodeAnyCodable(j, r); }

template <class T>
    requires requires(nlohmann::json& j, T& v, JsonReader& r) { decode(j, v, r); }
void get(nlohmann::json& j, T& v, JsonReader& r)
{
    decode(j, v, r);
}

template <class T>
void get(nlohmann::json& j, std::vector<T>& list, JsonReader& r)
{
    auto& a = r.array(j);
    list.clear();
    list.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        PathScope s(r.path(), i);
        get(a[i], list[i], r);
    }
}

void get(nlohmann::json& j, std::map<std::string, double>& map, JsonReader& r)
{
    map.clear();
    for (auto& [k, v] : r.object(j)) {
        PathScope s(r.path(), std::string_view(k));
        map.emplace_hint(map.end(), k, r.float64(v));
    }
}

template <class T>
void getOptional(nlohmann::json& j, std::optional<T>& v, JsonReader& r)
{
    if (j.is_null()) {
        v.reset();
        return;
    }
    T value{};
    get(j, value, r);
    v = std::move(value);
}

} // namespace

// Keys are visited in sorted order so the writer can merge unknown keys in one pass.
#define ZV_PUT(keyText, member)                                                                \
    do {                                                                                       \
        o.key(keyText);                                                                        \
        put(w, member);                                                                        \
        o.done();                                                                              \
    } while (0)
#define ZV_PUT_OPTIONAL(keyText, member)                                                       \
    do {                                                                                       \
        if (member) ZV_PUT(keyText, *member);                                                  \
    } while (0)

#define ZV_DECODE_BEGIN(record)                                                                \
    uint32_t seen = 0;                                                                         \
    for (auto& [k, x] : r.object(j)) {                                                         \
        PathScope scope(r.path(), std::string_view(k));
#define ZV_GET(bit, keyText, member)                                                           \
    if (k == keyText) {                                                                        \
        get(x, member, r);                                                                     \
        seen |= 1u << (bit);                                                                   \
        continue;                                                                              \
    }
#define ZV_GET_OPTIONAL(keyText, member)                                                       \
    if (k == keyText) {                                                                        \
        getOptional(x, member, r);                                                             \
        continue;                                                                              \
    }
#define ZV_DECODE_END(record, ...)                                                             \
    keepUnknown(record.unknownKeys, k, x);                                                     \
    }                                                                                          \
    r.requireKeys(seen, (1u << std::initializer_list<const char*>{__VA_ARGS__}.size()) - 1,   \
                  {__VA_ARGS__});

// --- Tracks, clips, effects and automation ---------------------------------------------------

void encode(JsonWriter& w, const WarpMarkerData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("project_beat", v.projectBeat);
    ZV_PUT("source_sample", v.sourceSample);
    o.finish();
}

void decode(nlohmann::json& j, WarpMarkerData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "source_sample", v.sourceSample)
    ZV_GET(1, "project_beat", v.projectBeat)
    ZV_DECODE_END(v, "source_sample", "project_beat")
}

void encode(JsonWriter& w, const ClipData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("bend_points", v.bendPoints);
    ZV_PUT("drive_points", v.drivePoints);
    ZV_PUT("end_sample", v.endSample);
    ZV_PUT("fade_in_samples", v.fadeInSamples);
    ZV_PUT("fade_out_samples", v.fadeOutSamples);
    ZV_PUT("file", v.file);
    ZV_PUT("gain", v.gain);
    ZV_PUT("id", v.id);
    ZV_PUT("offset", v.offset);
    ZV_PUT_OPTIONAL("original_bpm", v.originalBpm);
    ZV_PUT("spectral_points", v.spectralPoints);
    ZV_PUT("start_sample", v.startSample);
    ZV_PUT("time_warp_points", v.timeWarpPoints);
    ZV_PUT("warp_enabled", v.warpEnabled);
    ZV_PUT("warp_markers", v.warpMarkers);
    o.finish();
}

void decode(nlohmann::json& j, ClipData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "file", v.file)
    ZV_GET(2, "start_sample", v.startSample)
    ZV_GET(3, "end_sample", v.endSample)
    ZV_GET(4, "offset", v.offset)
    ZV_GET(5, "gain", v.gain)
    ZV_GET(6, "fade_in_samples", v.fadeInSamples)
    ZV_GET(7, "fade_out_samples", v.fadeOutSamples)
    ZV_GET_OPTIONAL("original_bpm", v.originalBpm)
    ZV_GET(8, "warp_enabled", v.warpEnabled)
    ZV_GET(9, "warp_markers", v.warpMarkers)
    ZV_GET(10, "bend_points", v.bendPoints)
    ZV_GET(11, "drive_points", v.drivePoints)
    ZV_GET(12, "spectral_points", v.spectralPoints)
    ZV_GET(13, "time_warp_points", v.timeWarpPoints)
    ZV_DECODE_END(v, "id", "file", "start_sample", "end_sample", "offset", "gain",
                  "fade_in_samples", "fade_out_samples", "warp_enabled", "warp_markers",
                  "bend_points", "drive_points", "spectral_points", "time_warp_points")
}

void encode(JsonWriter& w, const EffectData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("bypass", v.bypass);
    ZV_PUT("id", v.id);
    ZV_PUT("params", v.params);
    ZV_PUT_OPTIONAL("path", v.path);
    ZV_PUT("plugin", v.plugin);
    ZV_PUT_OPTIONAL("preset", v.preset);
    o.finish();
}

void decode(nlohmann::json& j, EffectData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "plugin", v.plugin)
    ZV_GET(2, "params", v.params) // null is a value here
    ZV_GET(3, "bypass", v.bypass)
    ZV_GET_OPTIONAL("preset", v.preset)
    ZV_GET_OPTIONAL("path", v.path)
    ZV_DECODE_END(v, "id", "plugin", "params", "bypass")
}

void encode(JsonWriter& w, const AutomationPointEntry& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("curve", v.curve);
    ZV_PUT("time", v.time);
    ZV_PUT("value", v.value);
    o.finish();
}

void decode(nlohmann::json& j, AutomationPointEntry& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "time", v.time)
    ZV_GET(1, "value", v.value)
    ZV_GET(2, "curve", v.curve)
    ZV_DECODE_END(v, "time", "value", "curve")
}

void encode(JsonWriter& w, const AutomationLaneData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("param", v.param);
    ZV_PUT("points", v.points);
    o.finish();
}

void decode(nlohmann::json& j, AutomationLaneData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "param", v.param)
    ZV_GET(1, "points", v.points)
    ZV_DECODE_END(v, "param", "points")
}

void encode(JsonWriter& w, const MidiMappingEntry& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("cc", v.cc);
    ZV_PUT("channel", v.channel);
    ZV_PUT("param_id", v.paramId);
    o.finish();
}

void decode(nlohmann::json& j, MidiMappingEntry& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "cc", v.cc)
    ZV_GET(1, "channel", v.channel)
    ZV_GET(2, "param_id", v.paramId)
    ZV_DECODE_END(v, "cc", "channel", "param_id")
}

void encode(JsonWriter& w, const TrackData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("automation", v.automation);
    ZV_PUT("clips", v.clips);
    ZV_PUT("effects", v.effects);
    ZV_PUT("id", v.id);
    ZV_PUT_OPTIONAL("input", v.input);
    ZV_PUT_OPTIONAL("instrument_id", v.instrumentId);
    ZV_PUT_OPTIONAL("instrument_params", v.instrumentParams);
    ZV_PUT_OPTIONAL("midi_clips", v.midiClips);
    ZV_PUT("midi_mappings", v.midiMappings);
    ZV_PUT("midi_notes", v.midiNotes);
    ZV_PUT("morph_keyframes", v.morphKeyframes);
    ZV_PUT("mute", v.mute);
    ZV_PUT("name", v.name);
    ZV_PUT("output", v.output);
    ZV_PUT("pan", v.pan);
    ZV_PUT("solo", v.solo);
    ZV_PUT("type", v.trackType);
    ZV_PUT("volume", v.volume);
    o.finish();
}

void decode(nlohmann::json& j, TrackData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "type", v.trackType)
    ZV_GET(3, "volume", v.volume)
    ZV_GET(4, "pan", v.pan)
    ZV_GET(5, "mute", v.mute)
    ZV_GET(6, "solo", v.solo)
    ZV_GET_OPTIONAL("input", v.input)
    ZV_GET(7, "output", v.output)
    ZV_GET(8, "clips", v.clips)
    ZV_GET(9, "effects", v.effects)
    ZV_GET(10, "automation", v.automation)
    ZV_GET(11, "midi_mappings", v.midiMappings)
    ZV_GET_OPTIONAL("instrument_id", v.instrumentId)
    ZV_GET_OPTIONAL("instrument_params", v.instrumentParams)
    ZV_GET(12, "midi_notes", v.midiNotes)
    ZV_GET(13, "morph_keyframes", v.morphKeyframes)
    ZV_GET_OPTIONAL("midi_clips", v.midiClips)
    ZV_DECODE_END(v, "id", "name", "type", "volume", "pan", "mute", "solo", "output", "clips",
                  "effects", "automation", "midi_mappings", "midi_notes", "morph_keyframes")
}

// --- MIDI clips and notes --------------------------------------------------------------------

void encode(JsonWriter& w, const MidiNoteData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("duration_samples", v.durationSamples);
    ZV_PUT("note", v.note);
    ZV_PUT("start_sample", v.startSample);
    ZV_PUT("velocity", v.velocity);
    o.finish();
}

void decode(nlohmann::json& j, MidiNoteData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "note", v.note)
    ZV_GET(1, "velocity", v.velocity)
    ZV_GET(2, "start_sample", v.startSample)
    ZV_GET(3, "duration_samples", v.durationSamples)
    ZV_DECODE_END(v, "note", "velocity", "start_sample", "duration_samples")
}

void encode(JsonWriter& w, const MIDIClip& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("color_index", v.colorIndex);
    ZV_PUT("duration_beats", v.durationBeats);
    ZV_PUT("id", v.id);
    ZV_PUT("name", v.name);
    ZV_PUT("notes", v.notes);
    ZV_PUT("start_beat", v.startBeat);
    o.finish();
}

void decode(nlohmann::json& j, MIDIClip& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "notes", v.notes)
    ZV_GET(3, "start_beat", v.startBeat)
    ZV_GET(4, "duration_beats", v.durationBeats)
    ZV_GET(5, "color_index", v.colorIndex)
    ZV_DECODE_END(v, "id", "name", "notes", "start_beat", "duration_beats", "color_index")
}

int64_t MIDIClip::barNumber(double startBeat)
{
    const double quarter = std::isfinite(startBeat) ? std::trunc(startBeat * 0.25) : 0.0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (quarter >= 0x1p63 - 1024) return kMax; // + 1 would leave the range
    if (quarter < -0x1p63) return kMin + 1;
    return static_cast<int64_t>(quarter) + 1;
}

MIDIClip MIDIClip::empty(double at, double duration, int64_t colorIndex)
{
    MIDIClip clip;
    clip.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    clip.name = "MIDI " + std::to_string(barNumber(at));
    clip.startBeat = at;
    clip.durationBeats = duration;
    clip.colorIndex = colorIndex;
    return clip;
}

// --- Master bus, markers, regions and tempo map ----------------------------------------------

void encode(JsonWriter& w, const MasterBusData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("automation", v.automation);
    ZV_PUT("effects", v.effects);
    ZV_PUT("volume", v.volume);
    o.finish();
}

void decode(nlohmann::json& j, MasterBusData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "volume", v.volume)
    ZV_GET(1, "effects", v.effects)
    ZV_GET(2, "automation", v.automation)
    ZV_DECODE_END(v, "volume", "effects", "automation")
}

void encode(JsonWriter& w, const MarkerData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("name", v.name);
    ZV_PUT("time", v.time);
    o.finish();
}

void decode(nlohmann::json& j, MarkerData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "name", v.name)
    ZV_GET(1, "time", v.time)
    ZV_DECODE_END(v, "name", "time")
}

void encode(JsonWriter& w, const TimelineMarkerData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT_OPTIONAL("color_hex", v.colorHex);
    ZV_PUT("id", v.id);
    ZV_PUT("name", v.name);
    ZV_PUT("sample_position", v.samplePosition);
    o.finish();
}

void decode(nlohmann::json& j, TimelineMarkerData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "sample_position", v.samplePosition)
    ZV_GET_OPTIONAL("color_hex", v.colorHex)
    ZV_DECODE_END(v, "id", "name", "sample_position")
}

void encode(JsonWriter& w, const TimelineRegionData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT_OPTIONAL("color_hex", v.colorHex);
    ZV_PUT("end_sample", v.endSample);
    ZV_PUT("id", v.id);
    ZV_PUT("name", v.name);
    ZV_PUT("start_sample", v.startSample);
    o.finish();
}

void decode(nlohmann::json& j, TimelineRegionData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "start_sample", v.startSample)
    ZV_GET(3, "end_sample", v.endSample)
    ZV_GET_OPTIONAL("color_hex", v.colorHex)
    ZV_DECODE_END(v, "id", "name", "start_sample", "end_sample")
}

void encode(JsonWriter& w, const TempoPointCodable& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("beat", v.beat);
    ZV_PUT("bpm", v.bpm);
    o.finish();
}

void decode(nlohmann::json& j, TempoPointCodable& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "beat", v.beat)
    ZV_GET(1, "bpm", v.bpm)
    ZV_DECODE_END(v, "beat", "bpm")
}

// --- Snapshots, macros, routes, drum patterns and morph keyframes ----------------------------

void encode(JsonWriter& w, const SnapshotTrackStateData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("bypass", v.bypass);
    ZV_PUT("gain", v.gain);
    ZV_PUT("pan", v.pan);
    ZV_PUT("track_index", v.trackIndex);
    o.finish();
}

void decode(nlohmann::json& j, SnapshotTrackStateData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "track_index", v.trackIndex)
    ZV_GET(1, "gain", v.gain)
    ZV_GET(2, "pan", v.pan)
    ZV_GET(3, "bypass", v.bypass)
    ZV_DECODE_END(v, "track_index", "gain", "pan", "bypass")
}

void encode(JsonWriter& w, const MixerSnapshotData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("date", v.date);
    ZV_PUT("effect_params", v.effectParams);
    ZV_PUT("id", v.id);
    ZV_PUT("master_gain", v.masterGain);
    ZV_PUT("name", v.name);
    ZV_PUT("track_states", v.trackStates);
    o.finish();
}

void decode(nlohmann::json& j, MixerSnapshotData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "date", v.date)
    ZV_GET(3, "track_states", v.trackStates)
    ZV_GET(4, "effect_params", v.effectParams)
    ZV_GET(5, "master_gain", v.masterGain)
    ZV_DECODE_END(v, "id", "name", "date", "track_states", "effect_params", "master_gain")
}

void encode(JsonWriter& w, const MacroTargetData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("id", v.id);
    ZV_PUT("max_val", v.maxVal);
    ZV_PUT("min_val", v.minVal);
    ZV_PUT("param_index", v.paramIndex);
    ZV_PUT("track_index", v.trackIndex);
    o.finish();
}

void decode(nlohmann::json& j, MacroTargetData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "track_index", v.trackIndex)
    ZV_GET(2, "param_index", v.paramIndex)
    ZV_GET(3, "min_val", v.minVal)
    ZV_GET(4, "max_val", v.maxVal)
    ZV_DECODE_END(v, "id", "track_index", "param_index", "min_val", "max_val")
}

void encode(JsonWriter& w, const PerformanceMacroData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("id", v.id);
    ZV_PUT("name", v.name);
    ZV_PUT("targets", v.targets);
    ZV_PUT("value", v.value);
    o.finish();
}

void decode(nlohmann::json& j, PerformanceMacroData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "value", v.value)
    ZV_GET(3, "targets", v.targets)
    ZV_DECODE_END(v, "id", "name", "value", "targets")
}

void encode(JsonWriter& w, const ModRouteData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("center", v.center);
    ZV_PUT("depth", v.depth);
    ZV_PUT("dest_index", v.destIndex);
    ZV_PUT("dest_name", v.destName);
    ZV_PUT("rate", v.rate);
    ZV_PUT("shape", v.shape);
    ZV_PUT("source_name", v.sourceName);
    o.finish();
}

void decode(nlohmann::json& j, ModRouteData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "rate", v.rate)
    ZV_GET(1, "depth", v.depth)
    ZV_GET(2, "shape", v.shape)
    ZV_GET(3, "dest_index", v.destIndex)
    ZV_GET(4, "center", v.center)
    ZV_GET(5, "source_name", v.sourceName)
    ZV_GET(6, "dest_name", v.destName)
    ZV_DECODE_END(v, "rate", "depth", "shape", "dest_index", "center", "source_name", "dest_name")
}

void encode(JsonWriter& w, const PatternStepData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("active", v.active);
    ZV_PUT("velocity", v.velocity);
    o.finish();
}

void decode(nlohmann::json& j, PatternStepData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "active", v.active)
    ZV_GET(1, "velocity", v.velocity)
    ZV_DECODE_END(v, "active", "velocity")
}

void encode(JsonWriter& w, const DrumPattern& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("length", v.length);
    ZV_PUT("steps", v.steps);
    o.finish();
}

void decode(nlohmann::json& j, DrumPattern& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "steps", v.steps)
    ZV_GET(1, "length", v.length)
    ZV_DECODE_END(v, "steps", "length")
}

void encode(JsonWriter& w, const DrumPatternData& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("current_pattern", v.currentPattern);
    ZV_PUT("patterns", v.patterns);
    ZV_PUT("tempo", v.tempo);
    o.finish();
}

void decode(nlohmann::json& j, DrumPatternData& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "patterns", v.patterns)
    ZV_GET(1, "current_pattern", v.currentPattern)
    ZV_GET(2, "tempo", v.tempo)
    ZV_DECODE_END(v, "patterns", "current_pattern", "tempo")
}

void encode(JsonWriter& w, const MorphKeyframeEntry& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT("id", v.id);
    ZV_PUT("instrument_id", v.instrumentId);
    ZV_PUT("instrument_params", v.instrumentParams);
    ZV_PUT("time_sample", v.timeSample);
    o.finish();
}

void decode(nlohmann::json& j, MorphKeyframeEntry& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "id", v.id)
    ZV_GET(1, "time_sample", v.timeSample)
    ZV_GET(2, "instrument_id", v.instrumentId)
    ZV_GET(3, "instrument_params", v.instrumentParams)
    ZV_DECODE_END(v, "id", "time_sample", "instrument_id", "instrument_params")
}

} // namespace zv::project

// --- The document ----------------------------------------------------------------------------

namespace zv::project {

namespace {

void encodeDocument(JsonWriter& w, const ProjectFile& v)
{
    ObjectWriter o(w, v.unknownKeys);
    ZV_PUT_OPTIONAL("active_instrument", v.activeInstrument);
    ZV_PUT_OPTIONAL("active_panel", v.activePanel);
    ZV_PUT_OPTIONAL("cc_mappings", v.ccMappings);
    ZV_PUT("created", v.created);
    ZV_PUT_OPTIONAL("drum_patterns", v.drumPatterns);
    ZV_PUT_OPTIONAL("macros", v.macros);
    ZV_PUT("markers", v.markers);
    ZV_PUT("master", v.master);
    ZV_PUT_OPTIONAL("metronome_enabled", v.metronomeEnabled);
    ZV_PUT_OPTIONAL("mod_routes", v.modRoutes);
    ZV_PUT("modified", v.modified);
    ZV_PUT("name", v.name);
    ZV_PUT("sample_rate", v.sampleRate);
    ZV_PUT_OPTIONAL("snapshots", v.snapshots);
    ZV_PUT("tempo", v.tempo);
    ZV_PUT_OPTIONAL("tempo_points", v.tempoPoints);
    ZV_PUT("time_signature", v.timeSignature);
    ZV_PUT_OPTIONAL("timeline_markers", v.timelineMarkers);
    ZV_PUT_OPTIONAL("timeline_regions", v.timelineRegions);
    ZV_PUT("tracks", v.tracks);
    ZV_PUT("version", v.version);
    o.finish();
}

void decodeDocument(nlohmann::json& j, ProjectFile& v, JsonReader& r)
{
    ZV_DECODE_BEGIN(v)
    ZV_GET(0, "version", v.version)
    ZV_GET(1, "name", v.name)
    ZV_GET(2, "tempo", v.tempo)
    ZV_GET(3, "time_signature", v.timeSignature)
    ZV_GET(4, "sample_rate", v.sampleRate)
    ZV_GET(5, "created", v.created)
    ZV_GET(6, "modified", v.modified)
    ZV_GET(7, "tracks", v.tracks)
    ZV_GET(8, "master", v.master)
    ZV_GET(9, "markers", v.markers)
    ZV_GET_OPTIONAL("drum_patterns", v.drumPatterns)
    ZV_GET_OPTIONAL("cc_mappings", v.ccMappings)
    ZV_GET_OPTIONAL("timeline_markers", v.timelineMarkers)
    ZV_GET_OPTIONAL("timeline_regions", v.timelineRegions)
    ZV_GET_OPTIONAL("snapshots", v.snapshots)
    ZV_GET_OPTIONAL("macros", v.macros)
    ZV_GET_OPTIONAL("mod_routes", v.modRoutes)
    ZV_GET_OPTIONAL("tempo_points", v.tempoPoints)
    ZV_GET_OPTIONAL("active_panel", v.activePanel)
    ZV_GET_OPTIONAL("metronome_enabled", v.metronomeEnabled)
    ZV_GET_OPTIONAL("active_instrument", v.activeInstrument)
    ZV_DECODE_END(v, "version", "name", "tempo", "time_signature", "sample_rate", "created",
                  "modified", "tracks", "master", "markers")
}

} // namespace

std::string encodeProject(const ProjectFile& doc)
{
    // Room for about the last document's text: growing a string of many megabytes step by
    // step costs more than writing it.
    static std::atomic<size_t> lastSize{size_t(1) << 16};
    JsonWriter w(lastSize.load(std::memory_order_relaxed) + (lastSize.load(std::memory_order_relaxed) >> 4));
    encodeDocument(w, doc);
    std::string text = w.take();
    text += '\n';
    lastSize.store(text.size(), std::memory_order_relaxed);
    return text;
}

ProjectFile decodeProject(std::string_view text)
{
    nlohmann::json tree = parseJson(text);
    JsonReader r;
    ProjectFile doc;
    decodeDocument(tree, doc, r);
    return doc;
}

} // namespace zv::project
