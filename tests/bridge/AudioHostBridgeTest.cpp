// The audio host bridge against the real host library (and a build of it without _zv_wf_swap).
#include "bridge/audio/DylibResolver.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "platform/Log.h"
#include "support/TempHome.h"
#include "support/LineCapture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::atomic<long> gCalls{0};
void silentCallback(void*, float* out, uint32_t frames, void*) {
    for (uint32_t i = 0; i < frames * 2; ++i) out[i] = 0.0f;
    gCalls.fetch_add(1, std::memory_order_relaxed);
}
uint64_t callbackAddress() { return reinterpret_cast<uint64_t>(&silentCallback); }

bool waitForCalls(long atLeast) {
    for (int i = 0; i < 400 && gCalls.load() < atLeast; ++i) std::this_thread::sleep_for(5ms);
    return gCalls.load() >= atLeast;
}

#define REQUIRE_JACK()                                                                        \
    if (!std::getenv("JACK_DEFAULT_SERVER")) GTEST_SKIP() << "no private JACK server (run scripts/test)";

} // namespace

TEST(AudioHostBridge, MissingOrBrokenLibraryLeavesEverySlotEmpty) {
    zv::test::TempHome home;
    // A file that is not a shared library, in a development folder.
    const QString dev = home.path() + "/DAW/nonet/bin";
    QDir().mkpath(dev);
    QFile broken(dev + "/" + zv::DylibResolver::fileName("zv_audio_broken"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not an ELF file");
    broken.close();

    struct Case {
        const char* library;
        const char* lineStart;
    } cases[] = {
        {"zv_audio_missing", "[ForthAudioEngine] zv_audio_missing.dylib NOT FOUND"},
        {"zv_audio_broken", "ForthAudioEngine: dlopen failed: "},
    };
    for (const Case& c : cases) {
        zv::test::LineCapture lines;
        zv::ForthAudioEngine engine(c.library, true);
        EXPECT_FALSE(engine.isBound()) << c.library;
        EXPECT_FALSE(engine.initAudio()) << c.library;
        engine.setHostCallback(callbackAddress());
        EXPECT_FALSE(engine.start()) << c.library;
        engine.stop();
        ASSERT_FALSE(lines.lines().empty());
        EXPECT_EQ(lines.lines().back().rfind(c.lineStart, 0), 0u) << lines.lines().back();
    }
}

TEST(AudioHostBridge, BindsTheEightExports) {
    zv::test::LineCapture lines;
    zv::ForthAudioEngine engine;
    ASSERT_TRUE(engine.isBound());
    EXPECT_TRUE(lines.lines().empty()) << "the build's own library needs no fallback line";
    EXPECT_TRUE(engine.fnInit && engine.fnLoad && engine.fnSetParam && engine.fnParamsPtr && engine.fnStart &&
                engine.fnStop && engine.fnSwap && engine.fnSetCallback);
    EXPECT_EQ(engine.mirrorParams, nullptr);

    zv::ForthAudioEngine mono(false);
    ASSERT_TRUE(mono.isBound());
    EXPECT_EQ(mono.fnSetCallback, nullptr) << "the one-channel host has no callback export";
}

TEST(AudioHostBridge, InitTwiceThenStartWithoutSwapExport) {
    REQUIRE_JACK();
    zv::test::LineCapture lines;
    zv::ForthAudioEngine engine("zv_audio_test_noswap", true);
    ASSERT_TRUE(engine.isBound());
    ASSERT_EQ(lines.lines().size(), 1u);
    EXPECT_EQ(lines.lines()[0], "ForthAudioEngine: symbol not found: _zv_wf_swap");
    EXPECT_EQ(engine.fnSwap, nullptr);

    EXPECT_TRUE(engine.initAudio());
    EXPECT_FALSE(engine.initAudio()) << "a second initAudio changes nothing";
    ASSERT_NE(engine.paramsBase, nullptr);
    EXPECT_EQ(engine.paramsBase[0], 440.0f);
    engine.setHostCallback(callbackAddress());
    gCalls = 0;
    EXPECT_TRUE(engine.start());
    EXPECT_TRUE(waitForCalls(10));
    engine.stop();
}

TEST(AudioHostBridge, StartInitialisesFirstAndReleaseStopsOnlyWhatItInitialised) {
    REQUIRE_JACK();
    gCalls = 0;
    auto first = std::make_unique<zv::ForthAudioEngine>();
    first->setHostCallback(callbackAddress());
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(first->start()) << "start runs the library's init first";
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "audio: initialized (48kHz f32 2 ch)\naudio: started\n");
    EXPECT_TRUE(first->initialized);
    ASSERT_TRUE(waitForCalls(10));

    // A bridge that never initialised does not stop the shared library's output on release.
    { zv::ForthAudioEngine bystander; }
    const long before = gCalls.load();
    EXPECT_TRUE(waitForCalls(before + 10)) << "output kept running";

    ::testing::internal::CaptureStdout();
    first.reset();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "audio: stopped\n") << "release stops an initialised bridge";
}

TEST(AudioHostBridge, InitReportsAMissingDevice) {
    REQUIRE_JACK();
    zv::ForthAudioEngine engine;
    engine.configure(256, "no such device");
    EXPECT_FALSE(engine.initAudio()) << "the library's failure reaches the caller";
    engine.setHostCallback(callbackAddress());
    EXPECT_FALSE(engine.start());
    zv::ForthAudioEngine again;
    again.configure(256, QString());
    EXPECT_TRUE(again.initAudio()) << "a new bridge re-opens the output with its own configuration";
}
