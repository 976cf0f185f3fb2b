// The insert panel state: where an effect's rows come from, what each knob change reports to
// the engine (display units to engine units), and selecting and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "views/effects/PluginPanelState.h"

namespace zv::test {
namespace {

struct Reported {
    std::vector<std::tuple<int64_t, int64_t, float>> params;
    std::vector<std::pair<int64_t, std::string>> selected;
    std::vector<int64_t> cleared;
};

void listen(PluginPanelState& s, Reported& r)
{
    s.onParamChange = [&r](int64_t slot, int64_t i, float v) { r.params.emplace_back(slot, i, v); };
    s.onEffectSelected = [&r](int64_t slot, const std::string& n) { r.selected.emplace_back(slot, n); };
    s.onEffectCleared = [&r](int64_t slot) { r.cleared.push_back(slot); };
}

std::vector<std::string> ids(const PluginPanelState& s)
{
    std::vector<std::string> out;
    for (const auto& p : s.params) out.push_back(p.id);
    return out;
}

TEST(PluginPanelState, RowsComeFromTheEngineDefinitionOrTheNameWords)
{
    struct Case {
        std::string name;
        std::vector<std::string> ids;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"Compressor", {"threshold", "ratio", "attack", "release", "makeup"}, {0.5f, 0.25f, 0.01f, 0.1f, 1.0f}},
        {"Saturation", {"drive", "tone", "mix", "output"}, {0.5f, 0.5f, 0.5f, 0.8f}},
        {"Delay", {"time", "feedback", "mix"}, {4800, 0.3f, 0.5f}},
        {"Multiband Comp", {"thresh", "ratio", "attack", "release", "knee", "makeup", "mix"}, {-18, 4, 10, 100, 6, 0, 1}},
        {"Ping Pong Delay", {"time", "feedback", "mix", "hpf", "lpf"}, {250, 0.35f, 0.3f, 80, 8000}},
        {"Frequency Shifter", {"low_gain", "low_freq", "mid_gain", "mid_freq", "mid_q", "high_gain", "high_freq"},
         {0, 100, 0, 1000, 1, 0, 8000}},
        {"Convolution Reverb", {"size", "decay", "damping", "predly", "mix", "hpf"}, {0.5f, 2, 0.5f, 20, 0.25f, 100}},
        {"Stereo Utility", {"gain", "pan", "mute"}, {0, 0, 0}},
        {"Limiter", {"mix"}, {0.5f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        PluginPanelState s;
        s.selectEffect(k.name, 7);
        EXPECT_EQ(ids(s), k.ids);
        ASSERT_EQ(s.params.size(), k.values.size());
        for (size_t i = 0; i < k.values.size(); ++i) EXPECT_FLOAT_EQ(s.params[i].value, k.values[i]) << i;
    }
    // Ranges in engine units come with the engine's names.
    PluginPanelState s;
    s.selectEffect("Delay", 1);
    EXPECT_EQ(s.params[0].unit, "smp");
    EXPECT_EQ(s.params[0].max, 96000);
}

TEST(PluginPanelState, MissingLabelsAndDefaultsOfADefinition)
{
    EngineState::InsertEffectDef def{"Nameless", "EFX-GAIN", 3, {"Big Knob"}, {0.2f}};
    const auto rows = PluginPanelState::paramsFromInsertDef(def);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, "big_knob");
    EXPECT_FLOAT_EQ(rows[0].value, 0.2f);
    EXPECT_EQ(rows[2].name, "P2");
    EXPECT_FLOAT_EQ(rows[2].value, 0.5f);
    EXPECT_EQ(rows[2].max, 1);
    def.paramCount = 0;
    EXPECT_TRUE(PluginPanelState::paramsFromInsertDef(def).empty());
}

TEST(PluginPanelState, EveryRowReportsItsEngineValue)
{
    struct Case {
        std::string effect;
        std::string row;
        float value;
        int64_t index;
        float engine;
    };
    const Case cases[] = {
        {"Compressor", "attack", 0.05f, 2, 0.05f},
        {"Delay", "time", 9600, 0, 9600},
        {"Gain Utility", "gain", 1.5f, 0, 1.5f},
        {"Multiband Comp", "thresh", -18, 0, 0.12589254f},
        {"Multiband Comp", "ratio", 4, 1, 4},
        {"Multiband Comp", "attack", 10, 2, float(1.0 - std::exp(-1.0 / 480.0))},
        {"Multiband Comp", "attack", 0, 2, 1.0f},
        {"Multiband Comp", "release", 100, 3, float(1.0 - std::exp(-1.0 / 4800.0))},
        {"Multiband Comp", "knee", 6, 4, 1.9952623f},
        {"Multiband Comp", "makeup", 0, 5, 1.0f},
        {"Multiband Comp", "mix", 0.7f, 6, 0.7f},
        {"Ping Pong Delay", "time", 250, 0, 12000},
        {"Ping Pong Delay", "feedback", 0.35f, 1, 0.35f},
        {"Ping Pong Delay", "lpf", 5000, 4, 5000},
        {"Stereo Gain", "gain", -24, 0, 0.063095734f},
        {"Stereo Gain", "pan", -0.5f, 1, -0.5f},
        {"Frequency Shifter", "low_gain", 6, 0, 6},
        {"Convolution Reverb", "predly", 40, 3, 40},
        {"Tape Delay Comp", "time", 10, 0, 480},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.effect + " " + k.row);
        PluginPanelState s;
        Reported r;
        listen(s, r);
        s.selectEffect(k.effect, 1);
        s.applyParam(k.row, k.value);
        ASSERT_EQ(r.params.size(), 1u);
        EXPECT_EQ(std::get<0>(r.params[0]), 0);
        EXPECT_EQ(std::get<1>(r.params[0]), k.index);
        EXPECT_NEAR(std::get<2>(r.params[0]), k.engine, std::abs(k.engine) * 1e-5f + 1e-7f);
        EXPECT_FLOAT_EQ(s.params[size_t(k.index)].value, k.value) << "the row keeps the display value";
    }
}

TEST(PluginPanelState, SelectingAndClearing)
{
    PluginPanelState s;
    Reported r;
    listen(s, r);
    s.selectEffect("Reverb", 3);
    s.setBypassed(true);
    s.selectEffect("Tremolo", 4);
    EXPECT_EQ(r.selected, (std::vector<std::pair<int64_t, std::string>>{{0, "Reverb"}, {0, "Tremolo"}}));
    EXPECT_EQ(ids(s), (std::vector<std::string>{"rate", "depth"}));
    EXPECT_FALSE(s.isBypassed) << "a new effect starts unbypassed";
    const auto shown = s.activeEffect();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, "4");
    EXPECT_EQ(shown->pluginId, "tremolo");
    EXPECT_FLOAT_EQ(shown->params[0].defaultValue, (0.1f + 20.0f) * 0.5f);
    EXPECT_EQ(shown->params[1].id, 1);

    s.applyParam("no such row", 1);
    EXPECT_TRUE(r.params.empty());

    s.clearEffect();
    EXPECT_EQ(r.cleared, std::vector<int64_t>{0});
    EXPECT_FALSE(s.activeEffect());
    s.applyParam("mix", 0.3f);
    EXPECT_TRUE(r.params.empty()) << "nothing is shown, nothing is reported";
    s.clearEffect();
    EXPECT_EQ(r.cleared.size(), 2u) << "clearing an empty panel still reports";
}

} // namespace
} // namespace zv::test
