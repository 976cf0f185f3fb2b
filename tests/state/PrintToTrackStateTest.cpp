// Print to track from the engine state: arming the callback state's capture, the real render
// callback filling it, the poll stopping a full capture, the file written and placed on a new
// track where the capture began.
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

TEST(PrintToTrackState, ACapturedPrintLandsOnANewTrackWhereItBegan)
{
    test::TempHome home;
    EngineState s;
    ASSERT_TRUE(s.engine->startHeadless());
    s.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    s.seek(30000);
    render(1);
    s.startPrintToTrack();
    ASSERT_TRUE(s.isPrintingToTrack);
    render(10);
    EXPECT_EQ(s.engine->callbackState->printCaptureWritePos.load(), 5120);
    s.stopPrintToTrack();
    EXPECT_FALSE(s.isPrintingToTrack) << "the flag drops before the file exists";
    ASSERT_TRUE(waitFor([&] { return s.arrangement.get().size() == 2; }));
    const ArrangementTrack& print = s.arrangement.get()[1];
    EXPECT_EQ(print.name, "Print Instrument");
    EXPECT_FALSE(print.instrument) << "an audio track";
    ASSERT_EQ(print.clips.size(), 1u);
    EXPECT_EQ(print.clips[0].startSample, 30000u);
    EXPECT_EQ(print.clips[0].lengthSamples(), 2560u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(print.clips[0].file)).fileName().toStdString().rfind("Print_Instrument_", 0),
              0u);
    EXPECT_EQ(s.undoHistory(1), std::vector<std::string>{"Print to Track"}) << "one step";
    EXPECT_FALSE(s.loadedFileName.get()) << "the waveform editor keeps its own file";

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
    ASSERT_TRUE(waitFor([&] { return !s.arrangement.get().empty(); }, 30000));
    ASSERT_EQ(s.arrangement.get().back().clips.size(), 1u);
    const ArrangementClip& clip = s.arrangement.get().back().clips[0];
    EXPECT_EQ(QFileInfo(QString::fromStdString(clip.file)).fileName().toStdString().rfind("Print_RiroDurev_", 0), 0u);
    EXPECT_EQ(clip.lengthSamples(), uint64_t(AudioCallbackState::kPrintCaptureFloats / 2)) << "60 s";
    s.engine->stop();
}
