// A real take through the recorder bridge on the private JACK server.
#include "RecordJackClient.h"
#include "bridge/files/NativeLibraryPath.h"
#include "bridge/files/RecordingController.h"
#include "support/TempHome.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <thread>

using namespace zv;

namespace {

TEST(RecordBridgeJack, ARealTakeCapturesTheSineAndBecomesAFile) {
    if (!test::jackConfigured()) GTEST_SKIP() << "no private JACK server (run scripts/test)";
    test::TempHome home;
    RecordingController c(48000, [] { return std::make_unique<ForthRecordEngine>(files::findNativeLibrary("zv_record")); });
    ASSERT_TRUE(c.startRecording());
    test::SineClient sine;
    ASSERT_TRUE(sine.ok());
    sine.connectTo("zv_record");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto path = c.stopRecording();
    ASSERT_TRUE(path);
    const QFileInfo info(QString::fromStdString(*path));
    EXPECT_GT(info.size(), 44 + 8 * 12000);
    EXPECT_EQ((info.size() - 44) % 8, 0);
}

} // namespace
