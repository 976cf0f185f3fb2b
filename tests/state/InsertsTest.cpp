// Insert effects: the catalogue and the four slots.
#include <gtest/gtest.h>

#include "support/FeatureDoubles.h"
#include "state/EngineState.h"
#include "support/TempHome.h"

using zv::EngineState;

TEST(Inserts, CatalogueMatchesThePickers)
{
    for (const std::string& name : EngineState::availableInsertEffectNames()) {
        const auto def = EngineState::insertDef(name);
        ASSERT_TRUE(def) << name;
        EXPECT_EQ(def->paramLabels.size(), size_t(def->paramCount)) << name;
        EXPECT_EQ(def->paramDefaults.size(), size_t(def->paramCount)) << name;
    }
    EXPECT_EQ(EngineState::insertEffectDefs().size(), 8u);
    for (const std::string& name : EngineState::comingSoonInsertEffects()) EXPECT_FALSE(EngineState::insertDef(name));
    EXPECT_FALSE(EngineState::insertDef("delay")) << "case matters";
    EXPECT_EQ(EngineState::insertDef("Delay")->paramDefaults, (std::vector<float>{4800.0f, 0.3f, 0.5f}));
}

TEST(Inserts, SlotsTakeEffectsAndParameters)
{
    zv::test::TempHome home;
    EngineState s;
    auto graph = std::make_shared<zv::test::CountingEffectGraph>();
    s.features().effectGraph.install(graph);
    const int& rebuilds = graph->rebuilds;

    s.setInsertEffect(4, "Delay");
    s.setInsertEffect(-1, "Delay");
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(s.insertSlotEfxNames.empty());

    s.setInsertEffect(0, "Distortion");
    EXPECT_TRUE(s.fxChainEnabled.at("insert-0"));
    EXPECT_EQ(s.fxChainParams.at("insert-0"), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.8f}));
    EXPECT_EQ(s.insertSlotEfxNames.at(0), "EFX-MORPHER");
    s.setInsertParam(0, 1, 7.5f); // stored unchanged
    s.setInsertParam(0, 4, 1.0f);
    s.setInsertParam(0, -1, 1.0f);
    s.setInsertParam(1, 0, 1.0f); // empty slot
    EXPECT_EQ(s.fxChainParams.at("insert-0"), (std::vector<float>{0.5f, 7.5f, 0.5f, 0.8f}));
    EXPECT_FALSE(s.fxChainParams.count("insert-1"));
    s.setInsertEffect(0, "Saturation");
    EXPECT_EQ(s.insertSlotEfxNames.at(0), "EFX-MORPHER");
    EXPECT_EQ(s.fxChainParams.at("insert-0"), (std::vector<float>{0.3f, 0.6f, 0.4f, 0.9f}));

    s.setInsertEffect(2, "Reverb");
    for (const std::optional<std::string>& empty : {std::optional<std::string>("Chorus"), std::optional<std::string>()}) {
        s.setInsertEffect(2, empty);
        EXPECT_FALSE(s.fxChainEnabled.at("insert-2"));
        EXPECT_FALSE(s.fxChainParams.count("insert-2"));
        EXPECT_FALSE(s.insertSlotEfxNames.count(2));
        s.setInsertEffect(2, "Reverb");
    }
    EXPECT_EQ(rebuilds, 7);
}
