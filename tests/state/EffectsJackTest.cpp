// End to end on a private jackd: a delay in insert slot 0 makes a played note repeat at the
// delay's time in what a JACK client captures from the engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "PolySynthOnJack.h"
#include "bridge/EffectsBus.h"

using namespace zv;
using namespace std::chrono_literals;

namespace {

double rmsOf(const std::vector<float>& x, std::size_t from, std::size_t count)
{
    double e = 0;
    for (std::size_t i = from; i < from + count; ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(count));
}

} // namespace

class EffectsJack : public zv::test::PolySynthOnJack {};

TEST_F(EffectsJack, ADelayInsertRepeatsThePlayedNoteAtItsTime)
{
    s.setRiroDurevADSR(0.002f, 0.05f, 0.8f, 0.02f);

    constexpr float kTime = 9600.0f; // 200 ms
    s.setInsertEffect(0, "Delay");
    s.setInsertParam(0, 0, kTime);
    s.setInsertParam(0, 1, 0.0f); // one repeat
    s.setInsertParam(0, 2, 0.5f); // the note and its repeat at equal level
    ASSERT_TRUE(s.effectsBus().waitIdle());
    ASSERT_EQ(s.effectsBus().liveNodes(), std::vector<std::string>{"insert-0 EFX-DELAY"});

    zv::test::JackRecorder rec(server.name(), 48000 * 3);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    ASSERT_TRUE(zv::test::waitFrames(rec, 4800));

    const std::size_t before = rec.frames();
    s.routeNoteOn(69, 127, 0);
    std::this_thread::sleep_for(30ms);
    s.routeNoteOff(69, 255);
    ASSERT_TRUE(zv::test::waitFrames(rec, before + 48000));
    const auto& x = rec.left();

    std::size_t onset = before;
    while (onset < before + 24000 && std::fabs(x[onset]) < 1e-3f) ++onset;
    ASSERT_LT(onset, before + 24000) << "the note was not heard";
    const double note = rmsOf(x, onset, 960);
    const double gap = rmsOf(x, onset + 5800, 2400);
    const double repeat = rmsOf(x, onset + std::size_t(kTime), 960);
    EXPECT_GT(note, 0.005);
    EXPECT_LT(gap, note / 30) << "silence between the note and its repeat";
    EXPECT_NEAR(20 * std::log10(repeat / note), 0.0, 3.0) << "the repeat at the delay time, as loud as the note";

    // The repeat starts where the note started, one delay time later.
    std::size_t echo = onset + 5800;
    while (echo < onset + 24000 && std::fabs(x[echo]) < 1e-3f) ++echo;
    EXPECT_NEAR(double(echo) - double(onset), double(kTime), 64.0);
}
