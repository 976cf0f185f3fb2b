// The fetches: every table read back into its records, the search text, the orderings and how
// NULL and stored texts become field values.
#include "DBFixture.h"

#include <algorithm>

namespace zv::test {
namespace {

class DBQueries : public EngineeringDB {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.populateEngineeringData());
        log.clear();
    }
    template <class Record> static std::vector<std::string> ids(const std::vector<Record>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.id);
        return out;
    }
    ZelvarDB db{file()};
    RawDB raw{file()};
};

TEST_F(DBQueries, EveryFetchReturnsEveryRowOfItsTable) {
    const std::vector<std::pair<std::string, size_t>> counts = {
        {"instruments", db.fetchInstruments().size()},
        {"p_functions", db.fetchPFunctions().size()},
        {"effects", db.fetchEffects().size()},
        {"arch_notes", db.fetchArchNotes().size()},
        {"parameters", db.fetchParameters().size()},
        {"mac_operations", db.fetchMacOperations().size()},
        {"cc_mappings", db.fetchCCMappings().size()},
        {"controllers", db.fetchControllers().size()},
        {"controller_components", db.fetchControllerComponents().size()},
        {"controller_instrument_maps", db.fetchControllerInstrumentMaps().size()},
        {"audio_formats", db.fetchAudioFormats().size()},
        {"glossary", db.fetchGlossary().size()},
        {"pad_components", db.fetchPadComponents().size()},
        {"doc_index", db.fetchDocIndex().size()},
        {"buffer_allocations", db.fetchBufferAllocations().size()},
        {"compilation_stats", db.fetchCompilationStats().size()},
        {"benchmarks", db.fetchBenchmarks().size()},
        {"issues", db.fetchIssues().size()},
        {"features", db.fetchFeatures().size()},
        {"ideas", db.fetchIdeas().size()},
        {"plugins", db.fetchPlugins().size()},
        {"tests", db.fetchTests().size()},
    };
    for (const auto& [table, n] : counts) EXPECT_EQ(int64_t(n), raw.count(table)) << table;
    EXPECT_TRUE(log.all().empty());
}

TEST_F(DBQueries, ColumnsLandInTheirFields) {
    const auto instruments = db.fetchInstruments();
    ASSERT_FALSE(instruments.empty());
    const DBInstrument& poly = instruments.front();
    EXPECT_EQ(poly.id, "polysynth");
    EXPECT_EQ(poly.name, "RiroDurev");
    EXPECT_EQ(poly.enumCase, ".synth");
    EXPECT_EQ(poly.pipelineStages, 8);
    EXPECT_EQ(poly.pFunctions, "P30, P29, P28, P23, P20, P21, P22");
    EXPECT_EQ(poly.binary, "wf-factory.bin");
    EXPECT_EQ(poly.binarySize, 7840);

    const auto formats = db.fetchAudioFormats();
    const auto aac = std::find_if(formats.begin(), formats.end(), [](const auto& f) { return f.id == "aac"; });
    ASSERT_NE(aac, formats.end());
    EXPECT_EQ(aac->ext, ".m4a");
    EXPECT_TRUE(aac->importSupported && aac->exportSupported && aac->lossy);

    const auto buffers = db.fetchBufferAllocations();
    EXPECT_EQ(buffers.front().registerName, "X3");
    EXPECT_EQ(buffers.front().capacitySamples, 48003);

    const auto params = db.fetchParameters("ps.filter_attack");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0].minValue, 0.001);
    EXPECT_EQ(params[0].defaultValue, 0.01);
    EXPECT_EQ(params[0].unit, "s");
    EXPECT_EQ(params[0].byteOffset, 576);
    EXPECT_EQ(params[0].stageIndex, 7);
}

TEST_F(DBQueries, OrderedTablesComeInTheirOrderWithAndWithoutASearch) {
    const auto pf = ids(db.fetchPFunctions());
    ASSERT_EQ(pf.size(), 33u);
    EXPECT_EQ(pf[0], "P1");
    EXPECT_EQ(pf[1], "P2");
    EXPECT_LT(std::find(pf.begin(), pf.end(), "P9"), std::find(pf.begin(), pf.end(), "P10"));
    EXPECT_EQ(pf.back(), "P35");

    // A search keeps the same order: the condition stands before the ordering.
    const auto neon = ids(db.fetchPFunctions("neon"));
    std::vector<std::string> filtered;
    std::copy_if(pf.begin(), pf.end(), std::back_inserter(filtered),
                 [&](const std::string& id) { return std::count(neon.begin(), neon.end(), id); });
    EXPECT_EQ(neon, filtered);
    EXPECT_GT(neon.size(), 5u);
    EXPECT_LT(neon.size(), pf.size());

    const auto effects = db.fetchEffects();
    EXPECT_TRUE(std::is_sorted(effects.begin(), effects.end(), [](auto& a, auto& b) { return a.efxId < b.efxId; }));
    const auto glossary = db.fetchGlossary();
    EXPECT_TRUE(std::is_sorted(glossary.begin(), glossary.end(), [](auto& a, auto& b) { return a.term < b.term; }));
    const auto bench = db.fetchBenchmarks();
    EXPECT_EQ(bench.front().id, "dispatch_overhead");
    EXPECT_TRUE(std::is_sorted(bench.begin(), bench.end(), [](auto& a, auto& b) { return *a.timeUs < *b.timeUs; }));
    const auto params = db.fetchParameters();
    EXPECT_TRUE(std::is_sorted(params.begin(), params.end(), [](auto& a, auto& b) {
        return std::tie(a.instrument, *a.paramIndex) < std::tie(b.instrument, *b.paramIndex);
    }));
    const auto docs = db.fetchDocIndex();
    EXPECT_TRUE(std::is_sorted(docs.begin(), docs.end(), [](auto& a, auto& b) {
        return std::tie(*a.category, a.title) < std::tie(*b.category, b.title);
    }));
}

TEST_F(DBQueries, ControllerMapsListTheHighestPriorityFirstWithinAnInstrument) {
    raw.exec("INSERT INTO controller_instrument_maps (id, component_id, instrument, priority) VALUES "
             "('low', 'lk49.knob4', 'arp', 5), ('high', 'lk49.knob5', 'arp', 20)");
    const auto maps = db.fetchControllerInstrumentMaps();
    std::vector<std::pair<std::string, int64_t>> arp;
    for (const auto& m : maps)
        if (m.instrument == "arp") arp.emplace_back(m.id, m.priority);
    ASSERT_EQ(arp.size(), 5u);
    EXPECT_EQ(arp.front(), (std::pair<std::string, int64_t>{"high", 20}));
    EXPECT_EQ(arp.back(), (std::pair<std::string, int64_t>{"low", 5}));
    EXPECT_EQ(maps.front().instrument, "arp");
    EXPECT_EQ(maps.back().instrument, "vintagepoly");
}

TEST_F(DBQueries, SearchMatchesThreeColumnsWithLike) {
    // Lower case finds capitals (ASCII only) in the name, the id or the description.
    EXPECT_EQ(ids(db.fetchEffects("tremolo")), (std::vector<std::string>{"EFX-TREMOLO", "EFX-TREMOLO4"}));
    EXPECT_EQ(ids(db.fetchEffects("efx-source-")), std::vector<std::string>{"EFX-SOURCE-STEREO"});
    EXPECT_EQ(ids(db.fetchEffects("karplus")), std::vector<std::string>{"EFX-STRING"});
    EXPECT_TRUE(db.fetchEffects("no such effect").empty());

    // The text goes in unchanged between the two %: % and _ are wildcards, spaces are kept.
    EXPECT_EQ(db.fetchEffects("%").size(), 30u);
    EXPECT_EQ(ids(db.fetchEffects("gain_")), std::vector<std::string>{"EFX-GAIN4"});
    const auto withSpace = db.fetchControllers(" ");
    EXPECT_EQ(withSpace.size(), 3u);  // every model name has a space

    // Text from outside is bound, never part of the statement.
    EXPECT_TRUE(db.fetchGlossary("' OR 1=1 --").empty());
    EXPECT_TRUE(db.fetchGlossary("x'); DROP TABLE glossary; --").empty());
    EXPECT_EQ(raw.count("glossary"), 30);
    EXPECT_TRUE(log.all().empty());
}

TEST_F(DBQueries, ARowWhoseSearchColumnsAreNullNeverMatches) {
    raw.exec("INSERT INTO plugins (id, name, category) VALUES ('reverb', 'Reverb', NULL)");
    raw.exec("INSERT INTO plugins (id, name, category) VALUES ('n', '', NULL)");
    EXPECT_EQ(ids(db.fetchPlugins("e")), std::vector<std::string>{"reverb"});
    EXPECT_EQ(db.fetchPlugins().size(), 2u);
}

TEST_F(DBQueries, NullsAndStoredTextsBecomeFieldValues) {
    raw.exec("INSERT INTO controller_components (id, controller_id, channel) VALUES ('nullchan', 'c', NULL)");
    raw.exec("INSERT INTO controller_components (id, controller_id) VALUES ('defaultchan', 'c')");
    raw.exec("INSERT INTO instruments (id, name) VALUES ('bare', 'Bare')");
    raw.exec("INSERT INTO plugins (id, name, lines) VALUES ('big', 'Big', 6000000000)");
    raw.exec("INSERT INTO features (id, name, modules) VALUES ('two', 'Two', '[\"audio\",\"midi\"]'), "
             "('words', 'Words', 'audio, midi'), ('mixed', 'Mixed', '[\"a\", 1]'), ('none', 'None', NULL)");

    const auto comps = db.fetchControllerComponents("chan");
    ASSERT_EQ(comps.size(), 2u);
    for (const auto& c : comps) {
        EXPECT_EQ(c.channel, c.id == "nullchan" ? 0 : 1) << c.id;
        EXPECT_EQ(c.componentType, "");  // NULL text in a text field
        EXPECT_FALSE(c.label.has_value());
        EXPECT_FALSE(c.ccNumber.has_value());
    }

    const auto bare = db.fetchInstruments("bare");
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_EQ(bare[0].category, "");
    EXPECT_EQ(bare[0].pipelineStages, 0);

    const auto big = db.fetchPlugins("big");
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].lines, int64_t(6000000000));  // read whole, not cut to 32 bits

    for (const auto& f : db.fetchFeatures()) {
        if (f.id == "two") EXPECT_EQ(f.modules, (std::vector<std::string>{"audio", "midi"}));
        else EXPECT_FALSE(f.modules.has_value()) << f.id;
    }
}

TEST_F(DBQueries, FetchesOfAClosedStoreAreEmpty) {
    db.close();
    EXPECT_TRUE(db.fetchEffects().empty());
    EXPECT_TRUE(db.fetchEffects("gain").empty());
    EXPECT_TRUE(db.fetchBenchmarks().empty());
    EXPECT_TRUE(log.all().empty());
}

} // namespace
} // namespace zv::test
