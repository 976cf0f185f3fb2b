#include "state/project/ProjectRecords.h"

#include <QUuid>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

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

// --- Field tables --------------------------------------------------------------------------
//
// Each record's fields are listed once, in the record's declaration order, as (key, member).
// The one table drives writing (keys in sorted order, merged with the kept unknown keys),
// reading (each key to its member, unknown keys kept) and the required-key check (every
// member that is not optional, first missing one named). An optional member is written only
// when it holds a value and reads as absent when its key is missing or null.

template <class R, class M>
struct Field {
    std::string_view key;
    M R::*member;
};
template <class R, class M>
constexpr Field<R, M> field(std::string_view key, M R::*member)
{
    return {key, member};
}

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class F>
struct FieldMember;
template <class R, class M>
struct FieldMember<Field<R, M>> {
    using type = M;
};
template <class F>
constexpr bool isRequired = !IsOptional<typename FieldMember<F>::type>::value;

template <class Record>
inline constexpr auto kFields = nullptr;

template <>
inline constexpr auto kFields<WarpMarkerData> = std::tuple{
    field("source_sample", &WarpMarkerData::sourceSample),
    field("project_beat", &WarpMarkerData::projectBeat),
};
template <>
inline constexpr auto kFields<ClipData> = std::tuple{
    field("id", &ClipData::id),
    field("file", &ClipData::file),
    field("start_sample", &ClipData::startSample),
    field("end_sample", &ClipData::endSample),
    field("offset", &ClipData::offset),
    field("gain", &ClipData::gain),
    field("fade_in_samples", &ClipData::fadeInSamples),
    field("fade_out_samples", &ClipData::fadeOutSamples),
    field("original_bpm", &ClipData::originalBpm),
    field("warp_enabled", &ClipData::warpEnabled),
    field("warp_markers", &ClipData::warpMarkers),
    field("bend_points", &ClipData::bendPoints),
    field("drive_points", &ClipData::drivePoints),
    field("spectral_points", &ClipData::spectralPoints),
    field("time_warp_points", &ClipData::timeWarpPoints),
};
template <>
inline constexpr auto kFields<EffectData> = std::tuple{
    field("id", &EffectData::id),
    field("plugin", &EffectData::plugin),
    field("params", &EffectData::params), // null is a value here
    field("bypass", &EffectData::bypass),
    field("preset", &EffectData::preset),
    field("path", &EffectData::path),
};
template <>
inline constexpr auto kFields<AutomationPointEntry> = std::tuple{
    field("time", &AutomationPointEntry::time),
    field("value", &AutomationPointEntry::value),
    field("curve", &AutomationPointEntry::curve),
};
template <>
inline constexpr auto kFields<AutomationLaneData> = std::tuple{
    field("param", &AutomationLaneData::param),
    field("points", &AutomationLaneData::points),
};
template <>
inline constexpr auto kFields<MidiMappingEntry> = std::tuple{
    field("cc", &MidiMappingEntry::cc),
    field("channel", &MidiMappingEntry::channel),
    field("param_id", &MidiMappingEntry::paramId),
};
template <>
inline constexpr auto kFields<TrackData> = std::tuple{
    field("id", &TrackData::id),
    field("name", &TrackData::name),
    field("type", &TrackData::trackType),
    field("volume", &TrackData::volume),
    field("pan", &TrackData::pan),
    field("mute", &TrackData::mute),
    field("solo", &TrackData::solo),
    field("input", &TrackData::input),
    field("output", &TrackData::output),
    field("clips", &TrackData::clips),
    field("effects", &TrackData::effects),
    field("automation", &TrackData::automation),
    field("midi_mappings", &TrackData::midiMappings),
    field("instrument_id", &TrackData::instrumentId),
    field("instrument_params", &TrackData::instrumentParams),
    field("midi_notes", &TrackData::midiNotes),
    field("morph_keyframes", &TrackData::morphKeyframes),
    field("midi_clips", &TrackData::midiClips),
    field("midi_channel", &TrackData::midiChannel),
    field("instrument_block", &TrackData::instrumentBlock),
    field("channel", &TrackData::channel),
};
template <>
inline constexpr auto kFields<MidiNoteData> = std::tuple{
    field("note", &MidiNoteData::note),
    field("velocity", &MidiNoteData::velocity),
    field("start_sample", &MidiNoteData::startSample),
    field("duration_samples", &MidiNoteData::durationSamples),
};
template <>
inline constexpr auto kFields<MIDIClip> = std::tuple{
    field("id", &MIDIClip::id),
    field("name", &MIDIClip::name),
    field("notes", &MIDIClip::notes),
    field("start_beat", &MIDIClip::startBeat),
    field("duration_beats", &MIDIClip::durationBeats),
    field("color_index", &MIDIClip::colorIndex),
};
template <>
inline constexpr auto kFields<MasterBusData> = std::tuple{
    field("volume", &MasterBusData::volume),
    field("effects", &MasterBusData::effects),
    field("automation", &MasterBusData::automation),
};
template <>
inline constexpr auto kFields<MarkerData> = std::tuple{
    field("name", &MarkerData::name),
    field("time", &MarkerData::time),
};
template <>
inline constexpr auto kFields<TimelineMarkerData> = std::tuple{
    field("id", &TimelineMarkerData::id),
    field("name", &TimelineMarkerData::name),
    field("sample_position", &TimelineMarkerData::samplePosition),
    field("color_hex", &TimelineMarkerData::colorHex),
};
template <>
inline constexpr auto kFields<TimelineRegionData> = std::tuple{
    field("id", &TimelineRegionData::id),
    field("name", &TimelineRegionData::name),
    field("start_sample", &TimelineRegionData::startSample),
    field("end_sample", &TimelineRegionData::endSample),
    field("color_hex", &TimelineRegionData::colorHex),
};
template <>
inline constexpr auto kFields<TempoPointCodable> = std::tuple{
    field("beat", &TempoPointCodable::beat),
    field("bpm", &TempoPointCodable::bpm),
};
template <>
inline constexpr auto kFields<SnapshotTrackStateData> = std::tuple{
    field("track_index", &SnapshotTrackStateData::trackIndex),
    field("gain", &SnapshotTrackStateData::gain),
    field("pan", &SnapshotTrackStateData::pan),
    field("bypass", &SnapshotTrackStateData::bypass),
};
template <>
inline constexpr auto kFields<MixerSnapshotData> = std::tuple{
    field("id", &MixerSnapshotData::id),
    field("name", &MixerSnapshotData::name),
    field("date", &MixerSnapshotData::date),
    field("track_states", &MixerSnapshotData::trackStates),
    field("effect_params", &MixerSnapshotData::effectParams),
    field("master_gain", &MixerSnapshotData::masterGain),
};
template <>
inline constexpr auto kFields<MacroTargetData> = std::tuple{
    field("id", &MacroTargetData::id),
    field("track_index", &MacroTargetData::trackIndex),
    field("param_index", &MacroTargetData::paramIndex),
    field("min_val", &MacroTargetData::minVal),
    field("max_val", &MacroTargetData::maxVal),
};
template <>
inline constexpr auto kFields<PerformanceMacroData> = std::tuple{
    field("id", &PerformanceMacroData::id),
    field("name", &PerformanceMacroData::name),
    field("value", &PerformanceMacroData::value),
    field("targets", &PerformanceMacroData::targets),
};
template <>
inline constexpr auto kFields<ModRouteData> = std::tuple{
    field("rate", &ModRouteData::rate),
    field("depth", &ModRouteData::depth),
    field("shape", &ModRouteData::shape),
    field("dest_index", &ModRouteData::destIndex),
    field("center", &ModRouteData::center),
    field("source_name", &ModRouteData::sourceName),
    field("dest_name", &ModRouteData::destName),
};
template <>
inline constexpr auto kFields<PatternStepData> = std::tuple{
    field("active", &PatternStepData::active),
    field("velocity", &PatternStepData::velocity),
};
template <>
inline constexpr auto kFields<DrumPattern> = std::tuple{
    field("steps", &DrumPattern::steps),
    field("length", &DrumPattern::length),
};
template <>
inline constexpr auto kFields<DrumPatternData> = std::tuple{
    field("patterns", &DrumPatternData::patterns),
    field("current_pattern", &DrumPatternData::currentPattern),
    field("tempo", &DrumPatternData::tempo),
};
template <>
inline constexpr auto kFields<MorphKeyframeEntry> = std::tuple{
    field("id", &MorphKeyframeEntry::id),
    field("time_sample", &MorphKeyframeEntry::timeSample),
    field("instrument_id", &MorphKeyframeEntry::instrumentId),
    field("instrument_params", &MorphKeyframeEntry::instrumentParams),
};
template <>
inline constexpr auto kFields<ProjectFile> = std::tuple{
    field("version", &ProjectFile::version),
    field("name", &ProjectFile::name),
    field("tempo", &ProjectFile::tempo),
    field("time_signature", &ProjectFile::timeSignature),
    field("sample_rate", &ProjectFile::sampleRate),
    field("created", &ProjectFile::created),
    field("modified", &ProjectFile::modified),
    field("tracks", &ProjectFile::tracks),
    field("master", &ProjectFile::master),
    field("markers", &ProjectFile::markers),
    field("drum_patterns", &ProjectFile::drumPatterns),
    field("cc_mappings", &ProjectFile::ccMappings),
    field("timeline_markers", &ProjectFile::timelineMarkers),
    field("timeline_regions", &ProjectFile::timelineRegions),
    field("snapshots", &ProjectFile::snapshots),
    field("macros", &ProjectFile::macros),
    field("mod_routes", &ProjectFile::modRoutes),
    field("tempo_points", &ProjectFile::tempoPoints),
    field("active_panel", &ProjectFile::activePanel),
    field("metronome_enabled", &ProjectFile::metronomeEnabled),
    field("active_instrument", &ProjectFile::activeInstrument),
};

template <class Record>
using FieldsOf = std::remove_cvref_t<decltype(kFields<Record>)>;
template <class Record>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<FieldsOf<Record>>;

// The table's positions in key order: the writer emits keys sorted.
template <class Record>
constexpr auto sortedOrder()
{
    constexpr std::size_t n = kFieldCount<Record>;
    std::array<std::string_view, n> keys{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((keys[I] = std::get<I>(kFields<Record>).key), ...);
    }(std::make_index_sequence<n>{});
    std::array<std::size_t, n> order{};
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    for (std::size_t i = 1; i < n; ++i)
        for (std::size_t j = i; j > 0 && keys[order[j]] < keys[order[j - 1]]; --j)
            std::swap(order[j], order[j - 1]);
    return order;
}

// Bit of each required field in the reader's seen-mask (declaration order), -1 for optional ones.
template <class Record>
constexpr auto requiredBits()
{
    constexpr std::size_t n = kFieldCount<Record>;
    std::array<int, n> bits{};
    int next = 0;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((bits[I] = isRequired<std::tuple_element_t<I, FieldsOf<Record>>> ? next++ : -1), ...);
    }(std::make_index_sequence<n>{});
    return bits;
}

template <class Record, class F>
void putField(ObjectWriter& o, JsonWriter& w, const Record& v, const F& f)
{
    const auto& member = v.*f.member;
    if constexpr (!isRequired<F>) {
        if (!member) return;
        o.key(f.key);
        put(w, *member);
    } else {
        o.key(f.key);
        put(w, member);
    }
    o.done();
}

template <class Record, class F>
void getField(nlohmann::json& x, Record& v, JsonReader& r, const F& f)
{
    if constexpr (!isRequired<F>) getOptional(x, v.*f.member, r);
    else get(x, v.*f.member, r);
}

template <class Record>
void encodeRecord(JsonWriter& w, const Record& v)
{
    static constexpr auto order = sortedOrder<Record>();
    ObjectWriter o(w, v.unknownKeys);
    [&]<std::size_t... P>(std::index_sequence<P...>) {
        (putField(o, w, v, std::get<order[P]>(kFields<Record>)), ...);
    }(std::make_index_sequence<kFieldCount<Record>>{});
    o.finish();
}

template <class Record>
void decodeRecord(nlohmann::json& j, Record& v, JsonReader& r)
{
    static constexpr auto bits = requiredBits<Record>();
    static_assert(kFieldCount<Record> <= 32);
    uint32_t seen = 0;
    for (auto& entry : r.object(j)) {
        // Named references: lambdas may not capture structured bindings on every compiler we build with.
        auto& k = entry.first;
        auto& x = entry.second;
        PathScope scope(r.path(), std::string_view(k));
        const bool known = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((k == std::get<I>(kFields<Record>).key
                         ? (getField(x, v, r, std::get<I>(kFields<Record>)),
                            seen |= bits[I] >= 0 ? 1u << bits[I] : 0u, true)
                         : false) ||
                    ...);
        }(std::make_index_sequence<kFieldCount<Record>>{});
        if (!known) keepUnknown(v.unknownKeys, k, x);
    }
    // The first required key (in declaration order) that was not there.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((bits[I] >= 0 && !(seen & (1u << (bits[I] & 31)))
              ? r.fail(std::string("missing required key \"") +
                       std::string(std::get<I>(kFields<Record>).key) + "\"")
              : void()),
         ...);
    }(std::make_index_sequence<kFieldCount<Record>>{});
}

} // namespace

#define ZV_PROJECT_RECORD_CODING(T)                                                            \
    void encode(JsonWriter& w, const T& v) { encodeRecord(w, v); }                             \
    void decode(nlohmann::json& j, T& v, JsonReader& r) { decodeRecord(j, v, r); }
ZV_PROJECT_RECORDS(ZV_PROJECT_RECORD_CODING)
#undef ZV_PROJECT_RECORD_CODING

} // namespace zv::project

namespace zv {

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

} // namespace zv

// --- The document ----------------------------------------------------------------------------

namespace zv::project {

std::string encodeProject(const ProjectFile& doc)
{
    // Room for about the last document's text: growing a string of many megabytes step by
    // step costs more than writing it.
    static std::atomic<size_t> lastSize{size_t(1) << 16};
    JsonWriter w(lastSize.load(std::memory_order_relaxed) + (lastSize.load(std::memory_order_relaxed) >> 4));
    encodeRecord(w, doc);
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
    decodeRecord(tree, doc, r);
    return doc;
}

} // namespace zv::project
