// The drum machine through the render callback of a headless engine: a step sounds with its
// velocity, and a voice's level scales it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "InstrumentFixture.h"
#include "state/DrumMachineState.h"

namespace zv::test {
namespace {

class DrumsHeadless : public InstrumentTest {
protected:
    // The loudest sample of the first kick after play.
    float firstKickPeak()
    {
        dm.play();
        const auto left = render(0, 6000);
        dm.stop();
        float peak = 0;
        for (float x : left) peak = std::max(peak, std::fabs(x));
        return peak;
    }
    DrumMachineState dm;
};

TEST_F(DrumsHeadless, AStepSoundsWithItsVelocityAndTheVoicesLevel)
{
    dm.attach(&s);
    dm.toggleStep(0, 0);
    dm.toggleAccent(0, 0); // velocity 127
    const float accented = firstKickPeak();
    ASSERT_GT(accented, 0.01f) << "the kick did not sound";
    dm.toggleAccent(0, 0); // velocity 100
    const float plain = firstKickPeak();
    EXPECT_NEAR(plain / accented, 100.0f / 127.0f, 0.05f);
    dm.setVoiceParam(0, "level", 40); // half the default 80
    const float half = firstKickPeak();
    EXPECT_NEAR(half / plain, 0.5f, 0.05f);
}

} // namespace
} // namespace zv::test
