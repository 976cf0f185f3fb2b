// Demos and self-tests against an engine that plays through the private jackd: every built-in
// script runs to its end without an error line, a synth script is heard, and the smoke test's
// first instrument passes on real sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "LifecycleFixture.h"
#include "state/DemoSequence.h"

using namespace zv;
using zv::test::LineCapture;
using zv::test::waitFor;

namespace {

bool jackAvailable() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

bool isErrorLine(std::string line)
{
    std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"error", "fail", "crash", "nan", "not a number", "overrun", "timed out"})
        if (line.find(word) != std::string::npos) return true;
    return false;
}

class DemosJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/route.log").toStdString();
        s.startEngine();
        ASSERT_TRUE(s.audioEngineActive.get()) << "the audio host did not start";
        // The engine start's own panel switch and activation.
        waitFor([] { return false; }, 200);
    }
    void TearDown() override
    {
        if (jackAvailable()) s.stopEngine();
    }
    float level() const { return std::max(s.leftRMS.get(), s.rightRMS.get()); }

    test::TempHome home;
    LineCapture lines;
    EngineState s{48000, 256};
};

TEST_F(DemosJack, EveryBuiltInScriptRunsToItsEndWithoutAnErrorLine)
{
    double now = 0;
    s.demoClock = [&] { return now; };
    for (const DemoSequence& seq : DemoSequence::allSequences()) {
        SCOPED_TRACE(seq.name);
        lines.clear();
        s.startDemo(seq);
        int ticks = 0;
        // Driven at 60 ticks a second of script time, with the event loop turning between them.
        while (s.demoPlaying.get() && ticks < 60 * 40) {
            now += 1.0 / 60.0;
            s.tickDemo();
            if (++ticks % 4 == 0) test::drainEvents(1);
        }
        EXPECT_FALSE(s.demoPlaying.get()) << "still playing after " << ticks << " ticks";
        EXPECT_GE(ticks, static_cast<int>(seq.duration * 60) - 1);
        EXPECT_EQ(s.demoSequence, nullptr);
        for (const auto& line : lines.lines()) EXPECT_FALSE(isErrorLine(line)) << line;
        EXPECT_TRUE(s.audioEngineActive.get());
    }
}

TEST_F(DemosJack, ASynthScriptIsHeardAndStoppingSilencesIt)
{
    ASSERT_TRUE(s.riroDurevActive());
    ASSERT_TRUE(waitFor([&] { return level() < 1e-4f; }, 3000)) << "silent before";
    s.startDemo(DemoSequence::subtractiveSweep());
    EXPECT_TRUE(waitFor([&] { return level() > 0.001f; }, 3000)) << "level " << level();
    EXPECT_TRUE(s.demoPlaying.get());
    s.stopDemo();
    EXPECT_TRUE(waitFor([&] { return level() < 1e-4f; }, 5000)) << "level " << level();
}

TEST_F(DemosJack, TheSmokeTestHearsThePolySynth)
{
    s.startQA(QATestType::smoke);
    ASSERT_TRUE(waitFor([&] { return !s.qaResults.get().empty(); }, 5000));
    const QATestResult first = s.qaResults.get().front();
    s.stopQA();
    EXPECT_EQ(first.instrument, "Synth");
    EXPECT_TRUE(first.passed) << first.message;
}

} // namespace
