// Poly-synth presets: the factory list, unit conversion on apply, capture and apply round trips,
// short blocks, and every factory preset reaching a headless engine's poly synth.
#include <cmath>
#include <random>

#include "models/PresetManager.h"
#include "state/InstrumentFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

SynthPreset with(std::map<std::string, float> values)
{
    SynthPreset p;
    p.id = SynthPreset::newId();
    p.name = "T";
    p.instrumentType = "RiroDurev";
    p.paramValues = std::move(values);
    return p;
}

std::vector<float> block(std::size_t n = 53, float fill = 7.0f) { return std::vector<float>(n, fill); }

const std::vector<int> kLayoutElements{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 22, 23, 24, 25, 30, 31, 32, 33};

float lowpassB0(float hz) { return 1.0f - std::exp(-6.283185f * hz / 48000.0f); }

} // namespace

TEST(PolySynthPresets, TheFactoryListIsBuiltOnceInOrder)
{
    const auto& f = PresetManager::factoryRiroDurevPresets();
    ASSERT_EQ(f.size(), 20u);
    EXPECT_EQ(&f, &PresetManager::factoryRiroDurevPresets());
    EXPECT_EQ(f[0].name, "Sub Bass");
    EXPECT_EQ(f[10].name, "Piano-ish");
    EXPECT_EQ(f[10].tags, (std::vector<std::string>{"Pluck", "Keys", "Factory"}));
    EXPECT_EQ(f[19].name, "Pluck Bass");
    std::set<std::string> ids;
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(f[i].instrumentType, "RiroDurev");
        EXPECT_EQ(f[i].createdDate.toSecsSinceEpoch(), 1710000000 + static_cast<int64_t>(i));
        EXPECT_EQ(f[i].tags.back(), "Factory");
        EXPECT_EQ(f[i].id.size(), 36u);
        EXPECT_EQ(QString::fromStdString(f[i].id).toUpper().toStdString(), f[i].id);
        ids.insert(f[i].id);
    }
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_FLOAT_EQ(f[6].paramValues.at("osc_b_freq_mult"), 1.005f);
}

TEST(PolySynthPresets, ApplyingSubBassConvertsMusicalUnits)
{
    const auto& sub = PresetManager::factoryRiroDurevPresets()[0];
    const std::vector<float> base = block();
    const std::vector<float> out = PresetManager::applyPresetToRiroDurevParams(sub, base);
    ASSERT_EQ(out.size(), base.size());
    EXPECT_EQ(base, block()) << "the block passed in is not changed";
    EXPECT_FLOAT_EQ(out[0], 3.0f);
    EXPECT_FLOAT_EQ(out[2], lowpassB0(200));
    EXPECT_NEAR(out[2], 0.02584f, 1e-5);
    EXPECT_FLOAT_EQ(out[3], 1.0f - out[2]);
    EXPECT_FLOAT_EQ(out[4], 0.1f);
    EXPECT_FLOAT_EQ(out[5], 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(out[6], 1.0f / 4800.0f);
    EXPECT_FLOAT_EQ(out[7], 0.9f);
    EXPECT_FLOAT_EQ(out[8], 1.0f / 4800.0f);
    EXPECT_FLOAT_EQ(out[9], 0.9f);
    EXPECT_FLOAT_EQ(out[15], 0.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i != 0 && (i < 2 || i > 9) && i != 15) {
            EXPECT_EQ(out[i], 7.0f) << "element " << i;
        }
    }
}

TEST(PolySynthPresets, ApplyRules)
{
    const struct {
        const char* what;
        std::map<std::string, float> values;
        int element;
        float expected;
    } rows[] = {
        {"attack of exactly 1 ms starts at once", {{"attack", 0.001f}}, 5, 1.0f},
        {"attack just above 1 ms", {{"attack", 0.0011f}}, 5, 1.0f / (0.0011f * 48000.0f)},
        {"attack that is not a number", {{"attack", std::nanf("")}}, 5, 1.0f},
        {"release of 2 s", {{"release", 2.0f}}, 8, 1.0f / 96000.0f},
        {"filter attack", {{"filter_attack", 0.5f}}, 24, 1.0f / 24000.0f},
        {"filter decay", {{"filter_decay", 0.0f}}, 25, 1.0f},
        {"filter release", {{"filter_release", 1.0f}}, 31, 1.0f / 48000.0f},
        {"cutoff below 20 Hz", {{"cutoff_hz", 5}}, 2, lowpassB0(20)},
        {"cutoff above 20 kHz", {{"cutoff_hz", 30000}}, 2, lowpassB0(20000)},
        {"cutoff that is not a number", {{"cutoff_hz", std::nanf("")}}, 2, lowpassB0(20)},
        {"lfo rate", {{"lfo_hz", 5}}, 17, 5.0f / 48000.0f},
        {"lfo rate has no limit", {{"lfo_hz", 96000}}, 17, 2.0f},
        {"filter_b0 wins over cutoff_hz", {{"cutoff_hz", 200}, {"filter_b0", 0.5f}}, 2, 0.5f},
        {"… which still sets the complement", {{"cutoff_hz", 200}, {"filter_b0", 0.5f}}, 3, 1.0f - lowpassB0(200)},
        {"atk_rate wins over attack", {{"attack", 1}, {"atk_rate", 0.25f}}, 5, 0.25f},
        {"lfo_inc wins over lfo_hz", {{"lfo_hz", 5}, {"lfo_inc", 0.125f}}, 17, 0.125f},
        {"filter_sustain wins over filt_sustain", {{"filt_sustain", 0.1f}, {"filter_sustain", 0.7f}}, 30, 0.7f},
        {"values pass unchecked", {{"gain", -4.0f}}, 9, -4.0f},
        {"unknown keys are ignored", {{"volume", 1.0f}}, 9, 7.0f},
    };
    for (const auto& r : rows) {
        const auto out = PresetManager::applyPresetToRiroDurevParams(with(r.values), block());
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(r.element)], r.expected) << r.what;
    }
    EXPECT_EQ(PresetManager::applyPresetToRiroDurevParams(with({}), block()), block()) << "no values, no change";
    SynthPreset foreign = with({{"gain", 0.3f}});
    foreign.instrumentType = "Other";
    EXPECT_FLOAT_EQ(PresetManager::applyPresetToRiroDurevParams(foreign, block())[9], 0.3f)
        << "applied by its names whatever its type";
}

TEST(PolySynthPresets, CaptureThenApplyRestoresTheLayoutElements)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> any(-2.0f, 2.0f);
    std::vector<float> source(60);
    for (auto& v : source) v = any(rng);
    const SynthPreset captured = PresetManager::captureRiroDurevPreset("Mine", {"A", ""}, source);
    EXPECT_EQ(captured.paramValues.size(), 22u);
    EXPECT_EQ(captured.tags, (std::vector<std::string>{"A", ""}));
    EXPECT_EQ(captured.instrumentType, "RiroDurev");
    EXPECT_FALSE(captured.paramValues.contains("cutoff_hz")) << "capture holds layout names only";

    // Straight, and after the preset went through its file.
    for (const SynthPreset& p : {captured, SynthPreset::decode(captured.encode())}) {
        const std::vector<float> out = PresetManager::applyPresetToRiroDurevParams(p, block(40));
        for (int i = 0; i < 40; ++i) {
            const bool layout = std::find(kLayoutElements.begin(), kLayoutElements.end(), i) != kLayoutElements.end();
            EXPECT_EQ(out[static_cast<std::size_t>(i)], layout ? source[static_cast<std::size_t>(i)] : 7.0f)
                << "element " << i;
        }
    }
}

TEST(PolySynthPresets, ShortBlocksAreNeverWrittenPastTheirEnd)
{
    const SynthPreset ten = PresetManager::captureRiroDurevPreset("Ten", {}, block(10, 0.5f));
    EXPECT_EQ(ten.paramValues.size(), 10u);
    EXPECT_TRUE(ten.paramValues.contains("gain"));
    EXPECT_FALSE(ten.paramValues.contains("osc_b_level"));
    const auto out = PresetManager::applyPresetToRiroDurevParams(ten, block(40));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(out[static_cast<std::size_t>(i)], i < 10 ? 0.5f : 7.0f) << i;

    // Every factory preset on blocks shorter than its highest element.
    for (const auto& f : PresetManager::factoryRiroDurevPresets()) {
        for (std::size_t n : {0u, 3u, 10u, 20u, 33u}) {
            const auto shortOut = PresetManager::applyPresetToRiroDurevParams(f, block(n));
            EXPECT_EQ(shortOut.size(), n) << f.name;
        }
    }
    const auto three = PresetManager::applyPresetToRiroDurevParams(with({{"cutoff_hz", 200}}), block(3));
    EXPECT_FLOAT_EQ(three[2], lowpassB0(200));
}

class PolySynthPresetEngineTest : public InstrumentTest {};

TEST_F(PolySynthPresetEngineTest, EveryFactoryPresetReachesThePolySynth)
{
    for (const auto& preset : PresetManager::factoryRiroDurevPresets()) {
        SCOPED_TRACE(preset.name);
        const std::vector<float> before = s.riroDurevParams.get();
        const std::vector<float> values = PresetManager::applyPresetToRiroDurevParams(preset, before);
        s.applyRiroDurevPreset(values);
        ASSERT_TRUE(s.riroDurevOrChorusActive()) << "applying activates the poly synth";
        const std::vector<float>& now = s.riroDurevParams.get();
        for (int i : kLayoutElements) EXPECT_EQ(now[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)]) << i;
        // What the running program reads: envelope rates, sustain and gain.
        EXPECT_FLOAT_EQ(ff(112), now[5]);
        EXPECT_FLOAT_EQ(ff(113), now[6]);
        EXPECT_FLOAT_EQ(ff(114), now[7]);
        EXPECT_FLOAT_EQ(ff(115), now[8]);
        EXPECT_FLOAT_EQ(ff(128), now[9] / 3.0f);
    }
}

TEST_F(PolySynthPresetEngineTest, GoldenValuesOfAFewFactoryPresets)
{
    const auto& f = PresetManager::factoryRiroDurevPresets();
    const auto apply = [&](const SynthPreset& p) {
        s.applyRiroDurevPreset(PresetManager::applyPresetToRiroDurevParams(p, s.riroDurevParams.get()));
    };
    apply(f[0]); // Sub Bass
    EXPECT_FLOAT_EQ(ff(112), 1.0f / 240.0f);
    EXPECT_FLOAT_EQ(ff(115), 1.0f / 4800.0f);
    EXPECT_FLOAT_EQ(ff(128), 0.3f);
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 200.0f, 0.5f);
    const float subB0 = ff(96);

    apply(f[3]); // Bright Lead
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 12000.0f, 10.0f);
    EXPECT_GT(ff(96), subB0 * 100) << "the filter opened";

    apply(f[11]); // Bell: an attack of 1 ms starts at once
    EXPECT_FLOAT_EQ(ff(112), 1.0f);
    EXPECT_FLOAT_EQ(ff(128), 0.2f);
    EXPECT_FLOAT_EQ(s.riroDurevParams.get()[14], 0.3f) << "oscillator B level in the preset layout";
    EXPECT_FLOAT_EQ(s.riroDurevParams.get()[33], 3.0f);
}
