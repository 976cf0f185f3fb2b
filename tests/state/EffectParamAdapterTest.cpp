// The one adapter every effect value passes: insert panel conversions, mixer slider positions,
// the instrument chain's arrays, the node graph's units and the parametric EQ's design.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "state/EffectParamAdapter.h"

using zv::EffectParamAdapter;
using zv::FilterShape;

TEST(EffectParamAdapter, PanelValuesBecomeEngineValues)
{
    using A = EffectParamAdapter;
    struct Case {
        const char* effect;
        int64_t index;
        float ui;
        float engine;
        float tolerance;
    };
    const Case cases[] = {
        {"Compressor", 2, 0.05f, 0.05f, 0.0f},      // catalogue effects are in engine units already
        {"Gain Utility", 0, 1.5f, 1.5f, 0.0f},
        {"Delay", 0, 250.0f, 250.0f, 0.0f},
        {"Multiband Comp", 0, -18.0f, 0.125893f, 1e-6f},
        {"Multiband Comp", 2, 10.0f, 0.0020812f, 1e-7f},
        {"Multiband Comp", 2, 0.0f, 1.0f, 0.0f},
        {"Multiband Comp", 1, 4.0f, 4.0f, 0.0f},
        {"Multiband Comp", 5, 6.0f, 1.9952623f, 1e-6f},
        {"Ping Pong Delay", 0, 250.0f, 12000.0f, 0.0f},
        {"Ping Pong Delay", 1, 0.35f, 0.35f, 0.0f},
        {"Frequency Shifter", 0, 440.0f, 440.0f, 0.0f},
        {"Stereo Gain", 0, -24.0f, 0.0630957f, 1e-6f},
        {"Delay Comp Gain", 0, 10.0f, 480.0f, 0.0f}, // "delay" is tested first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " " + std::to_string(c.index));
        EXPECT_NEAR(A::convertToEngineValue(c.effect, c.index, c.ui), c.engine, c.tolerance);
    }
    EXPECT_EQ(A::paramRanges("Limiter").size(), 0u);
    const auto comp = A::paramRanges("Compressor");
    EXPECT_EQ(comp.at(1).min, 1.0f);
    EXPECT_EQ(comp.at(1).uiDefault, 0.25f) << "the ratio starts below its own minimum";
    EXPECT_EQ(A::paramRanges("Saturation").at(3).uiDefault, A::paramRanges("Distortion").at(3).uiDefault);
}

TEST(EffectParamAdapter, MixerSlidersSpanThePanelRanges)
{
    using A = EffectParamAdapter;
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-DELAY", 0, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-DELAY", 0, 1.0f), 96000.0f);
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-DELAY", 1, 1.0f), 0.95f);
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-COMPRESSOR", 1, 0.5f), 10.5f);
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-BIQUAD", 3, 0.0f), -1.0f);
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-TREMOLO", 0, 7.0f), 20.0f) << "held inside the range";
    EXPECT_FLOAT_EQ(A::fromSliderPosition("EFX-TREMOLO", 0, std::numeric_limits<float>::quiet_NaN()), 5.0f);
    EXPECT_FLOAT_EQ(A::toSliderPosition("EFX-DELAY", 0, A::fromSliderPosition("EFX-DELAY", 0, 0.25f)), 0.25f);
    EXPECT_FLOAT_EQ(A::toSliderPosition("EFX-MORPHER", 3, 0.8f), 0.8f);
}

TEST(EffectParamAdapter, ChainAndNodeGraphValuesComeInTheEffectsOrder)
{
    using A = EffectParamAdapter;
    using V = std::vector<float>;
    EXPECT_EQ(A::chainWord("pitch-shift"), "EFX-PITCH-SHIFT");
    EXPECT_EQ(A::fromChain("delay", V{0.2f, 12000.0f, 0.3f}), (V{12000.0f, 0.3f, 0.2f}));
    EXPECT_EQ(A::fromChain("reverb", V{0.25f, 0.6f, 0.4f}), (V{0.6f, 0.4f, 0.25f}));
    EXPECT_EQ(A::fromChain("morpher", V{0.7f, 0.7f, 1.0f, 0.5f}), (V{0.7f, 0.7f, 1.0f, 0.5f}));
    EXPECT_EQ(A::fromChain("delay", V{}), (V{4800.0f, 0.3f, 0.5f})) << "nothing stored yet: the defaults";
    const V delay = A::fromGraphNode("EFX-DELAY", V{0.25f, 0.5f, 0.6f});
    EXPECT_EQ(delay, (V{12000.0f, 0.5f, 0.6f})) << "seconds become samples at 48 kHz";
    EXPECT_EQ(A::fromGraphNode("EFX-REVERB", V{0.8f, 0.4f}), (V{0.8f, 0.5f, 0.4f}));
    const V comp = A::fromGraphNode("EFX-COMPRESSOR", V{-20.0f, 4.0f, 0.01f, 0.1f});
    ASSERT_EQ(comp.size(), 5u);
    EXPECT_NEAR(comp[0], 0.1f, 1e-6f);
    EXPECT_EQ(comp[1], 4.0f);
    EXPECT_NEAR(comp[2], 1.0 - std::exp(-1.0 / 480.0), 1e-7);
    EXPECT_NEAR(comp[3], 1.0 - std::exp(-1.0 / 4800.0), 1e-7);
    EXPECT_EQ(comp[4], 1.0f);
    EXPECT_EQ(A::programNodeValues("EFX-BIQUAD"), (V{1.0f, 0.0f, 0.0f, 0.0f, 0.0f})) << "a band without values is flat";
    EXPECT_EQ(A::programNodeValues("EFX-DRIVE"), (V{2.0f, 0.7f}));
    EXPECT_TRUE(A::programNodeValues("EFX-SINE").empty());
}

TEST(EffectParamAdapter, TheEqualiserIsSetByFrequencyGainAndQ)
{
    // Every shape gives a stable section; low-pass has unity gain at DC, a flat peak is the identity.
    for (FilterShape shape : {FilterShape::lowPass, FilterShape::highPass, FilterShape::bandPass, FilterShape::notch,
                              FilterShape::peaking, FilterShape::lowShelf, FilterShape::highShelf}) {
        for (float f : {20.0f, 2000.0f, 23000.0f, 1e9f, std::numeric_limits<float>::quiet_NaN()}) {
            const auto c = EffectParamAdapter::biquad(shape, f, 12.0f, 0.7071f);
            EXPECT_LT(std::fabs(c[4]), 1.0f);
            EXPECT_LT(std::fabs(c[3]), 1.0f + c[4]);
        }
    }
    const auto lp = EffectParamAdapter::biquad(FilterShape::lowPass, 2000.0f, 0.0f, 0.7071f);
    EXPECT_LT(lp[3], -1.0f) << "an ordinary low-pass lies outside the panel's coefficient range";
    EXPECT_NEAR((lp[0] + lp[1] + lp[2]) / (1 + lp[3] + lp[4]), 1.0f, 1e-4f);
    const auto flat = EffectParamAdapter::biquad(FilterShape::peaking, 1000.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(flat[0], 1.0f);
    EXPECT_FLOAT_EQ(flat[1], flat[3]);
    EXPECT_FLOAT_EQ(flat[2], flat[4]);
}
