// The Mappings tab: the engine's mapping text, learned mappings appearing, and deletes that
// go through the engine and its learn store.
#include "SettingsFixture.h"
#include "bridge/midi/ForthMidiDB.h"
#include "bridge/midi/MidiInput.h"

using namespace zv;
using namespace zv::test;
using Row = SettingsPanelView::MappingRow;

TEST(SettingsMappingText, ReadsOnlyArraysOfCompleteIntegerObjects) {
    struct Case {
        const char* text;
        std::optional<std::vector<Row>> rows;
    };
    const Case cases[] = {
        {"[]", std::vector<Row>{}},
        {R"([{"cc":74,"channel":0,"param_id":1003}])", std::vector<Row>{{74, 0, "1003"}}},
        {R"([{"cc":1,"param_id":5},{"cc":2,"channel":3,"param_id":6,"extra":"x"}])", std::vector<Row>{{2, 3, "6"}}},
        {R"([{"cc":"1","channel":0,"param_id":5},{"cc":7,"channel":0,"param_id":4294967295}])",
         std::vector<Row>{{7, 0, "4294967295"}}},
        {R"({"74":1003})", std::nullopt},
        {"[1,2]", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SettingsPanelView::parseMappings(c.text), c.rows);
    }
}

class SettingsMappingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(s.engine->startHeadless());
        (void)s.midiGetMappings();  // makes the MIDI input as the application does
        ASSERT_TRUE(s.midiInput);
        s.midiInput->loadMidiMappings();  // opens the learn store
    }
    void TearDown() override {
        s.engine->stop();
        SettingsTest::TearDown();
    }
    void learn(uint32_t param, uint8_t cc) {
        ASSERT_TRUE(s.midiLearnArm(param));
        const uint8_t bytes[3] = {0xB0, cc, 100};
        s.midiInput->handleMIDIEvents(bytes, 3);
        drainEvents();
        s.pollEngine();
        drainEvents();
    }
    QStringList rowTexts() const {
        QStringList out;
        for (QWidget* row : all("mappingRow")) {
            QStringList parts;
            for (auto* l : row->findChildren<SettingsText*>()) parts << l->text();
            out << parts.join(' ');
        }
        return out;
    }
};

TEST_F(SettingsMappingsTest, LearnedMappingsAppearAndDeletesGoThroughTheEngine) {
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::mappings);
    settle();
    EXPECT_EQ(label("mappingCount"), "0");
    EXPECT_TRUE(find("emptyMessage"));

    // Learned while the window is open: the list follows.
    learn(1003, 74);
    learn(2001, 10);
    EXPECT_TRUE(waitFor([&] { settle(); return rowTexts().size() == 2; }, 5000));
    EXPECT_EQ(rowTexts(), (QStringList{"CC10 ch1 Param 2001", "CC74 ch1 Param 1003"}));
    EXPECT_EQ(label("mappingCount"), "2");

    // Delete: the engine and its learn store lose the mapping, and so does the list.
    all<QAbstractButton>("deleteMapping").at(1)->click();
    settle();
    EXPECT_EQ(rowTexts(), QStringList{"CC10 ch1 Param 2001"});
    EXPECT_FALSE(s.midiInput->ccToParamMap().count(74));
    s.midiInput->midiDB().flush();
    EXPECT_FALSE(s.midiInput->midiDB().loadAll().count(74));
    EXPECT_TRUE(s.midiInput->midiDB().loadAll().count(10));

    // A row whose mapping the engine no longer holds: the delete removes nothing in the engine,
    // and the list shows what the engine holds.
    ASSERT_TRUE(s.midiRemoveMapping(2001));
    EXPECT_EQ(rowTexts().size(), 1) << "not read again until something changes";
    EXPECT_FALSE(p.deleteMapping(0));
    settle();
    EXPECT_TRUE(rowTexts().isEmpty());
    EXPECT_EQ(label("mappingCount"), "0");
}

// Two controllers on one parameter: a delete removes both in the engine, and the list shows
// both gone.
TEST_F(SettingsMappingsTest, DeletingAParameterRemovesEveryControllerOfIt) {
    learn(7, 20);
    learn(7, 21);
    SettingsPanelView& p = open();
    p.setActiveTab(SettingsTab::mappings);
    settle();
    ASSERT_EQ(p.mappings().size(), 2u);
    EXPECT_TRUE(p.deleteMapping(0));
    EXPECT_TRUE(p.mappings().empty());
    EXPECT_TRUE(s.midiInput->ccToParamMap().empty());
}
