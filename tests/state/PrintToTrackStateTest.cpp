// Print to track from the engine state: arming the callback state's capture, the real render
// callback filling it, the poll stopping a full capture, the file written and opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include "bridge/AudioCallbackState.h"
#include "bridge/HostAudioCallback.h"
#include "LifecycleFixture.h"
#include "state/EngineState.h"
#include "support/TempHome.h"
#include "support/EventLoop.h"

using namespace zv;

using zv::test::waitFor;

namespace {

void render(int buffers)
{
    std::vector<float> out(2 * 256);
    for (int i = 0; i < buffers; ++i) hostAudioCallback(nullptr, out.data(), 256, 0);
}

} // namespace

TEST(PrintToTrackState, WithoutACallbackStateNothingStarts)
{
    test::TempHome home;
    EngineState s;
    s.startPrintToTrack();
    EXPECT_FALSE(s.isPrintingToTrack);
    EXPECT_FALSE(s.printToTrackStartTime);
    s.isPrintingToTrack = true;
    s.stopPrintToTrack();
    EXPECT_TRUE(s.isPrintingToTrack) << "a stop without a callback state changes nothing";
}

TEST(PrintToTrackState, ACapturedPrintIsWrittenAndOpened)
{
    test::TempHome home;
    EngineState s;
    ASSERT_TRUE(s.engine->startHeadless());
    s.startPrintToTrack();
    ASSERT_TRUE(s.isPrintingToTrack);
    render(10);
    EXPECT_EQ(s.engine->callbackState->printCaptureWritePos.load(), 5120);
    s.stopPrintToTrack();
    EXPECT_FALSE(s.isPrintingToTrack) << "the flag drops before the file exists";
    ASSERT_TRUE(waitFor([&] { return s.loadedFileName.get().has_value() && !s.isLoadingFile.get(); }));
    EXPECT_EQ(s.loadedFileName.get()->rfind("Print_Instrument_", 0), 0u) << *s.loadedFileName.get();
    EXPECT_EQ(s.loadedChannels.get(), 2u);
    EXPECT_EQ(s.engine->getLoadedAudioBuffer()->frames, 2560);

    // Nothing rendered since the next start: nothing written.
    s.startPrintToTrack();
    s.stopPrintToTrack();
    EXPECT_FALSE(s.isPrintingToTrack);
    s.engine->stop();
}

TEST(PrintToTrackState, AFullCaptureStopsItselfAtThePoll)
{
    test::TempHome home;
    EngineState s;
    test::useHeadlessHost(s, home);
    ASSERT_TRUE(s.engine->startHeadless());
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    s.startPrintToTrack();
    AudioCallbackState& cs = *s.engine->callbackState;
    cs.printCaptureWritePos = AudioCallbackState::kPrintCaptureFloats - 100;
    render(1);
    EXPECT_FALSE(cs.printCaptureActive.load());
    s.pollEngine();
    EXPECT_FALSE(s.isPrintingToTrack);
    EXPECT_FLOAT_EQ(s.printToTrackProgress.get(), 1.0f);
    ASSERT_TRUE(waitFor([&] { return s.loadedFileName.get().has_value() && !s.isLoadingFile.get(); }, 30000));
    EXPECT_EQ(s.loadedFileName.get()->rfind("Print_RiroDurev_", 0), 0u);
    EXPECT_NEAR(s.loadedDuration.get(), 60.0, 1e-9);
    s.engine->stop();
}
