// Engine start and stop against the private jackd: the audio host comes up, the render callback
// runs (the heartbeat advances) and stops with the engine; a rebuild brings it back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/AudioCallbackState.h"
#include "bridge/audio/AudioWatchdog.h"
#include "bridge/audio/ForthAudioEngine.h"
#include "LifecycleFixture.h"

using namespace zv;
using zv::test::LineCapture;
using zv::test::waitFor;

namespace {

bool jackAvailable() { return std::getenv("JACK_DEFAULT_SERVER") != nullptr; }

bool heartbeatAdvances(int timeoutMs)
{
    const uint64_t start = readAudioCallbackHeartbeat();
    // 48000/256 callbacks a second: a few dozen within a quarter second.
    return waitFor([&] { return readAudioCallbackHeartbeat() >= start + 10; }, timeoutMs);
}

// An engine state whose engine has started on the server, logging into `lines`.
struct StartedEngine {
    test::TempHome home;
    LineCapture lines;
    EngineState s{48000, 256};
    StartedEngine()
    {
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.startEngine();
    }
};

} // namespace

TEST(LifecycleJack, StartBringsUpTheHostAndStopStopsIt)
{
    if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
    test::TempHome home;
    LineCapture lines;
    EngineState s(48000, 256);
    s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();

    s.startEngine();
    ASSERT_TRUE(s.audioEngineActive) << "see the printed lines";
    ASSERT_TRUE(s.forthDawEngine);
    EXPECT_EQ(lines.count("EngineState: Forth RtAudio active (JACK \"system\", stereo, 48kHz, 67KB)"), 1);
    EXPECT_FALSE(lines.has("unavailable"));
    ASSERT_TRUE(s.engine->callbackState);
    EXPECT_TRUE(heartbeatAdvances(3000));

    // A rebuild stops the host and brings it back on a new engine.
    const auto before = s.engine.get();
    ASSERT_TRUE(s.reconfigure(48000, 512, std::nullopt, std::nullopt));
    EXPECT_NE(s.engine.get(), before);
    EXPECT_TRUE(s.audioEngineActive);
    EXPECT_EQ(lines.count("EngineState: Forth RtAudio active (JACK \"system\", stereo, 48kHz, 67KB)"), 2);
    EXPECT_TRUE(heartbeatAdvances(3000));

    s.stopEngine();
    EXPECT_FALSE(s.audioEngineActive);
    EXPECT_EQ(s.forthDawEngine, nullptr);
    waitFor([] { return false; }, 100);
    const uint64_t stopped = readAudioCallbackHeartbeat();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(readAudioCallbackHeartbeat(), stopped) << "no callback after the stop";

    // The watchdog sees the silence but never restarts an engine stopped on purpose.
    const auto stoppedEngine = s.engine.get();
    waitFor([] { return false; }, 4600);
    EXPECT_FALSE(lines.has("Audio callback stalled"));
    EXPECT_FALSE(lines.has("Audio restart"));
    EXPECT_EQ(s.engine.get(), stoppedEngine);
    EXPECT_FALSE(s.audioEngineActive);
}

// A host that cannot start is a failure, never an "active" line: a named device that is not
// there leaves the engine headless after a rebuild.
TEST(LifecycleJack, MissingDeviceFallsBackHeadless)
{
    if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
    StartedEngine started;
    EngineState& s = started.s;
    LineCapture& lines = started.lines;
    ASSERT_TRUE(s.audioEngineActive);
    lines.clear();
    ASSERT_TRUE(s.reconfigure(48000, 256, std::string("No Such Device"), std::nullopt));
    EXPECT_FALSE(s.audioEngineActive);
    EXPECT_FALSE(lines.has("Forth RtAudio active"));
    EXPECT_TRUE(lines.has("EngineState: DAW Forth engine initAudio failed"));
    ASSERT_TRUE(s.engine->callbackState) << "the engine still runs headless";
    s.stopEngine();
}

// The input opens with the output; an input device that is not there leaves the output running,
// with a line and a warning the settings window shows, and the default input comes back after.
TEST(LifecycleJack, MissingInputKeepsTheOutputAndSaysSo)
{
    if (!jackAvailable()) GTEST_SKIP() << "JACK_DEFAULT_SERVER is not set";
    StartedEngine started;
    EngineState& s = started.s;
    LineCapture& lines = started.lines;
    ASSERT_TRUE(s.audioEngineActive);
    // The input opens with the engine, but a loaded machine may take a moment.
    EXPECT_TRUE(waitFor([&] { return s.audioInputOpen.get(); }, 3000)) << "the server's default input";
    EXPECT_TRUE(lines.has("EngineState: audio input JACK \"system\""));

    lines.clear();
    ASSERT_TRUE(s.reconfigure(48000, 256, std::nullopt, std::string("No Such Input")));
    EXPECT_TRUE(s.audioEngineActive) << "the output runs without the input";
    EXPECT_FALSE(s.audioInputOpen);
    EXPECT_TRUE(heartbeatAdvances(3000));
    EXPECT_TRUE(lines.has("EngineState: no audio input"));
    ASSERT_FALSE(s.audioWarnings.get().empty());
    EXPECT_EQ(s.audioWarnings.get().back(),
              "[audio] Input \"No Such Input\" could not be opened — playing without input");

    // A restart keeps asking for the chosen input; choosing the default again opens it.
    s.attemptAudioRestart();
    EXPECT_FALSE(s.audioInputOpen);
    ASSERT_TRUE(s.reconfigure(48000, 256, std::nullopt, std::nullopt));
    EXPECT_TRUE(waitFor([&] { return s.audioInputOpen.get(); }, 3000));

    // No input ("None" in the settings window): none opens, and that is no warning.
    const std::size_t warnings = s.audioWarnings.get().size();
    lines.clear();
    ASSERT_TRUE(s.reconfigure(48000, 256, std::nullopt, std::string()));
    EXPECT_TRUE(s.audioEngineActive);
    EXPECT_FALSE(s.audioInputOpen);
    EXPECT_TRUE(lines.has("EngineState: no audio input chosen"));
    EXPECT_EQ(s.audioWarnings.get().size(), warnings);
    s.stopEngine();
    EXPECT_FALSE(s.audioInputOpen);
}
