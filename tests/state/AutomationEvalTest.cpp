// Automation evaluation: interpolation, the lanes that reach the render callback, the 32-ramp cap
// and clearing old ramps once.
#include <gtest/gtest.h>

#include "LifecycleFixture.h"
#include "bridge/AudioCallbackState.h"
#include "state/EngineState.h"

using zv::AudioCallbackState;
using zv::EngineState;
using P = EngineState::_AutoPoint;

TEST(Automation, InterpolatesLinearStepAndEqualPositions)
{
    const std::vector<P> linear{{0, 0.0f, std::nullopt}, {48000, 1.0f, "linear"}};
    const std::vector<P> stepFirst{{0, 0.0f, "step"}, {48000, 1.0f, std::nullopt}};
    const std::vector<P> threeStep{{0, 0.0f, "step"}, {48000, 1.0f, std::nullopt}, {96000, 0.0f, "bezier"}};
    const std::vector<P> same{{100, 0.2f, std::nullopt}, {200, 0.4f, std::nullopt}, {200, 0.9f, std::nullopt}, {300, 0.0f, std::nullopt}};
    struct Case { const std::vector<P>* points; uint64_t at; float expected; };
    const Case cases[] = {
        {&linear, 24000, 0.5f},       {&linear, 0, 0.0f},          {&linear, 48000, 1.0f},
        {&linear, 90000, 1.0f},       {&stepFirst, 24000, 0.0f},   {&stepFirst, 47999, 0.0f},
        {&stepFirst, 48000, 1.0f},    {&threeStep, 48000, 0.0f},   {&threeStep, 72000, 0.5f},
        {&threeStep, 96000, 0.0f},    {&threeStep, 200000, 0.0f},  {&same, 50, 0.2f},
        {&same, 200, 0.9f} /* the later point at an equal position */,
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(EngineState::_autoInterpolate(*c.points, c.at), c.expected) << "at " << c.at;
    EXPECT_NEAR(EngineState::_autoInterpolate(linear, 24256), 0.5053333f, 1e-6f);
}

TEST(Automation, BezierSegmentsFollowTheDrawnCurve)
{
    // The lane draws a cubic through (cx, cy) and (1 - cx, 1 - cy); the sound follows it.
    const auto at = [](const char* curve, float t) {
        const std::vector<P> lane{{0, 0.0f, std::string(curve)}, {48000, 1.0f, std::nullopt}};
        return EngineState::_autoInterpolate(lane, uint64_t(t * 48000));
    };
    EXPECT_NEAR(at("bezier(0.333333,0.333333)", 0.3f), 0.3f, 1e-3f) << "control points on the line: a line";
    EXPECT_NEAR(at("bezier(0.5,0)", 0.5f), 0.5f, 1e-3f) << "the default pair is symmetric";
    EXPECT_LT(at("bezier(0.5,0)", 0.25f), 0.2f) << "eases in";
    EXPECT_GT(at("bezier(0.3,1)", 0.25f), 0.4f) << "rises early";
    EXPECT_NEAR(at("bezier", 0.25f), at("bezier(0.5,0)", 0.25f), 1e-6f) << "no pair: the default";
    EXPECT_FLOAT_EQ(at("bezier(0.3,1)", 0.0f), 0.0f);
    float last = 0;
    for (float t = 0.05f; t < 1; t += 0.05f) {
        const float v = at("bezier(0.5,0)", t);
        EXPECT_GE(v, last) << t;
        last = v;
    }
}

namespace {

struct AutomationRig {
    zv::test::TempHome home;
    EngineState s{48000, 256};
    AutomationRig()
    {
        zv::test::useHeadlessHost(s, home);
        EXPECT_TRUE(s.engine->startHeadless());
        s.engine->callbackState->position = 24000;
    }
    ~AutomationRig() { s.engine->stop(); }
    AudioCallbackState& cs() { return *s.engine->callbackState; }
};

} // namespace

TEST(Automation, GainLaneBecomesARamp)
{
    AutomationRig rig;
    auto& e = *rig.s.engine.get();
    e.addTrack(0);
    e.addAutomationPoint(0, "gain", 0, 0.0f);
    e.addAutomationPoint(0, "gain", 48000, 1.0f);
    rig.s.evaluateAutomationForBuffer();
    ASSERT_EQ(rig.cs().getAutomationRampCount(), 1);
    const auto [index, start, end] = rig.cs().getAutomationRamp(0);
    EXPECT_EQ(index, 112.0f);
    EXPECT_FLOAT_EQ(start, 0.5f);
    EXPECT_NEAR(end, 0.5053333f, 1e-6f);

    e.setAutomationCurve(0, "gain", 0, "step", 0, 0);
    rig.s.evaluateAutomationForBuffer();
    EXPECT_EQ(std::get<1>(rig.cs().getAutomationRamp(0)), 0.0f);
    EXPECT_EQ(std::get<2>(rig.cs().getAutomationRamp(0)), 0.0f);
}

TEST(Automation, UnknownLanesClearOldRampsOnce)
{
    AutomationRig rig;
    auto& e = *rig.s.engine.get();
    e.addTrack(0);
    e.addAutomationPoint(0, "gain", 0, 0.3f);
    rig.s.evaluateAutomationForBuffer();
    ASSERT_EQ(rig.cs().getAutomationRampCount(), 1);
    e.undoAction(); // the track now has no lanes, only a "pan" one below
    e.addAutomationPoint(0, "pan", 0, 0.3f);
    rig.s.evaluateAutomationForBuffer();
    EXPECT_EQ(rig.cs().getAutomationRampCount(), 0);
    EXPECT_TRUE(rig.s.automationRampScratch.get().empty());
}

TEST(Automation, AtMost32RampsInTrackAndNameOrder)
{
    AutomationRig rig;
    auto& e = *rig.s.engine.get();
    // 20 tracks with both usable lanes: 40 candidates.
    for (int t = 0; t < 20; ++t) {
        e.addTrack(0);
        e.addAutomationPoint(t, "gain", 0, float(t) / 100.0f);          // second by name
        e.addAutomationPoint(t, "dynMasterLevel", 0, float(t) / 100.0f + 0.5f); // first by name
    }
    rig.s.evaluateAutomationForBuffer();
    ASSERT_EQ(rig.cs().getAutomationRampCount(), 32);
    for (int i = 0; i < 32; ++i) {
        const int t = i / 2;
        const float expected = (i % 2 == 0) ? float(t) / 100.0f + 0.5f : float(t) / 100.0f;
        EXPECT_FLOAT_EQ(std::get<2>(rig.cs().getAutomationRamp(i)), expected) << i;
    }
    EXPECT_EQ(rig.s.automationRampScratch.get().size(), 32u);
}
