// Print to track, the file side: a full capture and a one-second one are written with the
// canonical float layout, prints of the same second keep their own files, nothing captured
// writes nothing. (The callback's capture and its self-stop are the render callback's tests.)
#include "bridge/files/PrintToTrack.h"
#include "platform/Paths.h"
#include "support/TempHome.h"
#include "support/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using namespace zv;

using zv::test::readAll;
using zv::test::u32;

namespace {

std::optional<std::string> stopAndWait(const std::vector<float>& captured, const std::string& instrument) {
    std::optional<std::string> path;
    bool done = false;
    if (!PrintToTrack::stop(captured.data(), int64_t(captured.size()), instrument,
                            [&](std::optional<std::string> p) { path = p; done = true; })) {
        return std::nullopt;
    }
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(done);
    return path;
}

TEST(BouncePrintToTrack, AFullSixtySecondCaptureIsWrittenWhole) {
    test::TempHome home;
    std::vector<float> captured(5'760'000);
    for (size_t i = 0; i < captured.size(); ++i) captured[i] = float(i % 512) / 512.0f;
    const auto path = stopAndWait(captured, "RiroDurev");
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).path().toStdString(), PrintToTrack::printsFolder());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).fileName().left(16), "Print_RiroDurev_");
    const std::string b = readAll(*path);
    ASSERT_EQ(b.size(), 44u + 23'040'000);
    EXPECT_EQ(u32(b, 4), 23'040'036u);
    EXPECT_EQ(u32(b, 40), 23'040'000u);
    EXPECT_EQ(std::memcmp(b.data() + 44, captured.data(), 23'040'000), 0);
}

TEST(BouncePrintToTrack, OneSecondPrintsOfTheSameSecondGetTheirOwnFiles) {
    test::TempHome home;
    std::vector<std::string> paths;
    for (int take = 0; take < 2; ++take) {
        const std::vector<float> captured(96'000, 0.25f * float(take + 1));
        const auto path = stopAndWait(captured, "Sculptor");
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
    EXPECT_FALSE(PrintToTrack::stop(nullptr, 0, "Instrument", [](std::optional<std::string>) { FAIL(); }));
    const float one = 1.0f;
    EXPECT_FALSE(PrintToTrack::stop(&one, 0, "Instrument", [](std::optional<std::string>) { FAIL(); }));
    EXPECT_FALSE(QDir(QString::fromStdString(PrintToTrack::printsFolder())).exists());

    std::tm t{};
    t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 1, t.tm_hour = 14, t.tm_min = 25, t.tm_sec = 7;
    EXPECT_EQ(PrintToTrack::fileName("RiroDurev", t), "Print_RiroDurev_2026-03-01_142507.wav");
}

} // namespace
