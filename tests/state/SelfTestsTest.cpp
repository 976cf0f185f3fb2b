// The self-tests ticked by hand on a headless engine (no audio is rendered there, so the output
// meters stay where a test puts them): what a silent or a sounding instrument records, what the
// boundary test checks after each extreme, and the automation log.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InstrumentFixture.h"

namespace zv::test {
namespace {

using Severity = AutomationLogEntry::LogSeverity;

class SelfTests : public InstrumentTest {
protected:
    // Ticks until the test is no longer running (at most `limit` ticks); the ticks run.
    int runToEnd(int limit, const std::function<void(int64_t)>& beforeTick = {})
    {
        int ticks = 0;
        while (s.qaRunning.get() && ticks < limit) {
            if (beforeTick) beforeTick(s.qaStepIndex);
            s.tickQA();
            ++ticks;
        }
        return ticks;
    }
    std::vector<std::string> logLines(std::optional<Severity> only = std::nullopt) const
    {
        std::vector<std::string> out;
        for (const auto& e : s.qaLog.get())
            if (!only || e.severity == *only) out.push_back(e.message);
        return out;
    }
};

TEST_F(SelfTests, ASilentEngineFailsEverySmokeCheck)
{
    s.startQA(QATestType::smoke);
    ASSERT_TRUE(s.qaTimer) << "a 10 Hz timer drives the test";
    EXPECT_EQ(s.qaTimer->interval(), 100);
    EXPECT_EQ(s.qaMessage.get(), "Starting Smoke test...");

    EXPECT_EQ(runToEnd(200), 148) << "147 test ticks and the completion";
    const auto& results = s.qaResults.get();
    ASSERT_EQ(results.size(), 21u);
    for (const auto& r : results) {
        EXPECT_FALSE(r.passed) << r.instrument;
        EXPECT_EQ(r.test, "Smoke");
        EXPECT_EQ(r.message, "Silent — RMS: 0.000000");
    }
    EXPECT_EQ(results[16].instrument, "VintagePoly");
    EXPECT_EQ(logLines(Severity::fail).size(), 21u);
    EXPECT_EQ(logLines(Severity::fail)[0], "Synth: FAIL — RMS 0.0000");
    EXPECT_EQ(s.qaMessage.get(), "Smoke test complete");
    EXPECT_EQ(logLines().back(), "Smoke test complete — 0/21 passed");
    EXPECT_DOUBLE_EQ(s.qaProgress.get(), 20.0 / 21.0);
    EXPECT_FALSE(s.qaRunning.get());
    EXPECT_FALSE(s.qaTimer);
    EXPECT_EQ(s.qaCurrentTest, QATestType::smoke) << "completion keeps the finished test";
}

TEST_F(SelfTests, SmokeLevelsAndTheirTexts)
{
    struct Case {
        float level;
        bool passed;
        const char* result;
        const char* log;
    };
    const Case cases[] = {
        {0.0123f, true, "RMS: 0.0123", "Synth: PASS — RMS 0.0123"},
        {0.0000312f, false, "Silent — RMS: 0.000031", "Synth: FAIL — RMS 0.0000"},
        {0.001f, false, "Silent — RMS: 0.001000", "Synth: FAIL — RMS 0.0010"},
        {std::numeric_limits<float>::quiet_NaN(), false, "Silent — RMS: nan", "Synth: FAIL — RMS nan"},
    };
    for (const Case& c : cases) {
        s.qaResults = {};
        s.startQA(QATestType::smoke);
        for (int k = 0; k < 6; ++k) {
            if (k == 5) s.rightRMS = c.level; // the larger channel counts
            s.tickQA();
        }
        ASSERT_EQ(s.qaResults.get().size(), 1u);
        EXPECT_EQ(s.qaResults.get()[0].passed, c.passed) << c.level;
        EXPECT_EQ(s.qaResults.get()[0].message, c.result);
        EXPECT_EQ(s.qaLog.get().back().message, c.log);
        EXPECT_EQ(s.qaLog.get().back().severity, c.passed ? Severity::pass : Severity::fail);
        s.stopQA();
        s.rightRMS = 0.0f;
    }
}

TEST_F(SelfTests, BoundaryPassesWhenEveryExtremeIsHeldAndRestoresTheParameters)
{
    s.startQA(QATestType::boundary);
    EXPECT_EQ(runToEnd(100), 44) << "43 test ticks and the completion";
    ASSERT_EQ(s.qaResults.get().size(), 8u);
    const char* tests[] = {"Cutoff=0.0",    "Cutoff=1.0",    "Resonance=0.0", "Resonance=1.0",
                           "LFO Depth=0.0", "LFO Depth=1.0", "LFO Rate=0.0",  "LFO Rate=1.0"};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& r = s.qaResults.get()[i];
        EXPECT_EQ(r.test, tests[i]);
        EXPECT_EQ(r.instrument, "RiroDurev");
        EXPECT_TRUE(r.passed) << r.test << ": " << r.message;
        EXPECT_EQ(r.message, i % 2 ? "No crash at maximum" : "No crash at minimum");
    }
    EXPECT_EQ(logLines(Severity::pass).front(), "Cutoff=0.0: PASS");
    EXPECT_EQ(logLines().back(), "Boundary test complete — 8/8 passed");
    EXPECT_DOUBLE_EQ(s.qaProgress.get(), 42.0 / 43.0);
    EXPECT_TRUE(s.riroDurevActive());
    EXPECT_NEAR(*s.storedDemoParam("filterCutoff"), 0.5f, 1e-3f);
    EXPECT_NEAR(*s.storedDemoParam("filterResonance"), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(*s.storedDemoParam("lfoDepth"), 0.0f);
    EXPECT_NEAR(*s.storedDemoParam("lfoRate"), 4.0f, 1e-4f);
}

TEST_F(SelfTests, BoundaryFailsWhenAValueIsNotStoredOrTheOutputIsNotANumber)
{
    s.startQA(QATestType::boundary);
    runToEnd(100, [&](int64_t k) {
        // After "Resonance = 1.0" was applied (tick 17) something else took the value over.
        if (k == 18) s.riroDurevParams.modify([](auto& p) { p[4] = 0.2f; });
        // The output after "LFO Rate = 0.0" is not a number.
        if (k == 35) s.leftPeak = std::numeric_limits<float>::infinity();
        if (k == 36) s.leftPeak = 0.0f;
    });
    const auto& r = s.qaResults.get();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_FALSE(r[3].passed);
    EXPECT_EQ(r[3].test, "Resonance=1.0");
    EXPECT_EQ(r[3].message, "Value not stored at maximum (expected 1.0000, holds 0.2105)");
    EXPECT_FALSE(r[6].passed);
    EXPECT_EQ(r[6].message, "Output not finite at minimum");
    for (int i : {0, 1, 2, 4, 5, 7}) EXPECT_TRUE(r[static_cast<std::size_t>(i)].passed) << r[static_cast<std::size_t>(i)].test;
    EXPECT_EQ(logLines(Severity::fail), (std::vector<std::string>{"Resonance=1.0: FAIL", "LFO Rate=0.0: FAIL"}));
    EXPECT_EQ(logLines().back(), "Boundary test complete — 6/8 passed");
}

TEST_F(SelfTests, SoakPlaysSwitchesAndReportsSilence)
{
    s.qaSoakDuration = 6;
    s.startQA(QATestType::soak);
    EXPECT_EQ(runToEnd(200), 61);
    EXPECT_EQ(s.qaSoakNoteCount, 12);
    EXPECT_EQ(s.qaSoakSwitchCount, 1) << "at 3 s only; none at the start";
    EXPECT_EQ(s.qaMessage.get(), "Soak test complete (6s)");
    EXPECT_EQ(logLines(Severity::warning),
              (std::vector<std::string>{"Silence detected at 0s", "Silence detected at 5s"}));
    ASSERT_EQ(s.qaResults.get().size(), 2u);
    EXPECT_EQ(s.qaResults.get()[1].test, "Silence check @ 5s");
    EXPECT_EQ(s.qaResults.get()[1].message, "RMS < -80dB");
    const auto log = logLines();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], "Started Soak test");
    EXPECT_EQ(log[2].rfind("Switched to ", 0), 0u) << log[2];
    EXPECT_EQ(log[4], "Soak complete — 12 notes, 1 switches");
}

TEST_F(SelfTests, StartingAndStoppingAreLogged)
{
    s.stopQA();
    EXPECT_TRUE(s.qaLog.get().empty()) << "nothing ran, nothing logged";
    s.startQA(QATestType::smoke);
    s.startQA(QATestType::boundary);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Started Smoke test", "Test stopped", "Started Boundary test"}));
    s.tickQA();
    s.stopQA();
    EXPECT_EQ(logLines().back(), "Test stopped");
    EXPECT_FALSE(s.qaRunning.get());
    EXPECT_EQ(s.qaMessage.get(), "");
    EXPECT_EQ(s.qaCurrentTest, std::nullopt);
    EXPECT_EQ(s.qaStepIndex, 0);
    EXPECT_FALSE(s.qaTimer);
    s.tickQA(); // a stray tick after the stop changes nothing
    EXPECT_EQ(logLines().back(), "Test stopped");
}

TEST_F(SelfTests, TheAutomationLogKeepsItsSeverities)
{
    for (Severity sev : logseverity::allCases) s.appendLog("Hub", logseverity::rawValue(sev), sev);
    ASSERT_EQ(s.qaLog.get().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& e = s.qaLog.get()[i];
        EXPECT_EQ(e.severity, logseverity::allCases[i]);
        EXPECT_EQ(e.message, logseverity::rawValue(e.severity));
        EXPECT_EQ(e.source, "Hub");
        EXPECT_TRUE(e.timestamp.isValid());
        EXPECT_EQ(logseverity::fromRaw(e.message), e.severity);
    }
    EXPECT_NE(s.qaLog.get()[0].id, s.qaLog.get()[1].id);
    EXPECT_EQ(logseverity::fromRaw("Info"), std::nullopt);
    EXPECT_EQ(qatesttype::fromRaw("Soak"), QATestType::soak);
    EXPECT_EQ(qatesttype::fromRaw("soak"), std::nullopt);
}

} // namespace
} // namespace zv::test
