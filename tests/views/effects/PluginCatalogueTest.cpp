// The insert effect catalogue: its tables, filters, sort orders, counts and favourites, and the
// manifest that replaces the Forth table (lookup order, decoding, the outcome lines).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/LineCapture.h"
#include "support/TempHome.h"
#include "views/effects/PluginCatalogue.h"

namespace zv::test {
namespace {

using C = PluginCategory;

std::vector<std::string> names(const std::vector<PluginEntry>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.name);
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kThree = R"({"version":"1","plugins":[
  {"id":"echo","name":"Echo","category":"Delay","description":"A tape echo","source":"fx/echo.fs","language":"forth",
   "params":[{"id":0,"name":"Time","min":1,"max":2000,"default":250,"unit":"ms"}]},
  {"id":"wide","name":"Wide","category":"FILTER","description":"Wider","source":"wide.fs","language":"forth","params":[]},
  {"id":"echo","name":"Echo Two","category":"Mastering","description":"Same id","source":"two.fs","language":"forth",
   "params":[{"id":0,"name":"Mix","min":0,"max":1,"default":0.5}]}]})";

TEST(PluginCatalogue, BuiltInTablesAndCounts)
{
    PluginCatalogue c;
    const auto all = c.allPlugins();
    ASSERT_EQ(all.size(), 72u);
    EXPECT_EQ(all.front().id, "mid_side");
    EXPECT_EQ(all[56].id, "arcade_engine");
    EXPECT_EQ(all[57].id, "native_compressor");
    EXPECT_EQ(all.back().id, "native_vocoder");
    const std::pair<C, int64_t> counts[] = {{C::all, 72},      {C::eq, 5},         {C::dynamics, 10}, {C::reverb, 5},
                                            {C::delay, 5},     {C::modulation, 9}, {C::distortion, 6}, {C::spatial, 2},
                                            {C::spectral, 21}, {C::utility, 9}};
    c.searchQuery = "zzz";
    c.showFavoritesOnly = true;
    for (const auto& [cat, n] : counts) EXPECT_EQ(c.categoryCount(cat), n) << rawValue(cat).toStdString();
    EXPECT_EQ(c.sourceCount(PluginSource::forth), 57);
    EXPECT_EQ(c.sourceCount(PluginSource::nativeDSP), 15);
    for (const auto& e : all) EXPECT_NE(e.category, C::all) << e.id;
}

TEST(PluginCatalogue, FiltersAndSortOrders)
{
    struct Case {
        const char* what;
        C category;
        std::string query;
        SortMode sort;
        size_t count;
        std::vector<std::string> first;
    };
    const Case cases[] = {
        {"everything by name", C::all, "", SortMode::name, 72, {"Auto Panner", "Autotune", "Binaural"}},
        {"any letter case, name or description", C::all, "REV", SortMode::name, 6,
         {"Convolution (Native)", "Convolution Reverb", "Reverb", "Reverb (Native)", "RiroDurev (Native)",
          "Waveguide Reverb"}},
        {"ids are not searched", C::all, "pingpong", SortMode::name, 0, {}},
        {"spaces are searched as typed", C::all, "  ", SortMode::name, 0, {}},
        {"category and query", C::reverb, "delay", SortMode::name, 1, {"Reverb"}},
        {"category order keeps the catalogue order", C::dynamics, "", SortMode::category, 10,
         {"Compressor", "Multiband Comp", "Limiter", "Gate", "De-Esser", "Transient Shaper", "Compressor (Native)"}},
        {"delay first by category", C::all, "", SortMode::category, 72, {"Delay", "Ping Pong Delay"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PluginCatalogue c;
        c.selectedCategory = k.category;
        c.searchQuery = k.query;
        c.sortMode = k.sort;
        const auto got = names(c.filteredPlugins());
        EXPECT_EQ(got.size(), k.count);
        for (size_t i = 0; i < k.first.size() && i < got.size(); ++i) EXPECT_EQ(got[i], k.first[i]);
    }
    PluginCatalogue byCategory;
    byCategory.sortMode = SortMode::category;
    EXPECT_EQ(byCategory.filteredPlugins().back().category, C::utility);
    PluginCatalogue byName, byRecent;
    byRecent.sortMode = SortMode::recent;
    EXPECT_EQ(names(byName.filteredPlugins()), names(byRecent.filteredPlugins()));
}

TEST(PluginCatalogue, FavouritesToggleAndFilter)
{
    PluginCatalogue c;
    c.showFavoritesOnly = true;
    EXPECT_TRUE(c.filteredPlugins().empty()) << "favourites only with none";
    c.toggleFavorite("reverb");
    c.toggleFavorite("native_delay");
    EXPECT_EQ(names(c.filteredPlugins()), (std::vector<std::string>{"Delay (Native)", "Reverb"}));
    c.toggleFavorite("reverb");
    EXPECT_EQ(c.favorites, std::set<std::string>{"native_delay"}) << "a second toggle takes it out";
    EXPECT_EQ(c.categoryCount(C::all), 72) << "counts ignore favourites";
}

TEST(PluginCatalogue, CategoryWordsOfAManifest)
{
    const std::pair<const char*, C> words[] = {
        {"Filter", C::eq},         {"FILTER", C::eq},          {"eq", C::eq},           {"Dynamics", C::dynamics},
        {"reverb", C::reverb},     {"Delay", C::delay},        {"modulation", C::modulation},
        {"Distortion", C::distortion}, {"spatial", C::spatial}, {"Pitch", C::spectral}, {"Creative", C::spectral},
        {"spectral", C::spectral}, {"Analysis", C::utility},   {"Mastering", C::utility}, {"", C::utility},
        {" delay", C::utility},    {"del", C::utility}};
    for (const auto& [word, cat] : words) EXPECT_EQ(PluginCatalogue::mapCategory(word), cat) << word;
}

TEST(PluginCatalogue, EntriesRunByAnEngineProcessor)
{
    const std::pair<const char*, std::optional<std::string>> rows[] = {
        {"Compressor", "Compressor"},          {"Compressor (Native)", "Compressor"},
        {"Reverb (Native)", "Reverb"},         {"Delay", "Delay"},
        {"Distortion (Native)", "Distortion"}, {"Tremolo", "Tremolo"},
        {"Saturation", "Saturation"},          {"Ping Pong Delay", std::nullopt},
        {"Limiter (Native)", std::nullopt},    {"Chorus", std::nullopt}};
    std::map<std::string, PluginEntry> byName;
    for (const auto& e : PluginCatalogue().allPlugins()) byName[e.name] = e;
    for (const auto& [name, effect] : rows) {
        ASSERT_TRUE(byName.count(name)) << name;
        EXPECT_EQ(PluginCatalogue::engineEffect(byName[name]), effect) << name;
    }
}

class Manifest : public ::testing::Test {
protected:
    QString at(const QString& rel) const { return QDir(home.path()).filePath(rel); }
    PluginManifest::Places places() const
    {
        return {at("share/zelvar/plugins/manifest.json"), at("a/b/c/d/bin"), at("home")};
    }
    TempHome home;
    LineCapture lines;
};

TEST_F(Manifest, LookupOrder)
{
    struct Case {
        const char* what;
        std::vector<QString> files;
        std::optional<QString> found;
    };
    const Case cases[] = {
        {"nothing", {}, std::nullopt},
        {"home", {"home/DAW/plugins/manifest.json"}, "home/DAW/plugins/manifest.json"},
        {"an ancestor of the executable before home",
         {"home/DAW/plugins/manifest.json", "a/b/plugins/manifest.json"},
         "a/b/plugins/manifest.json"},
        {"the nearest folder wins", {"a/plugins/manifest.json", "a/b/c/d/bin/plugins/manifest.json"},
         "a/b/c/d/bin/plugins/manifest.json"},
        {"the resources first", {"a/plugins/manifest.json", "share/zelvar/plugins/manifest.json"},
         "share/zelvar/plugins/manifest.json"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
        for (const QString& f : k.files) writeFile(at(f), "{}");
        const auto got = PluginManifest::lookup(places());
        EXPECT_EQ(got, k.found ? std::optional<QString>(at(*k.found)) : std::nullopt);
    }
    // The climb makes 15 tests: the executable's folder and 14 ancestors.
    QDir(home.path()).removeRecursively();
    const QString deep = at("1/2/3/4/5/6/7/8/9/10/11/12/13/14/15");
    QDir().mkpath(deep);
    writeFile(at("1/plugins/manifest.json"), "{}");
    EXPECT_EQ(PluginManifest::lookup({QString(), deep, QString()}), at("1/plugins/manifest.json"));
    EXPECT_EQ(PluginManifest::lookup({QString(), deep + "/16", QString()}), std::nullopt);
}

TEST_F(Manifest, LoadingReplacesTheForthTableAndReportsEachOutcome)
{
    struct Case {
        const char* what;
        std::optional<QByteArray> file;
        std::string line;
        size_t entries;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "[PluginBrowser] manifest.json not found, using static data", 72},
        {"three plug-ins", kThree, "[PluginBrowser] Loaded 3 plugins from manifest.json", 18},
        {"empty list", R"({"version":"1","plugins":[]})", "[PluginBrowser] Loaded 0 plugins from manifest.json", 72},
        {"malformed", "{\"version\":", "[PluginBrowser] Failed to parse manifest.json: ", 72},
        {"language missing",
         R"({"version":"1","plugins":[{"id":"a","name":"A","category":"eq","description":"","source":"a.fs","params":[]}]})",
         "[PluginBrowser] Failed to parse manifest.json: plugin 0: the key \"language\" is missing, using static data",
         72},
        {"wrong type", R"({"version":1,"plugins":[]})", "[PluginBrowser] Failed to parse manifest.json: ", 72},
        {"not an object", "[1,2]", "[PluginBrowser] Failed to parse manifest.json: ", 72},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        QFile::remove(at("home/DAW/plugins/manifest.json"));
        if (k.file) writeFile(at("home/DAW/plugins/manifest.json"), *k.file);
        lines.clear();
        PluginCatalogue c;
        c.loadManifest(places());
        EXPECT_TRUE(c.manifestLoaded);
        ASSERT_EQ(lines.lines().size(), 1u);
        EXPECT_EQ(lines.lines()[0].rfind(k.line, 0), 0u) << lines.lines()[0];
        if (k.line.find("Failed") != std::string::npos) {
            EXPECT_NE(lines.lines()[0].find(", using static data"), std::string::npos);
        }
        EXPECT_EQ(c.allPlugins().size(), k.entries);
        c.loadManifest(places());
        EXPECT_EQ(lines.lines().size(), 1u) << "read once while the sheet stays open";
    }
}

TEST_F(Manifest, EntriesTheManifestGives)
{
    writeFile(at("home/DAW/plugins/manifest.json"), kThree);
    writeFile(at("home/DAW/plugins/fx/echo.so"), "");
    PluginCatalogue c;
    c.loadManifest(places());
    const auto all = c.allPlugins();
    ASSERT_EQ(all.size(), 18u);
    EXPECT_EQ(all[0].name, "Echo");
    EXPECT_EQ(all[0].category, C::delay);
    EXPECT_EQ(all[0].source, PluginSource::forth);
    EXPECT_EQ(all[0].paramCount, 1);
    EXPECT_TRUE(all[0].compiled) << "fx/echo.so lies beside the manifest";
    EXPECT_EQ(all[0].params[0].unit, "ms");
    EXPECT_EQ(all[0].params[0].max, 2000);
    EXPECT_EQ(all[1].category, C::eq);
    EXPECT_FALSE(all[1].compiled);
    EXPECT_EQ(all[2].category, C::utility);
    EXPECT_EQ(all[2].params[0].unit, "") << "a missing unit is empty";
    EXPECT_EQ(all[3].id, "native_compressor");
    EXPECT_EQ(c.sourceCount(PluginSource::forth), 3);

    // Two rows with one id stay apart and are favourites together.
    c.showFavoritesOnly = true;
    c.toggleFavorite("echo");
    EXPECT_EQ(names(c.filteredPlugins()), (std::vector<std::string>{"Echo", "Echo Two"}));

    // A new opening reads the file again.
    writeFile(at("home/DAW/plugins/manifest.json"), R"({"version":"2","plugins":[]})");
    PluginCatalogue again;
    again.loadManifest(places());
    EXPECT_EQ(again.allPlugins().size(), 72u);
}

TEST(PluginCatalogue, TheInsertPanelListUsesTheBuiltInTables)
{
    struct Case {
        C category;
        std::string search;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {C::all, "verb",
         {"Convolution (Native)", "Convolution Reverb", "Reverb", "Reverb (Native)", "Waveguide Reverb"}},
        {C::all, "tape", {"Saturation", "Tape Delay"}},
        {C::delay, "tape", {"Tape Delay"}},
        {C::delay, "", {"Delay", "Delay (Native)", "Multitap Delay", "Ping Pong Delay", "Tape Delay"}},
        {C::all, "nothing like it", {}},
    };
    for (const Case& k : cases) EXPECT_EQ(names(PluginCatalogue::inlinePlugins(k.category, k.search)), k.names);
}

} // namespace
} // namespace zv::test
