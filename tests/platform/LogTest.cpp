#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Log.h"

TEST(Log, TaggedLinesReachStdoutAndTheConsoleSink) {
    std::vector<std::string> sink;
    zv::log::setConsoleSink([&](const std::string& l) { sink.push_back(l); });
    testing::internal::CaptureStdout();
    zv::log::tagged("Project", "Save failed — encoding error: x");
    zv::log::line("DSPHost: JIT page allocated (64 KiB)");
    const std::string out = testing::internal::GetCapturedStdout();
    zv::log::setConsoleSink({});

    EXPECT_EQ(out, "[Project] Save failed — encoding error: x\nDSPHost: JIT page allocated (64 KiB)\n");
    ASSERT_EQ(sink.size(), 2u);
    EXPECT_EQ(sink[0], "[Project] Save failed — encoding error: x");

    // Console-only lines are dropped without a sink, and never reach stdout.
    testing::internal::CaptureStdout();
    zv::log::toConsole("[Recording] Started");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Log, ErrorLinesGoToStderr) {
    testing::internal::CaptureStderr();
    zv::log::errorLine("[ROUTE] noteOn note=60");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ROUTE] noteOn note=60\n");
}
