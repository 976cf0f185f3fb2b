// The project document: round trips, the written text, kept unknown keys, refused documents and
// refused saves.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cfloat>
#include <cmath>
#include <functional>
#include <cstring>
#include <random>

#include "ProjectFixtures.h"
#include "state/project/JsonCoding.h"
#include "state/project/ProjectFile.h"

using namespace zv::project;
using zv::test::fullProject;
using zv::test::LogCapture;
using zv::test::readFileBytes;
using json = nlohmann::json;

namespace {

std::string tempPath(const QTemporaryDir& dir, const char* name)
{
    return (dir.path() + "/" + name).toStdString();
}

json fullTree()
{
    return json::parse(*fullProject().toJSON());
}

// Every object's keys in sorted order, checked on the text as written (ordered_json keeps it).
void expectSortedKeys(const nlohmann::ordered_json& j, const std::string& where = "$")
{
    if (j.is_object()) {
        std::string prev;
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) {
                EXPECT_LT(prev, it.key()) << "at " << where;
            }
            prev = it.key();
            first = false;
            expectSortedKeys(it.value(), where + "." + it.key());
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) expectSortedKeys(j[i], where + "[" + std::to_string(i) + "]");
    }
}

} // namespace

TEST(ProjectFile, FullProjectSavesAndLoadsBackEqual)
{
    QTemporaryDir dir;
    const ProjectFile doc = fullProject();
    const std::string path = tempPath(dir, "song.zelvar");
    std::string error;
    ASSERT_TRUE(doc.save(path, &error)) << error;

    std::optional<ProjectFile> back = ProjectFile::load(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, doc);
    // Field spot checks, so equality cannot hide a shared fault of writer and reader.
    EXPECT_EQ(back->tracks[0].clips[0].endSample, 18446744073709551615ull);
    EXPECT_EQ(back->tracks[0].volume, 0.1f);
    EXPECT_EQ(back->tracks[0].name, doc.tracks[0].name);
    ASSERT_TRUE(back->tracks[0].midiClips);
    EXPECT_EQ((*back->tracks[0].midiClips)[0].notes[0].velocity, 200);
    EXPECT_EQ(back->modRoutes->size(), 9u);
    EXPECT_EQ((*back->tempoPoints)[1].bpm, 500.0); // out of order and out of range, as stored
    EXPECT_FALSE(*back->metronomeEnabled);
    EXPECT_FALSE(back->tracks[1].input);

    // The text form reads back the same, and writing it again gives the same text.
    const std::string text = *doc.toJSON();
    EXPECT_EQ(*ProjectFile::fromJSON(text), doc);
    EXPECT_EQ(*back->toJSON(), text);
}

TEST(ProjectFile, WrittenTextIsPrettyPrintedWithSortedKeysEverywhere)
{
    const std::string text = *fullProject().toJSON();
    EXPECT_NE(text.find("\n  \"active_instrument\": \"synth\""), std::string::npos) << text.substr(0, 200);
    expectSortedKeys(nlohmann::ordered_json::parse(text));
    // The text is plain JSON any reader accepts, with the documented key names.
    const json j = json::parse(text);
    EXPECT_EQ(j["tracks"][0]["type"], "audio");
    EXPECT_FALSE(j["tracks"][0].contains("track_type"));
    EXPECT_EQ(j["tracks"][0]["effects"][1]["params"], nullptr);
    EXPECT_FALSE(j["tracks"][0]["effects"][1].contains("preset"));
    EXPECT_FALSE(j["tracks"][0]["effects"][1].contains("path"));
    EXPECT_EQ(j["metronome_enabled"], false);
    EXPECT_FALSE(j["timeline_markers"][1].contains("color_hex"));
    EXPECT_EQ(j["tracks"][0]["clips"][0]["bend_points"], json::parse("[[0.5, 1.0], [0.25]]"));
    EXPECT_EQ(j["tracks"][0]["clips"][0]["spectral_points"], json::array());
    EXPECT_EQ(j["tracks"][0]["volume"].dump(), "0.1"); // shortest text of the float
}

TEST(ProjectFile, EmptyDocumentHasTheTenRequiredKeysAndItsDefaults)
{
    const ProjectFile doc = ProjectFile::empty(std::nullopt, 44100);
    EXPECT_EQ(doc.name, "Untitled");
    const json j = json::parse(*doc.toJSON());
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"created", "markers", "master", "modified", "name",
                                              "sample_rate", "tempo", "time_signature", "tracks",
                                              "version"}));
    EXPECT_EQ(j["version"], 1);
    EXPECT_EQ(j["tempo"], 120);
    EXPECT_EQ(j["time_signature"], json::parse("[4,4]"));
    EXPECT_EQ(j["sample_rate"], 44100);
    EXPECT_EQ(j["tracks"], json::array());
    EXPECT_EQ(j["markers"], json::array());
    EXPECT_EQ(j["master"], json::parse(R"({"automation":[],"effects":[],"volume":1})"));
    EXPECT_EQ(j["created"], j["modified"]);
    // Internet date-time in UTC, whole seconds: 2024-05-01T12:00:00Z
    const std::string created = j["created"];
    ASSERT_EQ(created.size(), 20u) << created;
    EXPECT_EQ(created.back(), 'Z');
    EXPECT_EQ(created[10], 'T');
}

TEST(ProjectFile, OptionalKeysAbsentOrNullReadAsNoValue)
{
    json j = json::parse(*ProjectFile::empty(std::string("X"), 48000).toJSON());
    const std::optional<ProjectFile> absent = ProjectFile::fromJSON(j.dump());
    ASSERT_TRUE(absent);
    for (const char* k : {"drum_patterns", "cc_mappings", "timeline_markers", "timeline_regions",
                          "snapshots", "macros", "mod_routes", "tempo_points", "active_panel",
                          "metronome_enabled", "active_instrument"})
        j[k] = nullptr;
    json track = fullTree()["tracks"][1];
    for (const char* k : {"input", "instrument_id", "instrument_params", "midi_clips"}) track[k] = nullptr;
    j["tracks"].push_back(track);
    std::string error;
    const std::optional<ProjectFile> nulls = ProjectFile::fromJSON(j.dump(), &error);
    ASSERT_TRUE(nulls) << error;
    EXPECT_EQ(nulls->tracks.size(), 1u);
    ProjectFile withoutTrack = *nulls;
    withoutTrack.tracks.clear();
    EXPECT_EQ(withoutTrack, *absent); // every optional field without a value
    EXPECT_FALSE(nulls->tracks[0].input);
    EXPECT_FALSE(nulls->tracks[0].midiClips);
    // Written back, no key holds null.
    EXPECT_EQ(nulls->toJSON()->find("null"), std::string::npos);
}

TEST(ProjectFile, UnknownKeysAtEveryLevelSurviveLoadAndSave)
{
    json j = fullTree();
    j["future_feature"] = {{"enabled", true}, {"weights", {1, 2.5, "x"}}};
    j["version"] = 7;
    j["tracks"][0]["color"] = "#123456";
    j["tracks"][0]["clips"][0]["stretch_mode"] = "elastic";
    j["tracks"][0]["clips"][0]["warp_markers"][1]["confidence"] = 0.75;
    j["tracks"][0]["effects"][0]["sidechain"] = nullptr;
    j["tracks"][0]["automation"][0]["points"][0]["tension"] = -0.5;
    j["tracks"][0]["midi_mappings"][0]["mode"] = "relative";
    j["tracks"][0]["midi_clips"][0]["loop"] = true;
    j["tracks"][0]["midi_clips"][0]["notes"][1]["probability"] = 0.5;
    j["tracks"][0]["morph_keyframes"][0]["easing"] = "cubic";
    j["master"]["limiter"] = {{"ceiling", -0.3}};
    j["markers"][0]["zzz"] = 1;
    j["timeline_regions"][0]["aa"] = json::array();
    j["snapshots"][0]["track_states"][1]["send_a"] = 0.25;
    j["macros"][0]["targets"][0]["curve"] = "log";
    j["mod_routes"][8]["sync"] = true;
    j["drum_patterns"]["swing"] = 0.6;
    j["drum_patterns"]["patterns"][0]["steps"][0][2]["probability"] = 70;
    j["tempo_points"][0]["curve"] = "ramp";

    std::string error;
    const std::optional<ProjectFile> doc = ProjectFile::fromJSON(j.dump(), &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->version, 7u); // read, never compared or migrated
    EXPECT_EQ(json::parse(*doc->toJSON()), j);
    expectSortedKeys(nlohmann::ordered_json::parse(*doc->toJSON()));

    QTemporaryDir dir;
    ASSERT_TRUE(doc->save(tempPath(dir, "newer.zelvar")));
    EXPECT_EQ(json::parse(readFileBytes(dir.path() + "/newer.zelvar")), j);
}

TEST(ProjectFile, ValuesAtTheEdgesOfTheirFieldsReadAsTheyStand)
{
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        std::function<bool(const ProjectFile&)> holds;
    };
    const std::vector<Case> cases = {
        {"param_id at the top of its range",
         [](json& j) { j["tracks"][0]["midi_mappings"][0]["param_id"] = 4294967295u; },
         [](const ProjectFile& d) { return d.tracks[0].midiMappings[0].paramId == 4294967295u; }},
        {"note velocity above 127",
         [](json& j) { j["tracks"][0]["midi_notes"][0]["velocity"] = 255; },
         [](const ProjectFile& d) { return d.tracks[0].midiNotes[0].velocity == 255; }},
        {"macro value beyond 1",
         [](json& j) { j["macros"][0]["value"] = 2; },
         [](const ProjectFile& d) { return (*d.macros)[0].value == 2.0f; }},
        {"region ending before it starts, negative marker",
         [](json& j) {
             j["timeline_regions"][0]["end_sample"] = -10;
             j["timeline_markers"][0]["sample_position"] = -9223372036854775807LL - 1;
         },
         [](const ProjectFile& d) {
             return (*d.timelineRegions)[0].endSample == -10 &&
                    (*d.timelineMarkers)[0].samplePosition == INT64_MIN;
         }},
        {"whole number written with a fraction in an integer field",
         [](json& j) { j["tracks"][0]["automation"][0]["points"][1]["time"] = 3.0; },
         [](const ProjectFile& d) { return d.tracks[0].automation[0].points[1].time == 3; }},
        {"integer in a float field", [](json& j) { j["tempo"] = 90; },
         [](const ProjectFile& d) { return d.tempo == 90.0f; }},
        {"largest float", [](json& j) { j["master"]["volume"] = FLT_MAX; },
         [](const ProjectFile& d) { return d.master.volume == FLT_MAX; }},
        {"empty pattern steps", [](json& j) { j["drum_patterns"]["patterns"][0]["steps"] = json::parse("[[],[]]"); },
         [](const ProjectFile& d) {
             return d.drumPatterns->patterns[0].steps == std::vector<std::vector<PatternStepData>>(2);
         }},
        {"keyframe with an empty parameter map",
         [](json& j) { j["tracks"][0]["morph_keyframes"][0]["instrument_params"] = json::object(); },
         [](const ProjectFile& d) { return d.tracks[0].morphKeyframes[0].instrumentParams.empty(); }},
        {"same track index twice in a snapshot",
         [](json& j) { j["snapshots"][0]["track_states"][1]["track_index"] = 0; },
         [](const ProjectFile& d) { return (*d.snapshots)[0].trackStates.size() == 2; }},
    };
    for (const Case& c : cases) {
        json j = fullTree();
        c.edit(j);
        std::string error;
        const std::optional<ProjectFile> doc = ProjectFile::fromJSON(j.dump(), &error);
        ASSERT_TRUE(doc) << c.name << ": " << error;
        EXPECT_TRUE(c.holds(*doc)) << c.name;
        EXPECT_EQ(*ProjectFile::fromJSON(*doc->toJSON()), *doc) << c.name;
    }
}

// A broken document is refused as a whole, with the place and the reason, and the file is left
// as it was.
TEST(ProjectFile, BrokenDocumentsAreRefusedWithAClearError)
{
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* error; // expected part of the reason
    };
    auto edited = [](std::function<void(json&)> edit) {
        return [edit] {
            json j = fullTree();
            edit(j);
            return j.dump(1);
        };
    };
    auto deep = [](int levels) {
        json j = fullTree();
        std::string s = j.dump();
        const std::string open(levels, '['), close(levels, ']');
        const std::string key = "\"params\":null";
        s.replace(s.find(key), key.size(), "\"params\":" + open + close);
        return s;
    };
    const std::vector<Case> cases = {
        {"not JSON", [] { return std::string("{ \"name\": \"x\", oops }"); }, "not valid JSON"},
        {"empty file", [] { return std::string(); }, "not valid JSON"},
        {"truncated text", [] { std::string s = fullTree().dump(); return s.substr(0, s.size() / 2); },
         "not valid JSON"},
        {"invalid UTF-8", [] { return "{\"name\": \"\xFF\xFE\"}"; }, "not valid JSON"},
        {"not an object", [] { return std::string("[1, 2]"); }, "expected an object, found array"},
        {"tempo as text", edited([](json& j) { j["tempo"] = "fast"; }),
         "tempo: expected a number, found string"},
        {"mute as a number", edited([](json& j) { j["tracks"][0]["mute"] = 1; }),
         "tracks[0].mute: expected true or false, found number"},
        {"tracks as an object", edited([](json& j) { j["tracks"] = json::object(); }),
         "tracks: expected an array, found object"},
        {"colour that is not text", edited([](json& j) { j["timeline_markers"][0]["color_hex"] = 5; }),
         "timeline_markers[0].color_hex: expected a string"},
        {"keyframe value as text",
         edited([](json& j) { j["tracks"][0]["morph_keyframes"][0]["instrument_params"]["a"] = "1"; }),
         "tracks[0].morph_keyframes[0].instrument_params.a: expected a number"},
        {"no markers", edited([](json& j) { j.erase("markers"); }), "missing required key \"markers\""},
        {"track without type", edited([](json& j) { j["tracks"][0].erase("type"); j["tracks"][0]["kind"] = "audio"; }),
         "tracks[0]: missing required key \"type\""},
        {"track without notes", edited([](json& j) { j["tracks"][1].erase("midi_notes"); }),
         "tracks[1]: missing required key \"midi_notes\""},
        {"clip without time-warp curve", edited([](json& j) { j["tracks"][0]["clips"][0].erase("time_warp_points"); }),
         "tracks[0].clips[0]: missing required key \"time_warp_points\""},
        {"clip note without length",
         edited([](json& j) { j["tracks"][0]["midi_clips"][0]["notes"][1].erase("duration_samples"); }),
         "tracks[0].midi_clips[0].notes[1]: missing required key \"duration_samples\""},
        {"effect without params", edited([](json& j) { j["tracks"][0]["effects"][1].erase("params"); }),
         "tracks[0].effects[1]: missing required key \"params\""},
        {"master without automation", edited([](json& j) { j["master"].erase("automation"); }),
         "master: missing required key \"automation\""},
        {"step without active", edited([](json& j) { j["drum_patterns"]["patterns"][0]["steps"][0][1].erase("active"); }),
         "drum_patterns.patterns[0].steps[0][1]: missing required key \"active\""},
        {"huge sample rate", edited([](json& j) { j["sample_rate"] = 1e20; }), "sample_rate: "},
        {"version beyond 32 bits", edited([](json& j) { j["version"] = 4294967296ull; }), "out of range"},
        {"tempo beyond a float", edited([](json& j) { j["tempo"] = 1e39; }),
         "tempo: number 1e+39 is beyond the range of a 32-bit float"},
        {"number beyond a double", [] { return std::string("{\"tempo\": 1e400}"); }, "not valid JSON"},
        {"time beyond 64 bits",
         [] {
             std::string s = fullTree().dump();
             const std::string key = "\"time\":48000";
             return s.replace(s.find(key), key.size(), "\"time\":18446744073709551616");
         },
         "markers[0].time: integer 1.8446744073709552e+19 is out of range"},
        {"negative sample rate", edited([](json& j) { j["sample_rate"] = -1; }),
         "sample_rate: expected an unsigned integer, found -1"},
        {"negative automation time", edited([](json& j) { j["tracks"][0]["automation"][0]["points"][0]["time"] = -1; }),
         "expected an unsigned integer"},
        {"fractional automation time", edited([](json& j) { j["tracks"][0]["automation"][0]["points"][0]["time"] = 1.5; }),
         "tracks[0].automation[0].points[0].time: expected an integer, found 1.5"},
        {"controller 300", edited([](json& j) { j["tracks"][0]["midi_mappings"][0]["cc"] = 300; }),
         "tracks[0].midi_mappings[0].cc: 300 is out of range"},
        {"channel 256", edited([](json& j) { j["cc_mappings"][0]["channel"] = 256; }), "cc_mappings[0].channel: 256"},
        {"note velocity 256", edited([](json& j) { j["tracks"][0]["midi_notes"][0]["velocity"] = 256; }),
         "tracks[0].midi_notes[0].velocity: 256 is out of range"},
        {"note start -1", edited([](json& j) { j["tracks"][0]["midi_clips"][0]["notes"][0]["start_sample"] = -1; }),
         "notes[0].start_sample"},
        {"step velocity 300",
         edited([](json& j) { j["drum_patterns"]["patterns"][0]["steps"][0][0]["velocity"] = 300; }),
         "velocity: 300 is out of range"},
        {"plain marker at -1", edited([](json& j) { j["markers"][0]["time"] = -1; }), "markers[0].time"},
        {"fractional colour slot", edited([](json& j) { j["tracks"][0]["midi_clips"][0]["color_index"] = 0.5; }),
         "color_index: expected an integer, found 0.5"},
        {"nested deeper than allowed", [deep] { return deep(300); }, "nested deeper than 256 levels"},
        {"a million open brackets", [] { return std::string(1000000, '['); }, "nested deeper than 256 levels"},
        {"32 MiB of empty objects under an unknown key",
         [] {
             std::string s = fullTree().dump();
             s.pop_back();
             s += ",\"zz_later\":[{}";
             while (s.size() < (size_t(32) << 20)) s += ",{}";
             return s + "]}";
         },
         "too large to read: its values would take more than 448 MiB of memory"},
    };

    QTemporaryDir dir;
    const std::string path = tempPath(dir, "broken.zelvar");
    for (const Case& c : cases) {
        const std::string text = c.text();
        zv::test::writeFileBytes(QString::fromStdString(path), text);
        LogCapture log;
        std::string error;
        const std::optional<ProjectFile> doc = ProjectFile::load(path, &error);
        EXPECT_FALSE(doc) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": got \"" << error << "\"";
        EXPECT_TRUE(log.has("[Project] Load failed — decode error: " + error)) << c.name;
        EXPECT_EQ(readFileBytes(QString::fromStdString(path)), text) << c.name; // never rewritten
    }
}

// The reader's two bounds agree: a document as we write it, as large as the file limit, fits the
// memory its tree may take. Checked on a smaller document of the densest parts against the same
// share of the tree budget.
TEST(ProjectFile, DocumentsAsWrittenFitTheTreeBudgetUpToTheFileLimit)
{
    ProjectFile doc = fullProject();
    TrackData& track = doc.tracks[0];
    AutomationLaneData lane;
    lane.param = "volume";
    for (uint64_t i = 0; i < 4000; ++i) lane.points.push_back({i * 480, 0.25f, "linear", {}});
    track.automation.push_back(lane);
    for (uint64_t i = 0; i < 4000; ++i) track.midiNotes.push_back({60, 100, i * 1200, 1100, {}});
    for (int i = 0; i < 4000; ++i) track.clips[0].bendPoints.push_back({float(i) * 0.5f, 0.25f});
    for (uint64_t i = 0; i < 4000; ++i) doc.markers.push_back({"M", i, {}});
    doc.tempoPoints = std::vector<TempoPointCodable>(4000);
    const std::string text = *doc.toJSON();
    ASSERT_GT(text.size(), size_t(1) << 20);
    const size_t share = size_t(double(kMaxJsonTreeBytes) * double(text.size()) / double(ProjectFile::kMaxFileBytes));
    EXPECT_NO_THROW(parseJson(text, kMaxJsonDepth, share));
    EXPECT_THROW(parseJson(text, kMaxJsonDepth, share / 4), DecodeError) << "the budget is counted";
}

TEST(ProjectFile, DocumentsNestedUpToTheLimitStillLoad)
{
    json j = fullTree();
    json params = json::array();
    for (int i = 0; i < 200; ++i) params = json::array({params});
    j["tracks"][0]["effects"][1]["params"] = params;
    std::string error;
    const std::optional<ProjectFile> doc = ProjectFile::fromJSON(j.dump(), &error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(json::parse(*doc->toJSON()), j);
}

TEST(ProjectFile, MissingOrUnreadableFilesAreReported)
{
    QTemporaryDir dir;
    for (const std::string& path : {tempPath(dir, "nope.zelvar"), dir.path().toStdString()}) {
        LogCapture log;
        std::string error;
        EXPECT_FALSE(ProjectFile::load(path, &error));
        EXPECT_TRUE(log.has("[Project] Load failed — file not found: " + path)) << path;
        EXPECT_FALSE(error.empty());
    }
}

// What JSON cannot hold is refused before anything is written: no line of the old file changes.
TEST(ProjectFile, DocumentsThatCannotBeEncodedAreNotSaved)
{
    struct Case {
        const char* name;
        std::function<void(ProjectFile&)> edit;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"tempo not a number", [](ProjectFile& d) { d.tempo = NAN; }, "tempo: not a finite number"},
        {"infinite track volume", [](ProjectFile& d) { d.tracks[0].volume = INFINITY; },
         "tracks[0].volume: not a finite number"},
        {"master volume not a number", [](ProjectFile& d) { d.master.volume = NAN; }, "master.volume"},
        {"clip gain not a number", [](ProjectFile& d) { d.tracks[0].clips[0].gain = NAN; },
         "tracks[0].clips[0].gain"},
        {"bend point not a number", [](ProjectFile& d) { d.tracks[0].clips[0].bendPoints[1][0] = NAN; },
         "tracks[0].clips[0].bend_points[1][0]"},
        {"tempo point infinite", [](ProjectFile& d) { (*d.tempoPoints)[0].bpm = -INFINITY; },
         "tempo_points[0].bpm"},
        {"a float in untyped params",
         [](ProjectFile& d) { d.tracks[0].effects[1].params = AnyCodable::List{AnyCodable(1.5f)}; },
         "tracks[0].effects[1].params[0]: AnyCodable: unsupported type float"},
        {"an unsigned value in untyped params",
         [](ProjectFile& d) { d.master.effects[0].params = AnyCodable::Map{{"n", AnyCodable(7u)}}; },
         "AnyCodable: unsupported type uint32_t"},
        {"untyped double not a number", [](ProjectFile& d) { d.master.effects[0].params = std::nan(""); },
         "master.effects[0].params: not a finite number"},
        {"text that is not UTF-8", [](ProjectFile& d) { d.tracks[1].name = "bad \xC3("; },
         "tracks[1].name: text is not valid UTF-8"},
        {"unknown key holding a number that is not finite",
         [](ProjectFile& d) { d.unknownKeys = json::object({{"x", NAN}}); }, "x: not a finite number"},
        {"untyped params nested too deep",
         [](ProjectFile& d) {
             AnyCodable v;
             for (int i = 0; i < 400; ++i) v = AnyCodable::List{v};
             d.tracks[0].effects[0].params = v;
         },
         "nested deeper than 256 levels"},
    };
    QTemporaryDir dir;
    const std::string path = tempPath(dir, "keep.zelvar");
    ASSERT_TRUE(fullProject().save(path));
    const std::string before = readFileBytes(QString::fromStdString(path));
    for (const Case& c : cases) {
        ProjectFile doc = fullProject();
        c.edit(doc);
        LogCapture log;
        std::string error;
        EXPECT_FALSE(doc.save(path, &error)) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": got \"" << error << "\"";
        EXPECT_TRUE(log.has("[Project] Save failed — encoding error: ")) << c.name;
        EXPECT_EQ(readFileBytes(QString::fromStdString(path)), before) << c.name;

        LogCapture textLog;
        EXPECT_FALSE(doc.toJSON()) << c.name;
        EXPECT_TRUE(textLog.has("[Project] JSON serialization failed: ")) << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ProjectFile, EveryFloatReadsBackToTheSameValue)
{
    std::mt19937 rng(12345);
    std::vector<float> values = {0.1f, 1.0f / 3, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 16777217.0f,
                                 1e-45f, 3.4028235e38f, 0.0f, 123456.789f};
    while (values.size() < 200000) {
        const uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    JsonWriter w;
    w.beginArray();
    for (float f : values) w.number(f);
    w.endArray();
    const json j = json::parse(w.take());
    ASSERT_EQ(j.size(), values.size());
    JsonReader r;
    size_t mismatches = 0;
    for (size_t i = 0; i < values.size(); ++i)
        if (r.float32(j[i]) != values[i]) ++mismatches;
    EXPECT_EQ(mismatches, 0u);
}
