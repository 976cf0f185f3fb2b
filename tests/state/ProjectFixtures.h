#pragma once
// A project that fills every record and every optional field, and small helpers for reading
// files and capturing log lines.
#include <QDir>
#include <QFile>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "state/project/ProjectFile.h"

namespace zv::test {

inline project::ProjectFile fullProject()
{
    using namespace zv::project;
    ProjectFile doc = ProjectFile::empty(std::string("Night Session"), 96000);
    doc.tempo = 97.5f;
    doc.timeSignature = {7, 8};
    doc.created = "2024-05-01T12:00:00Z";
    doc.modified = "2024-05-02T08:30:15Z";

    TrackData t;
    t.id = "track-1";
    t.name = "Lead \"Vox\" \xC3\xA9\xE2\x82\xAC\n"; // quotes, accents, euro sign, newline
    t.trackType = "audio";
    t.volume = 0.1f;
    t.pan = -0.333333f;
    t.mute = true;
    t.solo = false;
    t.input = "Input 1";
    t.output = "master";
    ClipData c;
    c.id = "clip-1";
    c.file = "/home/user/Music/take 1.wav";
    c.startSample = 48000;
    c.endSample = 18446744073709551615ull; // the whole unsigned range survives
    c.offset = 12;
    c.gain = 1.0e-7f;
    c.fadeInSamples = 64;
    c.fadeOutSamples = 128;
    c.originalBpm = 128.25f;
    c.warpEnabled = true;
    c.warpMarkers = {{0, 0.0, {}}, {96000, 4.125, {}}};
    c.bendPoints = {{0.5f, 1.0f}, {0.25f}};
    c.drivePoints = {{}};
    c.spectralPoints = {};
    c.timeWarpPoints = {{1.0f, 2.0f, 3.0f}};
    t.clips = {c};
    EffectData e1;
    e1.id = "fx-1";
    e1.plugin = "reverb";
    e1.params = AnyCodable::Map{{"mix", 0.25}, {"size", int64_t(3)}, {"on", true},
                                {"name", "Hall"}, {"taps", AnyCodable::List{int64_t(1), 2.5, nullptr}},
                                {"nested", AnyCodable::Map{{"deep", AnyCodable::List{}}}}};
    e1.bypass = false;
    e1.preset = "Big Hall";
    e1.path = "/presets/big.hall";
    EffectData e2;
    e2.id = "fx-2";
    e2.plugin = "gain";
    e2.params = AnyCodable(); // null
    e2.bypass = true;
    t.effects = {e1, e2};
    t.automation = {{"volume", {{0, 0.5f, "linear", {}}, {48000, 1.0f, "step", {}}}, {}},
                    {"pan", {}, {}}};
    t.midiMappings = {{7, 0, 4294967295u, {}}, {74, 15, 12, {}}};
    t.instrumentId = "vintagePoly";
    t.instrumentParams = std::map<std::string, double>{{"cutoff", 1234.5}, {"res", 0.7}};
    t.midiNotes = {{60, 100, 0, 24000, {}}};
    t.morphKeyframes = {{"kf-1", 96000, "synth", {{"a", 1.0}, {"b", -2.5}}, {}},
                        {"kf-2", 0, "synth", {}, {}}};
    MIDIClip mc;
    mc.id = "5B2C1C8E-0D7A-4C55-9E52-6A1D0F0C3A11";
    mc.name = "MIDI 3";
    mc.startBeat = 8.5;
    mc.durationBeats = 4;
    mc.colorIndex = 2;
    mc.notes = {{64, 200, 0, 12000, {}}, {67, 1, 6000, 0, {}}};
    MIDIClip emptyClip = MIDIClip::empty(0, 16, 0);
    emptyClip.id = "0F4E2A4B-7C1D-4E8F-A2B3-C4D5E6F70819"; // the same project on every call
    t.midiClips = std::vector<MIDIClip>{mc, emptyClip};

    TrackData bare;
    bare.id = "track-2";
    bare.name = "Bass";
    bare.trackType = "midi";
    bare.volume = 1;
    bare.pan = 0;
    bare.output = "master";
    doc.tracks = {t, bare};

    doc.master.volume = 0.8f;
    EffectData limiter;
    limiter.id = "m-1";
    limiter.plugin = "limiter";
    limiter.params = AnyCodable::List{-0.1, int64_t(-6)};
    doc.master.effects = {limiter};
    doc.master.automation = {{"volume", {{10, 0.25f, "smooth", {}}}, {}}};
    doc.markers = {{"Verse", 48000, {}}};

    DrumPatternData drums;
    PatternStepData on{true, 127, {}};
    PatternStepData off{false, 0, {}};
    drums.patterns = {{{{on, off, on}, {}}, 16, {}}, {{}, 0, {}}};
    drums.currentPattern = 5; // beyond the list: carried as it stands
    drums.tempo = 140;
    doc.drumPatterns = drums;
    doc.ccMappings = std::vector<MidiMappingEntry>{{1, 0, 100, {}}};
    doc.timelineMarkers = std::vector<TimelineMarkerData>{{"m1", "Drop", -5, "#FF8800", {}},
                                                          {"m2", "Plain", 0, std::nullopt, {}}};
    doc.timelineRegions =
        std::vector<TimelineRegionData>{{"r1", "Backwards", 1000, 10, std::nullopt, {}}};
    doc.snapshots = std::vector<MixerSnapshotData>{
        {"s1", "A", "2024-05-01T12:00:00.250Z",
         {{0, 0.5f, 0, false, {}}, {0, 0.75f, 0.1f, true, {}}},
         {{0.1f, 0.2f}, {}},
         0.9f,
         {}}};
    doc.macros = std::vector<PerformanceMacroData>{
        {"mac1", "Filter", 2.0f, {{"tg1", -1, 3, 0.0f, 1.0f, {}}}, {}}};
    std::vector<ModRouteData> routes;
    for (int i = 0; i < 9; ++i)
        routes.push_back({0.5f + i, 0.25f, 1, i, 0.5f, "LFO " + std::to_string(i), "Cutoff", {}});
    doc.modRoutes = routes;
    doc.tempoPoints = std::vector<TempoPointCodable>{{8, 140, {}}, {0, 500, {}}};
    doc.activePanel = "rirodurev";
    doc.metronomeEnabled = false;
    doc.activeInstrument = "synth";
    return doc;
}

inline std::string readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
    return f.readAll().toStdString();
}

inline void writeFileBytes(const QString& path, const std::string& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes.data(), qint64(bytes.size()));
}

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        log::setConsoleSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { log::setConsoleSink({}); }
    bool has(const std::string& prefix) const
    {
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::vector<std::string> lines;
};

} // namespace zv::test

namespace zv::project {
// Failed comparisons show the document's text rather than its bytes.
inline void PrintTo(const ProjectFile& doc, std::ostream* os)
{
    *os << doc.toJSON().value_or("<not encodable>").substr(0, 4000);
}
} // namespace zv::project
