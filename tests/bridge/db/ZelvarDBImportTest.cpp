// The JSON import: five files upserted in one transaction; a missing or malformed file is
// skipped whole with its line and the others still go in.
#include "DBFixture.h"

#include <filesystem>

namespace zv::test {
namespace {

namespace fs = std::filesystem;

class DBImport : public EngineeringDB {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open());
        log.clear();
    }
    void put(const std::string& name, const std::string& json) { writeText(state + "/" + name, json); }

    ZelvarDB db{file()};
    RawDB raw{file()};
    std::string state = folder("state");
};

TEST_F(DBImport, AllFiveFilesGoInWithTheirValues) {
    put("issues.json", R"([
        {"id": "I-1", "severity": "high", "category": "audio", "layer": "engine", "title": "Dropout",
         "description": "Clicks at 64 frames", "file_path": "src/a.cpp", "fix": "Bigger ring", "source": "qa",
         "status": "resolved", "created_at": "2026-01-02", "unknown_key": [1, 2]},
        {"id": "I-2", "title": "No status", "severity": null}])");
    put("features.json", R"([
        {"id": "F-1", "name": "Looper", "completion": 40, "modules": ["a", "b"], "updated_at": "2026-02-03"},
        {"id": "F-2", "name": "Empty modules", "modules": []},
        {"id": "F-3", "name": "No modules", "modules": null},
        {"id": "F-4", "name": "Ünïcode ✓", "notes": "nul\u0000inside"}])");
    put("ideas.json", R"([{"id": "D-1", "title": "Tape mode", "priority": "low"}])");
    put("plugins.json", R"([{"id": "P-1", "name": "Verb", "lines": 1200, "param_count": 12, "category": "fx"}])");
    put("tests.json", R"([{"id": "T-1", "test_name": "plays", "test_module": "audio", "status": "pass"}])");

    EXPECT_TRUE(db.importFromJSON(state));
    EXPECT_EQ(log.all(), std::vector<std::string>{"[ZelvarDB] Import complete — 9 records"});

    EXPECT_EQ(db.fetchIssues().front(),
              (DBIssue{"I-1", "high", "audio", "engine", "Dropout", "Clicks at 64 frames", "src/a.cpp", "Bigger ring",
                       "qa", "resolved", "2026-01-02"}));
    // An absent status is NULL, not the column default 'open'.
    EXPECT_EQ(raw.value("SELECT status FROM issues WHERE id = 'I-2'"), "NULL");
    EXPECT_EQ(raw.value("SELECT severity FROM issues WHERE id = 'I-2'"), "NULL");

    EXPECT_EQ(raw.column("SELECT modules FROM features ORDER BY id"),
              (std::vector<std::string>{"[\"a\",\"b\"]", "[]", "NULL", "NULL"}));
    const auto features = db.fetchFeatures();
    EXPECT_EQ(features[0].modules, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(features[0].completion, 40);
    EXPECT_EQ(features[1].modules, std::vector<std::string>{});
    EXPECT_EQ(features[3].name, "Ünïcode ✓");
    EXPECT_EQ(features[3].notes, std::string("nul\0inside", 10));  // nothing is cut at a NUL

    EXPECT_EQ(db.fetchIdeas(), (std::vector<DBIdea>{{"D-1", "low", {}, {}, "Tape mode", {}, {}, {}}}));
    EXPECT_EQ(db.fetchPlugins(), (std::vector<DBPlugin>{{"P-1", "Verb", 1200, 12, "fx"}}));
    EXPECT_EQ(db.fetchTests(), (std::vector<DBTest>{{"T-1", "plays", "audio", "pass"}}));
}

TEST_F(DBImport, MissingFilesAreSkippedWithALineEach) {
    put("tests.json", R"([{"id": "T-1", "test_name": "plays"}])");
    EXPECT_TRUE(db.importFromJSON(state));
    EXPECT_EQ(log.all(), (std::vector<std::string>{
                             "[ZelvarDB] File not found: " + state + "/issues.json",
                             "[ZelvarDB] File not found: " + state + "/features.json",
                             "[ZelvarDB] File not found: " + state + "/ideas.json",
                             "[ZelvarDB] File not found: " + state + "/plugins.json",
                             "[ZelvarDB] Import complete — 1 records",
                         }));
    EXPECT_EQ(raw.count("tests"), 1);

    // A folder by a file's name cannot be read either.
    fs::remove(state + "/tests.json");
    fs::create_directories(state + "/tests.json");
    log.clear();
    db.importFromJSON(state);
    EXPECT_EQ(log.starting("[ZelvarDB] File not found: " + state + "/tests.json").size(), 1u);
    EXPECT_EQ(raw.count("tests"), 1);
}

// One malformed file: its line, none of its records, the rows it would have changed untouched,
// and the good file beside it still imported.
struct Malformed {
    const char* name;
    const char* file;
    std::string json;
    const char* reason;  // part of the decoder's description
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class DBImportMalformed : public DBImport, public ::testing::WithParamInterface<Malformed> {};

TEST_P(DBImportMalformed, RefusesTheWholeFileAndImportsTheOthers) {
    const Malformed& bad = GetParam();
    const std::map<std::string, std::string> good = {
        {"issues.json", R"([{"id": "I-1", "title": "Before"}])"},
        {"features.json", R"([{"id": "F-1", "name": "Before"}])"},
        {"plugins.json", R"([{"id": "P-1", "name": "Before"}])"},
    };
    for (const auto& [name, json] : good) put(name, json);
    ASSERT_TRUE(db.importFromJSON(state));
    const int64_t before = db.recordCount();

    put(bad.file, bad.json);
    const std::string other = std::string(bad.file) == "features.json" ? "issues.json" : "features.json";
    put(other, other == "features.json" ? R"([{"id": "F-2", "name": "After"}])" : R"([{"id": "I-2", "title": "After"}])");
    log.clear();
    EXPECT_TRUE(db.importFromJSON(state));

    const auto lines = log.starting("[ZelvarDB] JSON decode error for " + state + "/" + bad.file + ": ");
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.all());
    EXPECT_NE(lines[0].find(bad.reason), std::string::npos) << lines[0];
    EXPECT_EQ(log.starting("[ZelvarDB] JSON decode error").size(), 1u);
    EXPECT_EQ(db.recordCount(), before + 1);  // only the other file's new row
    const std::string table = std::string(bad.file).substr(0, std::string(bad.file).find('.'));
    const std::string nameColumn = table == "issues" ? "title" : "name";
    EXPECT_EQ(raw.column("SELECT " + nameColumn + " FROM " + table), std::vector<std::string>{"Before"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, DBImportMalformed,
    ::testing::Values(
        Malformed{"InvalidJSON", "issues.json", R"([{"id": "I-1", "title": "New"},)", "parse error"},
        Malformed{"Empty", "issues.json", "", "parse error"},
        Malformed{"TopLevelObject", "issues.json", R"({"id": "I-1", "title": "New"})", "not an array"},
        Malformed{"ElementNotObject", "issues.json", R"([{"id": "I-1", "title": "New"}, "I-9"])", "record 1"},
        Malformed{"RequiredKeyMissingInOneObject", "issues.json",
                  R"([{"id": "I-1", "title": "New"}, {"id": "I-3", "severity": "low"}])", "\"title\" is missing"},
        Malformed{"RequiredKeyNull", "issues.json", R"([{"id": null, "title": "New"}])", "\"id\" is missing"},
        Malformed{"StringOfWrongType", "issues.json", R"([{"id": "I-1", "title": 7}])", "\"title\" is not a string"},
        Malformed{"OptionalOfWrongType", "issues.json", R"([{"id": "I-1", "title": "New", "status": true}])",
                  "\"status\" is not a string"},
        Malformed{"FractionForAnInteger", "plugins.json", R"([{"id": "P-1", "name": "New", "lines": 12.5}])",
                  "\"lines\" is not an integer"},
        Malformed{"IntegerBeyond64Bits", "plugins.json",
                  R"([{"id": "P-1", "name": "New", "param_count": 18446744073709551615}])", "\"param_count\""},
        Malformed{"IntegerAsString", "plugins.json", R"([{"id": "P-1", "name": "New", "lines": "12"}])",
                  "\"lines\" is not an integer"},
        Malformed{"ModulesNotStrings", "features.json", R"([{"id": "F-1", "name": "New", "modules": ["a", 2]}])",
                  "\"modules\" is not an array of strings"},
        Malformed{"InvalidUTF8", "features.json", "[{\"id\": \"F-1\", \"name\": \"\xff\xfe\"}]", "UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DBImport, UpsertsByIdAndNeverDeletes) {
    put("plugins.json", R"([{"id": "P-1", "name": "One", "lines": 10, "category": "fx"},
                            {"id": "P-2", "name": "Two"},
                            {"id": "P-1", "name": "One again", "lines": 11}])");
    ASSERT_TRUE(db.importFromJSON(state));
    // Within a file the later object wins; columns it lacks become NULL.
    EXPECT_EQ(db.fetchPlugins(), (std::vector<DBPlugin>{{"P-2", "Two", {}, {}, {}}, {"P-1", "One again", 11, {}, {}}}));

    // A second import of the same folder leaves the tables as they were.
    const auto once = db.fetchPlugins();
    ASSERT_TRUE(db.importFromJSON(state));
    EXPECT_EQ(db.fetchPlugins(), once);

    // Rows missing from a later file stay; an empty array changes nothing.
    put("plugins.json", R"([{"id": "P-3", "name": "Three"}])");
    put("tests.json", "[]");
    ASSERT_TRUE(db.importFromJSON(state));
    EXPECT_EQ(raw.count("plugins"), 3);
    EXPECT_EQ(raw.count("tests"), 0);
}

TEST_F(DBImport, ABasePathEndingInASlashStillFindsTheFiles) {
    put("ideas.json", R"([{"id": "D-1", "title": "Tape mode"}])");
    ASSERT_TRUE(db.importFromJSON(state + "/"));
    EXPECT_EQ(raw.count("ideas"), 1);
    EXPECT_EQ(log.starting("[ZelvarDB] File not found: " + state + "//issues.json").size(), 1u);
}

TEST_F(DBImport, AClosedStoreReadsAndWritesNothing) {
    put("ideas.json", "not even json");
    db.close();
    EXPECT_FALSE(db.importFromJSON(state));
    EXPECT_TRUE(log.all().empty());
}

} // namespace
} // namespace zv::test
