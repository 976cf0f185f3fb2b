// Print to track: the capture fills from a real render-like thread without allocating, stops
// itself when full, and the written file has the canonical float layout.
#include "bridge/files/PrintToTrack.h"
#include "platform/Paths.h"
#include "support/AllocationChecker.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

using namespace zv;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}
uint32_t u32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

std::optional<std::string> stopAndWait(PrintCapture& capture, const std::string& instrument) {
    std::optional<std::string> path;
    bool done = false;
    if (!PrintToTrack::stop(capture, instrument, [&](std::optional<std::string> p) { path = p; done = true; })) {
        return std::nullopt;
    }
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(done);
    return path;
}

TEST(BouncePrintToTrack, ALeftRunningPrintStopsItselfAtSixtySeconds) {
    test::TempHome home;
    PrintCapture capture;
    ASSERT_TRUE(PrintToTrack::start(&capture));
    std::vector<float> block(512);
    for (size_t i = 0; i < block.size(); ++i) block[i] = float(i) / 512.0f;
    std::size_t allocations = 0;
    std::thread audio([&] {
        test::AllocationScope scope;
        for (int i = 0; i < 12000; ++i) capture.capture(block.data(), 256);  // 64 s of buffers
        allocations = scope.count();
    });
    audio.join();
    EXPECT_EQ(allocations, 0u) << "the audio thread allocated";
    EXPECT_FALSE(capture.isActive());
    EXPECT_EQ(capture.writePosition(), PrintCapture::kCapacityFloats);
    const auto p = PrintToTrack::progress(capture);
    EXPECT_FLOAT_EQ(p.fraction, 1.0f);
    EXPECT_TRUE(p.filled);

    const auto path = stopAndWait(capture, "RiroDurev");
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).path().toStdString(), PrintToTrack::printsFolder());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).fileName().left(16), "Print_RiroDurev_");
    const std::string b = readAll(*path);
    ASSERT_EQ(b.size(), 44u + 23'040'000);
    EXPECT_EQ(u32(b, 4), 23'040'036u);
    EXPECT_EQ(u32(b, 40), 23'040'000u);
    float last;
    std::memcpy(&last, b.data() + b.size() - 4, 4);
    EXPECT_FLOAT_EQ(last, 511.0f / 512.0f);
}

TEST(BouncePrintToTrack, OneSecondPrintsOfTheSameSecondGetTheirOwnFiles) {
    test::TempHome home;
    PrintCapture capture;
    std::vector<std::string> paths;
    for (int take = 0; take < 2; ++take) {
        ASSERT_TRUE(PrintToTrack::start(&capture));
        std::vector<float> block(2 * 480, 0.25f * float(take + 1));
        for (int i = 0; i < 100; ++i) capture.capture(block.data(), 480);
        EXPECT_FALSE(PrintToTrack::progress(capture).filled);
        const auto path = stopAndWait(capture, "Sculptor");
        ASSERT_TRUE(path);
        paths.push_back(*path);
    }
    ASSERT_NE(paths[0], paths[1]);
    for (int take = 0; take < 2; ++take) {
        const std::string b = readAll(paths[size_t(take)]);
        ASSERT_EQ(b.size(), 44u + 384'000);
        EXPECT_EQ(u32(b, 4), 384'036u);
        EXPECT_EQ(u32(b, 24), 48000u);
        EXPECT_EQ(u32(b, 28), 384'000u);
        float first;
        std::memcpy(&first, b.data() + 44, 4);
        EXPECT_FLOAT_EQ(first, 0.25f * float(take + 1)) << "the second print did not replace the first";
    }
}

TEST(BouncePrintToTrack, NothingCapturedWritesNothing) {
    test::TempHome home;
    EXPECT_FALSE(PrintToTrack::start(nullptr));
    PrintCapture capture;
    ASSERT_TRUE(PrintToTrack::start(&capture));
    EXPECT_FALSE(PrintToTrack::stop(capture, "Instrument", [](std::optional<std::string>) { FAIL(); }));
    EXPECT_FALSE(QDir(QString::fromStdString(PrintToTrack::printsFolder())).exists());
    capture.capture(std::vector<float>(8, 1.0f).data(), 4);
    EXPECT_EQ(capture.writePosition(), 0) << "a disarmed capture ignores the audio";

    std::tm t{};
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 1, t.tm_hour = 14, t.tm_min = 25, t.tm_sec = 7;
    EXPECT_EQ(PrintToTrack::fileName("RiroDurev", t), "Print_RiroDurev_2026-03-01_142507.wav");
}

} // namespace
