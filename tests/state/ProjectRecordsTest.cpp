// Untyped effect values and new MIDI clips.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "state/project/JsonCoding.h"
#include "state/project/ProjectFile.h"

using namespace zv::project;
using json = nlohmann::json;

namespace {

AnyCodable readValue(const std::string& text)
{
    json j = json::parse(text);
    JsonReader r;
    return decodeAnyCodable(j, r);
}

std::string writeValue(const AnyCodable& v)
{
    JsonWriter w;
    encodeAnyCodable(w, v);
    return w.take();
}

} // namespace

TEST(AnyCodable, EachJsonValueReadsAsItsKind)
{
    using L = AnyCodable::List;
    using M = AnyCodable::Map;
    const std::vector<std::pair<std::string, AnyCodable>> cases = {
        {"null", AnyCodable::Null{}},
        {"true", true},
        {"false", false},
        {"1", int64_t(1)},          // an integer, never a Boolean
        {"-9223372036854775808", int64_t(INT64_MIN)},
        {"2.5", 2.5},
        {"3.0", int64_t(3)},         // whole numbers read as integers however written
        {"1e3", int64_t(1000)},
        {"9223372036854775808", 9223372036854775808.0}, // above the integer range: a double
        {"\"3\"", "3"},              // text stays text
        {"[]", L{}},
        {"{}", M{}},
        {"[1, \"a\", null, [true]]", L{int64_t(1), "a", nullptr, L{true}}},
        {"{\"b\": {\"c\": [0.5]}, \"a\": 1}", M{{"a", int64_t(1)}, {"b", M{{"c", L{0.5}}}}}},
    };
    for (const auto& [text, expected] : cases) {
        const AnyCodable v = readValue(text);
        EXPECT_EQ(v, expected) << text;
        EXPECT_EQ(v.value.index(), expected.value.index()) << text;
        EXPECT_EQ(json::parse(writeValue(v)), json::parse(text)) << text;
    }
}

TEST(AnyCodable, WholeDoubleKeepsItsValueButNotItsKind)
{
    const std::string text = writeValue(2.0);
    EXPECT_EQ(text, "2");
    EXPECT_EQ(readValue(text), AnyCodable(int64_t(2)));
}

TEST(AnyCodable, KindsWithoutJsonFormAreRefusedWhereTheyStand)
{
    struct Case {
        AnyCodable value;
        const char* error;
    };
    const std::vector<Case> cases = {
        {AnyCodable(1.5f), "AnyCodable: unsupported type float"},
        {AnyCodable(uint64_t(1)), "AnyCodable: unsupported type uint64_t"},
        {AnyCodable(uint8_t(1)), "AnyCodable: unsupported type uint8_t"},
        {AnyCodable(int(1)), "AnyCodable: unsupported type int32_t"},
        {AnyCodable::List{int64_t(1), AnyCodable(0.5f)}, "[1]: AnyCodable: unsupported type float"},
        {AnyCodable::Map{{"k", AnyCodable(short(2))}}, "k: AnyCodable: unsupported type int16_t"},
        {std::numeric_limits<double>::infinity(), "not a finite number"},
    };
    for (const Case& c : cases) {
        try {
            writeValue(c.value);
            ADD_FAILURE() << "encoded: " << c.error;
        } catch (const EncodeError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST(MIDIClip, NewClipIsNamedAfterItsBar)
{
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "MIDI 1"}, {3.99, "MIDI 1"}, {4, "MIDI 2"},   {7.5, "MIDI 2"},
        {16, "MIDI 5"}, {-2, "MIDI 1"},  {-8, "MIDI -1"}, {NAN, "MIDI 1"},
        {1e300, "MIDI 9223372036854775807"}, {-1e300, "MIDI -9223372036854775807"},
    };
    for (const auto& [beat, name] : cases) EXPECT_EQ(MIDIClip::empty(beat, 4, 0).name, name) << beat;
}

TEST(MIDIClip, NewClipsHaveFreshUpperCaseIdsAndTheGivenPlace)
{
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        const MIDIClip c = MIDIClip::empty(12, 4, 3);
        ASSERT_EQ(c.id.size(), 36u);
        for (char ch : c.id) EXPECT_TRUE(ch == '-' || std::isdigit(ch) || (ch >= 'A' && ch <= 'F')) << c.id;
        EXPECT_EQ(c.name, "MIDI 4");
        EXPECT_EQ(c.startBeat, 12);
        EXPECT_EQ(c.durationBeats, 4);
        EXPECT_EQ(c.colorIndex, 3);
        EXPECT_TRUE(c.notes.empty());
        ids.insert(c.id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

TEST(MIDIClip, ClipWithoutNotesWritesAnEmptyListAndNeedsIt)
{
    ProjectFile doc = ProjectFile::empty(std::nullopt, 48000);
    TrackData t;
    t.id = "t";
    t.name = "t";
    t.trackType = "midi";
    t.output = "master";
    t.midiClips = std::vector<MIDIClip>{MIDIClip::empty(0, 4, 0)};
    doc.tracks = {t};
    json j = json::parse(*doc.toJSON());
    EXPECT_EQ(j["tracks"][0]["midi_clips"][0]["notes"], json::array());
    EXPECT_EQ(*ProjectFile::fromJSON(j.dump()), doc);
    j["tracks"][0]["midi_clips"][0].erase("notes");
    std::string error;
    EXPECT_FALSE(ProjectFile::fromJSON(j.dump(), &error));
    EXPECT_EQ(error, "tracks[0].midi_clips[0]: missing required key \"notes\"");
}
