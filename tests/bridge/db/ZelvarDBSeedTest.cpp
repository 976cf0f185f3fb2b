// The built-in rows and the launch's open-and-seed step.
#include "DBFixture.h"

#include "bridge/db/DBSchema.h"
#include "bridge/db/DBSeedRows.h"

#include <set>

namespace zv::test {
namespace {

const std::map<std::string, int64_t> kSeedCounts = {
    {"instruments", 25}, {"p_functions", 33}, {"effects", 30}, {"arch_notes", 18}, {"parameters", 74},
    {"mac_operations", 12}, {"cc_mappings", 58}, {"controllers", 3}, {"controller_components", 35},
    {"controller_instrument_maps", 33}, {"audio_formats", 8}, {"glossary", 30}, {"pad_components", 15},
    {"doc_index", 37}, {"buffer_allocations", 10}, {"compilation_stats", 5}, {"benchmarks", 23},
};

TEST(DBSeedRows, EveryTableHasOneValuePerColumnAndUniqueIds) {
    std::vector<std::string> order;
    size_t total = 0;
    for (const DBSeedTable* table : dbseed::runOrder()) {
        order.emplace_back(table->table);
        EXPECT_EQ(table->width, dbColumnNames(dbTable(table->table)).size()) << table->table;
        EXPECT_EQ(table->values.size() % table->width, 0u) << table->table;
        EXPECT_EQ(int64_t(table->rows()), kSeedCounts.at(std::string(table->table))) << table->table;
        std::set<std::string_view> ids;
        for (size_t r = 0; r < table->rows(); ++r) {
            const DBValue& id = table->values[r * table->width];
            EXPECT_EQ(id.kind, DBValue::Kind::Text);
            EXPECT_TRUE(ids.insert(id.text).second) << table->table << " " << id.text;
        }
        total += table->rows();
    }
    EXPECT_EQ(order, (std::vector<std::string>{"instruments", "p_functions", "effects", "arch_notes", "parameters",
                                               "mac_operations", "cc_mappings", "controllers", "controller_components",
                                               "controller_instrument_maps", "audio_formats", "glossary",
                                               "pad_components", "doc_index", "buffer_allocations",
                                               "compilation_stats", "benchmarks"}));
    EXPECT_EQ(total, 449u);
}

class DBSeed : public EngineeringDB {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open());
        log.clear();
    }
    ZelvarDB db{file()};
    RawDB raw{file()};
};

TEST_F(DBSeed, RepeatedRunsLeaveExactlyTheBuiltInRows) {
    for (int run = 0; run < 2; ++run) {
        EXPECT_TRUE(db.populateEngineeringData());
        for (const auto& [table, n] : kSeedCounts) EXPECT_EQ(raw.count(table), n) << table << " run " << run;
        for (const char* table : {"issues", "features", "ideas", "plugins", "tests"}) EXPECT_EQ(raw.count(table), 0);
        EXPECT_EQ(db.recordCount(), 449);
    }
    EXPECT_EQ(log.all(), std::vector<std::string>(2, "[ZelvarDB] Engineering data populated"));
}

TEST_F(DBSeed, ARunRestoresEditedRowsAndKeepsOtherRows) {
    ASSERT_TRUE(db.populateEngineeringData());
    raw.exec("UPDATE instruments SET name = 'Renamed', binary_size = 1 WHERE id = 'polysynth'");
    raw.exec("INSERT INTO instruments (id, name) VALUES ('mine', 'My instrument')");
    raw.exec("DELETE FROM controllers WHERE id = 'launchkey49'");
    EXPECT_EQ(raw.count("controller_components"), 35);  // no foreign keys: the components stay
    EXPECT_EQ(raw.count("controller_instrument_maps"), 33);

    ASSERT_TRUE(db.populateEngineeringData());
    EXPECT_EQ(raw.value("SELECT name || ' ' || binary_size FROM instruments WHERE id = 'polysynth'"), "RiroDurev 7840");
    EXPECT_EQ(raw.value("SELECT name FROM instruments WHERE id = 'mine'"), "My instrument");
    EXPECT_EQ(raw.value("SELECT model FROM controllers WHERE id = 'launchkey49'"), "Launchkey MK4 49");
    EXPECT_EQ(raw.count("instruments"), 26);
}

TEST_F(DBSeed, ValuesAreStoredWithTheirKinds) {
    ASSERT_TRUE(db.populateEngineeringData());
    // Empty cells are empty text, not NULL.
    EXPECT_EQ(raw.value("SELECT typeof(unit) || ':' || unit FROM parameters WHERE id = 'ps.osc_shape'"), "text:");
    EXPECT_EQ(raw.value("SELECT typeof(param_id) FROM cc_mappings WHERE id = 'global.cc64'"), "text");
    EXPECT_EQ(raw.value("SELECT typeof(register) FROM buffer_allocations WHERE id = 'code_page'"), "text");
    EXPECT_EQ(raw.value("SELECT typeof(min_value) || ' ' || min_value FROM parameters WHERE id = 'ps.cutoff'"),
              "real 20.0");
    EXPECT_EQ(raw.value("SELECT typeof(time_us) || ' ' || time_us FROM benchmarks WHERE id = 'dispatch_overhead'"),
              "real 0.017");
    EXPECT_EQ(raw.value("SELECT typeof(jit_slot) || ' ' || jit_slot FROM compilation_stats WHERE id = 'q7_compiler'"),
              "integer -1");
    EXPECT_EQ(raw.value("SELECT param_count FROM pad_components WHERE id = 'moe_extractor'"), "18200000");
    // A bar escaped in the listing is a bare bar in the text.
    EXPECT_EQ(raw.value("SELECT purpose FROM p_functions WHERE id = 'P11'"), "Triangle via 1-2|2p-1|");

    // Components: absent values are NULL, every row gives its channel.
    EXPECT_EQ(raw.value("SELECT quote(cc_number) || quote(note_number) || quote(color) || channel "
                        "FROM controller_components WHERE id = 'lk49.pitchbend'"),
              "NULLNULLNULL1");
    EXPECT_EQ(raw.column("SELECT note_number FROM controller_components WHERE component_type = 'pad' "
                         "AND cc_number IS NULL AND channel = 10 ORDER BY note_number"),
              ([] {
                  std::vector<std::string> notes;
                  for (int n = 36; n <= 51; ++n) notes.push_back(std::to_string(n));
                  return notes;
              })());
    EXPECT_EQ(raw.column("SELECT id FROM controller_components WHERE component_type = 'fader' AND notes IS NOT NULL"),
              std::vector<std::string>{"lk49.fader9"});

    // Lists with gaps, and rows kept in their listed order rather than by number.
    EXPECT_EQ(raw.count("p_functions WHERE id IN ('P13', 'P17')"), 0);
    EXPECT_EQ(raw.column("SELECT efx_id FROM effects ORDER BY rowid LIMIT 3 OFFSET 11"),
              (std::vector<std::string>{"24", "25", "20"}));
    EXPECT_EQ(raw.count("controller_instrument_maps WHERE priority = 10"), 33);
    EXPECT_EQ(raw.column("SELECT id FROM controller_instrument_maps WHERE notes <> ''"),
              std::vector<std::string>{"lk49.knob1.ps"});
}

TEST_F(DBSeed, MappingsAndParametersReferToEachOther) {
    ASSERT_TRUE(db.populateEngineeringData());
    // Every CC mapping names an existing parameter of its own instrument, except the two global
    // rows and the arpeggiator's gain, which has no parameter row.
    EXPECT_EQ(raw.column("SELECT m.id FROM cc_mappings m LEFT JOIN parameters p ON p.id = m.param_id "
                         "WHERE p.id IS NULL OR p.instrument <> m.instrument ORDER BY m.id"),
              (std::vector<std::string>{"arp.cc41", "global.cc64", "global.cc7"}));
    EXPECT_EQ(raw.count("controller_instrument_maps m LEFT JOIN parameters p ON p.id = m.param_id "
                        "WHERE p.id IS NULL OR p.instrument <> m.instrument"),
              0);
    EXPECT_EQ(raw.count("controller_instrument_maps m LEFT JOIN controller_components c ON c.id = m.component_id "
                        "WHERE c.id IS NULL"),
              0);
    // Parameter indexes count from 0 within each instrument.
    EXPECT_EQ(raw.count("(SELECT instrument FROM parameters GROUP BY instrument "
                        "HAVING MIN(param_index) <> 0 OR MAX(param_index) <> COUNT(*) - 1)"),
              0);
    EXPECT_EQ(raw.count("parameters WHERE notes = ''"), 3);
    EXPECT_EQ(raw.count("cc_mappings WHERE curve_formula = '20 * pow(1000, cc/127)'"), 6);
    EXPECT_EQ(raw.count("cc_mappings WHERE curve_formula = '0.001 * pow(10000, cc/127)'"), 9);
}

TEST_F(DBSeed, AFailedInsertIsReportedAndTheOtherTablesAreWritten) {
    // A table of an older layout that refuses the built-in rows.
    db.close();
    raw.exec("DROP TABLE glossary");
    raw.exec("CREATE TABLE glossary (id TEXT PRIMARY KEY, term TEXT NOT NULL, definition TEXT NOT NULL, "
             "category TEXT, reviewer TEXT NOT NULL)");
    ASSERT_TRUE(db.open());
    log.clear();

    EXPECT_FALSE(db.populateEngineeringData());
    const auto errors = log.starting("[ZelvarDB] insert error in glossary: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("reviewer"), std::string::npos);
    EXPECT_TRUE(log.starting("[ZelvarDB] Engineering data populated").empty());
    EXPECT_EQ(raw.count("glossary"), 0);
    EXPECT_EQ(raw.count("doc_index"), 37);
}

TEST_F(DBSeed, AClosedStoreWritesNothing) {
    db.close();
    EXPECT_FALSE(db.populateEngineeringData());
    EXPECT_TRUE(log.all().empty());
    EXPECT_EQ(raw.count("instruments"), 0);
}

// The launch: open, import only into an empty store, then the built-in rows every time.
TEST_F(EngineeringDB, OpenAndSeedImportsOnlyIntoAnEmptyStore) {
    const std::string state = folder("state");
    writeText(state + "/issues.json", R"([{"id": "I-1", "title": "First"}])");
    {
        ZelvarDB db(file());
        EXPECT_TRUE(db.openAndSeed(state));
        EXPECT_EQ(db.recordCount(), 450);
        EXPECT_EQ(log.starting("[ZelvarDB] Import complete — ").size(), 1u);
        db.close();
    }
    const auto first = log.all();
    EXPECT_LT(std::find(first.begin(), first.end(), "[ZelvarDB] Import complete — 1 records"),
              std::find(first.begin(), first.end(), "[ZelvarDB] Engineering data populated"));

    writeText(state + "/issues.json", R"([{"id": "I-1", "title": "First"}, {"id": "I-2", "title": "Second"}])");
    log.clear();
    ZelvarDB db(file());
    EXPECT_TRUE(db.openAndSeed(state));
    EXPECT_EQ(log.all(), (std::vector<std::string>{"[ZelvarDB] Opened " + file(),
                                                   "[ZelvarDB] Engineering data populated"}));
    EXPECT_EQ(db.fetchIssues().size(), 1u);
    EXPECT_EQ(db.recordCount(), 450);
}

} // namespace
} // namespace zv::test
