// The preset store: the file form, loading, saving, deleting, name collisions, damaged files,
// the browser's filter and the tag list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <cmath>

#include "models/PresetManager.h"
#include "platform/Paths.h"
#include "state/project/JsonCoding.h"
#include "support/EventLoop.h"
#include "support/FileBytes.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"
#include "support/Undeletable.h"

using namespace zv;
using zv::test::readAll;

namespace {

SynthPreset makePreset(const std::string& name, std::map<std::string, float> values = {{"gain", 0.5f}})
{
    SynthPreset p;
    p.id = SynthPreset::newId();
    p.name = name;
    p.instrumentType = "RiroDurev";
    p.paramValues = std::move(values);
    p.tags = {"Mine"};
    p.createdDate = QDateTime::currentDateTimeUtc();
    return p;
}

void writeText(const QString& path, const std::string& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

QStringList presetFiles(const QString& dir)
{
    QStringList names = QDir(dir).entryList({"*.zvpreset"}, QDir::Files | QDir::CaseSensitive);
    names.sort();
    return names;
}

std::vector<std::string> names(const std::vector<SynthPreset>& list)
{
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p.name);
    return out;
}

class PresetStoreTest : public ::testing::Test {
protected:
    QString base() const { return home.path() + "/Documents/Zelvar/Presets"; }
    QString riro() const { return base() + "/RiroDurev"; }

    test::TempHome home;
    test::LineCapture lines;
};

} // namespace

TEST(SynthPresetFile, RoundTripsEveryFieldWithSortedKeysAndExactFloats)
{
    SynthPreset p;
    p.id = SynthPreset::newId();
    p.name = "Wärme \"Pad\" / 2";
    p.instrumentType = "RiroDurev";
    p.paramValues = {{"shape_a", 3.0f}, {"filter_b0", 0.025839f}, {"atk_rate", 1.0f / 240.0f},
                     {"gain", 0.1f}, {"lfo_inc", 5.0f / 48000.0f}, {"neg", -1e-30f}, {"big", 3.0e38f}};
    p.tags = {"Pad", "", "Ünï"};
    p.createdDate = QDateTime(QDate(2024, 3, 9), QTime(16, 40, 5, 750), Qt::UTC);

    const std::string text = p.encode();
    const std::vector<size_t> at{text.find("\"created_date\""), text.find("\"id\""), text.find("\"instrument_type\""),
                                 text.find("\"name\""), text.find("\"param_values\""), text.find("\"tags\"")};
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
    EXPECT_LT(text.find("\"atk_rate\""), text.find("\"shape_a\""));
    EXPECT_NE(text.find("\"created_date\": \"2024-03-09T16:40:05Z\""), std::string::npos) << "whole seconds, UTC, Z";
    EXPECT_NE(text.find("\n  \"id\""), std::string::npos) << "one member per line, indented";

    const SynthPreset back = SynthPreset::decode(text);
    EXPECT_EQ(back.id, p.id);
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.instrumentType, p.instrumentType);
    EXPECT_EQ(back.tags, p.tags);
    ASSERT_EQ(back.paramValues.size(), p.paramValues.size());
    for (const auto& [k, v] : p.paramValues) {
        float got = back.paramValues.at(k);
        EXPECT_EQ(std::memcmp(&got, &v, sizeof v), 0) << k << " must come back bit for bit";
    }
    EXPECT_EQ(back.createdDate, QDateTime(QDate(2024, 3, 9), QTime(16, 40, 5), Qt::UTC));
}

TEST(SynthPresetFile, ReadingIsStrict)
{
    const std::string good = R"({"created_date":"2024-03-09T16:40:05Z","id":"X","instrument_type":"RiroDurev",)"
                             R"("name":"N","param_values":{"gain":0.5},"tags":["a"],"extra":1})";
    EXPECT_NO_THROW(SynthPreset::decode(good)) << "members with other names are ignored";
    const SynthPreset offset = SynthPreset::decode(
        R"({"created_date":"2024-03-09T18:40:05+02:00","id":"X","instrument_type":"T","name":"N","param_values":{},"tags":[]})");
    EXPECT_EQ(offset.createdDate, QDateTime(QDate(2024, 3, 9), QTime(16, 40, 5), Qt::UTC));

    const struct {
        const char* why;
        const char* text;
    } bad[] = {
        {"not JSON", "{\"id\":"},
        {"no created_date", R"({"id":"X","instrument_type":"T","name":"N","param_values":{},"tags":[]})"},
        {"no tags", R"({"created_date":"2024-03-09T16:40:05Z","id":"X","instrument_type":"T","name":"N","param_values":{}})"},
        {"fraction of a second", R"({"created_date":"2024-03-09T16:40:05.5Z","id":"X","instrument_type":"T","name":"N","param_values":{},"tags":[]})"},
        {"no zone", R"({"created_date":"2024-03-09T16:40:05","id":"X","instrument_type":"T","name":"N","param_values":{},"tags":[]})"},
        {"number as id", R"({"created_date":"2024-03-09T16:40:05Z","id":7,"instrument_type":"T","name":"N","param_values":{},"tags":[]})"},
        {"text as value", R"({"created_date":"2024-03-09T16:40:05Z","id":"X","instrument_type":"T","name":"N","param_values":{"g":"1"},"tags":[]})"},
        {"number as tag", R"({"created_date":"2024-03-09T16:40:05Z","id":"X","instrument_type":"T","name":"N","param_values":{},"tags":[1]})"},
        {"value beyond a float", R"({"created_date":"2024-03-09T16:40:05Z","id":"X","instrument_type":"T","name":"N","param_values":{"g":1e300},"tags":[]})"},
        {"array at the top", "[]"},
    };
    for (const auto& b : bad) EXPECT_THROW(SynthPreset::decode(b.text), project::DecodeError) << b.why;
}

TEST(SynthPresetFile, SanitisedNames)
{
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Pluck Bass", "Pluck_Bass"}, {"Piano-ish", "Piano_ish"}, {"", "preset"},
        {"a/b", "a_b"},               {"..", "__"},               {"Ünï cödé", "Ünï_cödé"},
        {"e\xcc\x81", "e\xcc\x81"},   {"Kick \xf0\x9f\xa5\x81", "Kick__"}, {"٣ أ", "٣_أ"},
        {"  ", "__"},
    };
    for (const auto& c : cases) EXPECT_EQ(PresetManager::sanitizeFilename(c.name), c.file) << c.name;
}

TEST_F(PresetStoreTest, AnEmptyHomeReceivesTheTwentyFactoryPresets)
{
    ASSERT_FALSE(QFileInfo::exists(home.path() + "/Documents"));
    PresetManager store;
    EXPECT_EQ(store.baseDir(), base().toStdString());
    EXPECT_EQ(presetFiles(riro()).size(), 20);
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Sub_Bass.zvpreset"));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Piano_ish.zvpreset"));
    EXPECT_EQ(names(store.presets.get()), names(PresetManager::factoryRiroDurevPresets()));

    // A second store reads the files back with the ids and dates that were written.
    PresetManager again;
    ASSERT_EQ(again.presets.get().size(), 20u);
    for (const auto& p : again.presets.get()) {
        const auto& f = PresetManager::factoryRiroDurevPresets();
        const auto it = std::find_if(f.begin(), f.end(), [&](const SynthPreset& q) { return q.id == p.id; });
        ASSERT_NE(it, f.end()) << p.name;
        EXPECT_EQ(p.createdDate, it->createdDate);
        EXPECT_EQ(p.paramValues, it->paramValues);
    }
    EXPECT_EQ(presetFiles(riro()).size(), 20) << "nothing written again";
}

TEST_F(PresetStoreTest, SaveLoadAndDelete)
{
    PresetManager store;
    SynthPreset mine = makePreset("My Lead", {{"gain", 0.25f}, {"cutoff_hz", 900}});
    ASSERT_TRUE(store.savePreset(mine));
    const QString file = riro() + "/My_Lead.zvpreset";
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(store.presets.get().size(), 21u);
    EXPECT_EQ(store.presets.get().back().id, mine.id);

    mine.tags = {"Lead", "Edited"};
    ASSERT_TRUE(store.savePreset(mine));
    EXPECT_EQ(store.presets.get().size(), 21u) << "saved again in its place";
    EXPECT_EQ(store.presets.get().back().tags, mine.tags);

    PresetManager other;
    const auto& loaded = other.presets.get();
    const auto it = std::find_if(loaded.begin(), loaded.end(), [&](const SynthPreset& p) { return p.id == mine.id; });
    ASSERT_NE(it, loaded.end());
    EXPECT_EQ(it->tags, mine.tags);
    EXPECT_EQ(it->paramValues, mine.paramValues);

    EXPECT_TRUE(store.deletePreset(mine));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(store.presets.get().size(), 20u);
    EXPECT_TRUE(store.deletePreset(mine)) << "a preset whose file is gone deletes without fault";

    // An empty name saves as preset.zvpreset.
    ASSERT_TRUE(store.savePreset(makePreset("")));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/preset.zvpreset"));
}

TEST_F(PresetStoreTest, NamesThatSanitiseAlikeGetTheirOwnFiles)
{
    PresetManager store;
    SynthPreset dash = makePreset("Lead-1", {{"gain", 0.1f}});
    SynthPreset space = makePreset("Lead 1", {{"gain", 0.2f}});
    ASSERT_TRUE(store.savePreset(dash));
    ASSERT_TRUE(store.savePreset(space));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Lead_1.zvpreset"));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Lead_1_2.zvpreset"));
    EXPECT_EQ(store.fileOf(space.id), (riro() + "/Lead_1_2.zvpreset").toStdString());

    // Saving either again rewrites its own file only.
    dash.paramValues["gain"] = 0.15f;
    ASSERT_TRUE(store.savePreset(dash));
    EXPECT_EQ(presetFiles(riro()).size(), 22);

    PresetManager other;
    std::map<std::string, float> gains;
    for (const auto& p : other.presets.get()) gains[p.id] = p.paramValues.count("gain") ? p.paramValues.at("gain") : -1;
    EXPECT_FLOAT_EQ(gains.at(dash.id), 0.15f);
    EXPECT_FLOAT_EQ(gains.at(space.id), 0.2f);

    // Deleting one removes its file and leaves the other's.
    ASSERT_TRUE(other.deletePreset(space));
    EXPECT_FALSE(QFileInfo::exists(riro() + "/Lead_1_2.zvpreset"));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Lead_1.zvpreset"));

    // The factory presets "Piano-ish" and a user's "Piano ish" do not share a file either.
    ASSERT_TRUE(other.savePreset(makePreset("Piano ish")));
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Piano_ish_2.zvpreset"));
}

TEST_F(PresetStoreTest, ADamagedFileIsSkippedWithALineAndNeverWrittenOver)
{
    const std::string garbage = "{\"id\": \"half a preset";
    writeText(riro() + "/Sub_Bass.zvpreset", garbage);
    PresetManager store;
    EXPECT_TRUE(lines.has("[PresetManager] Skipping " + (riro() + "/Sub_Bass.zvpreset").toStdString() + ": "));
    EXPECT_EQ(store.presets.get().size(), 20u) << "a tree with no readable preset gets the factory presets";
    EXPECT_EQ(readAll((riro() + "/Sub_Bass.zvpreset").toStdString()), garbage);
    EXPECT_TRUE(QFileInfo::exists(riro() + "/Sub_Bass_2.zvpreset"));

    // Deleting the factory "Sub Bass" removes its own file, not the damaged one.
    const SynthPreset sub = store.presets.get().front();
    ASSERT_EQ(sub.name, "Sub Bass");
    ASSERT_TRUE(store.deletePreset(sub));
    EXPECT_EQ(readAll((riro() + "/Sub_Bass.zvpreset").toStdString()), garbage);
    EXPECT_FALSE(QFileInfo::exists(riro() + "/Sub_Bass_2.zvpreset"));
}

TEST_F(PresetStoreTest, OnlyPresetFilesDirectlyInATypeFolderAreRead)
{
    const SynthPreset stray = makePreset("Stray");
    writeText(base() + "/Stray.zvpreset", stray.encode());
    writeText(riro() + "/deeper/Stray.zvpreset", stray.encode());
    writeText(riro() + "/Stray.ZVPRESET", stray.encode());
    writeText(riro() + "/Stray.json", stray.encode());
    const SynthPreset kept = makePreset("Kept");
    writeText(base() + "/Other/Kept.zvpreset", kept.encode());
    PresetManager store;
    EXPECT_EQ(names(store.presets.get()), std::vector<std::string>{"Kept"});
    EXPECT_EQ(presetFiles(riro()).size(), 0) << "a store with a preset gets no factory presets";
}

TEST_F(PresetStoreTest, AnInstrumentTypeNeverLeadsOutOfTheStore)
{
    PresetManager store;
    SynthPreset p = makePreset("Escape");
    p.instrumentType = "../../../outside";
    ASSERT_TRUE(store.savePreset(p));
    EXPECT_TRUE(QFileInfo::exists(base() + "/_________outside/Escape.zvpreset"));
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/outside"));
}

TEST_F(PresetStoreTest, AValueThatIsNotANumberFailsTheSaveWithALine)
{
    PresetManager store;
    const SynthPreset p = makePreset("Broken", {{"gain", std::nanf("")}});
    EXPECT_FALSE(store.savePreset(p));
    EXPECT_TRUE(lines.has("[PresetManager] Failed to encode preset: Broken"));
    EXPECT_FALSE(QFileInfo::exists(riro() + "/Broken.zvpreset"));
    EXPECT_EQ(store.presets.get().size(), 20u);
}

TEST_F(PresetStoreTest, AFileThatCannotBeRemovedFailsTheDelete)
{
    PresetManager store;
    const SynthPreset p = makePreset("Stuck");
    ASSERT_TRUE(store.savePreset(p));
    bool deleted = false;
    {
        test::Undeletable stuck(riro() + "/Stuck.zvpreset");
        if (!stuck.valid()) GTEST_SKIP() << "no way to make a file undeletable here";
        deleted = store.deletePreset(p);
    }
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(lines.has("[PresetManager] Failed to delete: "));
    EXPECT_EQ(store.presets.get().size(), 21u) << "the list is unchanged";
    EXPECT_TRUE(store.deletePreset(p)) << "and the delete works once the file can go";
}

TEST_F(PresetStoreTest, FilterSortAndTags)
{
    PresetManager store;
    const auto& factory = PresetManager::factoryRiroDurevPresets();
    std::vector<std::string> reversed = names(factory);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(names(store.filteredPresets()), reversed) << "newest first";

    store.sortByDate = false;
    const auto byName = names(store.filteredPresets());
    EXPECT_EQ(byName.front(), "Acid Bass");
    EXPECT_TRUE(std::is_sorted(byName.begin(), byName.end(), [](const std::string& a, const std::string& b) {
        return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive) < 0;
    }));

    store.searchQuery = std::string("bass");
    const auto bass = names(store.filteredPresets());
    EXPECT_EQ(bass, (std::vector<std::string>{"Acid Bass", "Pluck Bass", "Sub Bass", "Warm Bass"}));
    store.searchQuery = std::string("KEYS");
    EXPECT_EQ(names(store.filteredPresets()), (std::vector<std::string>{"Electric Piano", "Organ", "Piano-ish"}))
        << "case-insensitive, through the tags";
    store.searchQuery = std::string("rirodurev");
    EXPECT_EQ(store.filteredPresets().size(), 20u) << "through the instrument type";
    store.searchQuery = std::string();

    store.selectedTag = std::string("bass");
    EXPECT_TRUE(store.filteredPresets().empty()) << "the tag filter is exact";
    store.selectedTag = std::string();
    EXPECT_EQ(store.filteredPresets().size(), 20u) << "an empty tag filters nothing";
    store.selectedTag = std::string("Keys");
    store.searchQuery = std::string("piano");
    EXPECT_EQ(names(store.filteredPresets()), (std::vector<std::string>{"Electric Piano", "Piano-ish"}));

    EXPECT_EQ(store.allTags(),
              (std::vector<std::string>{"Bass", "FX", "Factory", "Keys", "Lead", "Pad", "Pluck", "Strings"}));
}

TEST_F(PresetStoreTest, ChangesAreAnnouncedOncePerTurn)
{
    PresetManager store;
    int changes = 0;
    QObject::connect(&store, &ObservableObject::changed, [&] { ++changes; });
    store.searchQuery = std::string("a");
    store.sortByDate = false;
    ASSERT_TRUE(store.savePreset(makePreset("X")));
    test::drainEvents();
    EXPECT_EQ(changes, 1);
}
