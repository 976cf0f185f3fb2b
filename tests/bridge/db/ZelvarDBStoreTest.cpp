// The engineering database store on a real SQLite file: where it lives, its schema, opening,
// closing, counting, and files that cannot be opened.
#include "DBFixture.h"

#include "bridge/db/DBSchema.h"
#include "platform/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace zv::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EngineeringDB, SharedStoreCreatesFolderAndFileUnderTheHomeFolder) {
    ZelvarDB& db = ZelvarDB::shared();
    EXPECT_EQ(db.dbPath(), file());
    EXPECT_EQ(db.dbDir(), dir());
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.opened());
    EXPECT_TRUE(fs::is_regular_file(file()));
    EXPECT_EQ(log.starting("[ZelvarDB] Opened "), std::vector<std::string>{"[ZelvarDB] Opened " + file()});
    EXPECT_EQ(db.recordCount(), 0);
    EXPECT_TRUE(db.isEmpty());
    db.close();
    EXPECT_FALSE(db.opened());
}

TEST_F(EngineeringDB, SchemaHasTheTwentyTwoTablesAndTwentySevenIndexes) {
    ZelvarDB db(file());
    ASSERT_TRUE(db.open());
    RawDB raw(file());
    const auto tables = raw.column("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    std::vector<std::string> expected;
    for (const DBTableSpec& t : dbTables()) expected.emplace_back(t.name);
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(tables.size(), 22u);
    EXPECT_EQ(raw.count("sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"), 27);
    EXPECT_EQ(raw.value("SELECT tbl_name FROM sqlite_master WHERE name = 'idx_cc_mappings_cc'"), "cc_mappings");

    // Columns in order, with the declared defaults and types.
    EXPECT_EQ(raw.column("SELECT name FROM pragma_table_info('controller_instrument_maps')"),
              (std::vector<std::string>{"id", "component_id", "instrument", "param_id", "param_name", "priority", "notes"}));
    EXPECT_EQ(raw.value("SELECT dflt_value FROM pragma_table_info('issues') WHERE name = 'status'"), "'open'");
    EXPECT_EQ(raw.value("SELECT dflt_value FROM pragma_table_info('controller_components') WHERE name = 'channel'"), "1");
    EXPECT_EQ(raw.value("SELECT type FROM pragma_table_info('benchmarks') WHERE name = 'time_us'"), "REAL");
    EXPECT_EQ(raw.value("SELECT pk FROM pragma_table_info('glossary') WHERE name = 'id'"), "1");
    EXPECT_EQ(raw.value("SELECT \"notnull\" FROM pragma_table_info('cc_mappings') WHERE name = 'cc_number'"), "1");
}

// Each record has one field per column of its table.
template <class Record> void expectFieldsMatchColumnsOf() {
    EXPECT_EQ(std::tuple_size_v<decltype(DBRecordTraits<Record>::fields)>,
              dbColumnNames(dbTable(DBRecordTraits<Record>::table)).size())
        << DBRecordTraits<Record>::table;
}

template <class... Records> void expectFieldsMatchColumns() { (expectFieldsMatchColumnsOf<Records>(), ...); }

TEST(DBSchema, EveryRecordHasOneFieldPerColumn) {
    expectFieldsMatchColumns<DBIssue, DBFeature, DBIdea, DBPlugin, DBTest, DBInstrument, DBPFunction, DBEffect,
                             DBArchNote, DBParameter, DBMacOperation, DBCCMapping, DBController,
                             DBControllerComponent, DBControllerInstrumentMap, DBAudioFormat, DBGlossary,
                             DBPadComponent, DBDocIndex, DBBufferAllocation, DBCompilationStat, DBBenchmark>();
    EXPECT_EQ(dbColumnNames(dbTable("audio_formats"))[1], "extension");
}

TEST_F(EngineeringDB, OpenAndCloseAreIdempotentAndAReopenKeepsTheRows) {
    ZelvarDB db(file());
    db.close();  // never opened: nothing happens
    EXPECT_EQ(db.recordCount(), 0);
    EXPECT_TRUE(db.fetchGlossary().empty());
    EXPECT_TRUE(log.all().empty());

    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.open());
    EXPECT_EQ(log.starting("[ZelvarDB] Opened ").size(), 1u);
    ASSERT_TRUE(db.populateEngineeringData());
    const int64_t seeded = db.recordCount();
    EXPECT_EQ(seeded, 449);
    EXPECT_FALSE(db.isEmpty());

    db.close();
    db.close();
    EXPECT_FALSE(db.opened());
    log.clear();
    EXPECT_EQ(db.recordCount(), 0);
    EXPECT_TRUE(db.fetchGlossary().empty());
    EXPECT_TRUE(log.all().empty());

    ASSERT_TRUE(db.open());
    EXPECT_EQ(log.starting("[ZelvarDB] Opened ").size(), 1u);
    EXPECT_EQ(db.recordCount(), seeded);
}

TEST_F(EngineeringDB, AnOlderFileGetsItsMissingTablesAndATableWithoutAColumnFailsAtPrepare) {
    fs::create_directories(dir());
    {
        RawDB raw(file());
        raw.exec("CREATE TABLE glossary (id TEXT PRIMARY KEY, term TEXT NOT NULL, definition TEXT NOT NULL)");
        raw.exec("INSERT INTO glossary VALUES ('kept', 'Kept', 'A row of the old file')");
    }
    ZelvarDB db(file());
    ASSERT_TRUE(db.open());
    RawDB raw(file());
    EXPECT_EQ(raw.count("sqlite_master WHERE type = 'table'"), 22);
    EXPECT_EQ(raw.value("SELECT term FROM glossary"), "Kept");  // the old table is not altered

    log.clear();
    EXPECT_TRUE(db.fetchGlossary().empty());
    EXPECT_EQ(log.starting("[ZelvarDB] prepare error: ").size(), 1u);
    EXPECT_NE(log.all().front().find("category"), std::string::npos);

    // Seeding skips that table with the same line and writes the others.
    log.clear();
    EXPECT_FALSE(db.populateEngineeringData());
    EXPECT_EQ(log.starting("[ZelvarDB] prepare error: ").size(), 1u);
    EXPECT_TRUE(log.starting("[ZelvarDB] Engineering data populated").empty());
    EXPECT_EQ(raw.count("doc_index"), 37);
    EXPECT_EQ(raw.count("glossary"), 1);
}

// Files the store cannot open: each gives the failure line with SQLite's code, a closed store
// that behaves as empty, and the file itself untouched.
struct Unopenable {
    const char* name;
    int code;
    std::function<void(const std::string& dir, const std::string& file)> make;
};

void PrintTo(const Unopenable& u, std::ostream* os) { *os << u.name; }

class DBUnopenable : public EngineeringDB, public ::testing::WithParamInterface<Unopenable> {};

TEST_P(DBUnopenable, FailsWithTheLineAndBehavesAsAnEmptyStore) {
    GetParam().make(dir(), file());
    std::string before;
    if (fs::is_regular_file(file())) {
        std::ifstream in(file(), std::ios::binary);
        before.assign(std::istreambuf_iterator<char>(in), {});
    }

    ZelvarDB db(file());
    EXPECT_FALSE(db.open());
    EXPECT_FALSE(db.opened());
    EXPECT_EQ(log.all(), std::vector<std::string>{"[ZelvarDB] Failed to open: " + std::to_string(GetParam().code)});

    log.clear();
    EXPECT_EQ(db.recordCount(), 0);
    EXPECT_TRUE(db.isEmpty());
    EXPECT_TRUE(db.fetchInstruments().empty());
    EXPECT_FALSE(db.importFromJSON(folder("state")));
    EXPECT_FALSE(db.populateEngineeringData());
    EXPECT_FALSE(db.openAndSeed(folder("state")));
    EXPECT_EQ(log.all(), std::vector<std::string>{"[ZelvarDB] Failed to open: " + std::to_string(GetParam().code)});
    db.close();

    if (!before.empty()) {
        std::ifstream in(file(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DBUnopenable,
    ::testing::Values(
        Unopenable{"FolderInPlaceOfTheFile", SQLITE_CANTOPEN,
                   [](const std::string&, const std::string& file) { fs::create_directories(file); }},
        Unopenable{"FileInPlaceOfTheFolder", SQLITE_CANTOPEN,
                   [](const std::string& dir, const std::string&) { writeText(dir, "not a folder"); }},
        Unopenable{"NotADatabase", SQLITE_NOTADB,
                   [](const std::string& dir, const std::string& file) {
                       fs::create_directories(dir);
                       writeText(file, std::string(4096, 'x') + "a user's file that is not a database");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineeringDB, AnUnreadableFileFailsToOpen) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    fs::create_directories(dir());
    { RawDB raw(file()); raw.exec("CREATE TABLE t (id TEXT)"); }
    ASSERT_EQ(::chmod(file().c_str(), 0), 0);
    ZelvarDB db(file());
    EXPECT_FALSE(db.open());
    EXPECT_EQ(log.all(), std::vector<std::string>{"[ZelvarDB] Failed to open: " + std::to_string(SQLITE_CANTOPEN)});
    ::chmod(file().c_str(), 0600);
}

TEST_F(EngineeringDB, AFailedOpenIsRetriedByTheNextOpen) {
    fs::create_directories(file());
    ZelvarDB db(file());
    EXPECT_FALSE(db.open());
    fs::remove(file());
    EXPECT_TRUE(db.open());
    EXPECT_EQ(log.starting("[ZelvarDB] Opened ").size(), 1u);
}

TEST_F(EngineeringDB, StateFolderFollowsTheSettingAndExpandsTheTilde) {
    const std::string h = home.path().toStdString();
    EXPECT_EQ(ZelvarDB::stateFolder(), h + "/.zelvar/state");
    Settings().setValue(keys::dbStateFolder, "~/work/zelvar-state");
    EXPECT_EQ(ZelvarDB::stateFolder(), h + "/work/zelvar-state");
    Settings().setValue(keys::dbStateFolder, "/srv/state/~x");
    EXPECT_EQ(ZelvarDB::stateFolder(), "/srv/state/~x");
}

} // namespace
} // namespace zv::test
