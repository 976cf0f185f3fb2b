// End to end on a private jackd: a loaded file, and a clip on a timeline track, play through the
// audio host, and the console's track fader and mute button change the level a JACK client
// captures from the engine; a tone
// another client plays into the engine's input ports is heard at its output only while the
// input strip's switch is on.
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "bridge/AudioGraphState.h"
#include "bridge/files/PrintToTrack.h"
#include "native/RecordJackClient.h"
#include "state/PolySynthOnJack.h"
#include "views/controls/MuteSoloButton.h"
#include "views/controls/VerticalFaderView.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/InputMonitorStripView.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MixerView.h"
#include "views/mixer/MonitorButton.h"

namespace zv::test {
namespace {

class MixerJack : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.running()) << "could not start a private jackd";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        ASSERT_TRUE(s.startWithForthAudio()) << "audio host did not start";
    }
    void TearDown() override { s.stopDawEngine(); }

    // Eight seconds of a 440 Hz tone at 0.25; empty when it could not be written.
    std::string writeTone()
    {
        std::vector<float> tone(48000 * 8 * 2);
        for (std::size_t n = 0; n < tone.size() / 2; ++n)
            tone[2 * n] = tone[2 * n + 1] = 0.25f * float(std::sin(2 * std::numbers::pi * 440.0 * double(n) / 48000.0));
        const std::string path = (home.path() + "/tone.wav").toStdString();
        return PrintToTrack::writeCaptureToWAV(path, tone.data(), int64_t(tone.size()), 48000, 2) ? path : std::string();
    }

    // The RMS of the last `frames` captured after `settle` more frames arrived.
    double levelAfter(std::size_t settle, std::size_t frames)
    {
        const std::size_t from = rec->frames() + settle;
        EXPECT_TRUE(waitFor([&] {
            s.pollEngine();
            return rec->frames() >= from + frames;
        }, 10000));
        double e = 0;
        for (std::size_t i = from; i < from + frames; ++i) e += double(rec->left()[i]) * rec->left()[i];
        return std::sqrt(e / double(frames));
    }

    PrivateJackd server{48000, 256};
    JackServerEnv env{server.name()};
    TempHome home;
    EngineState s{48000, 256};
    std::unique_ptr<JackRecorder> rec;
};

TEST_F(MixerJack, ATracksFaderAndMuteChangeWhatTheEnginePlays)
{
    const std::string path = writeTone();
    ASSERT_FALSE(path.empty());
    bool loaded = false, ok = false;
    s.loadAudioFile(path, [&](bool r) {
        ok = r;
        loaded = true;
    });
    ASSERT_TRUE(waitFor([&] { return loaded; }, 10000));
    ASSERT_TRUE(ok);
    s.setMasterGain(1.0f);
    s.play();

    MixerView view(s);
    view.resize(900, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    constexpr uint32_t kFile = AudioGraphState::kLoadedFileNode;
    ASSERT_TRUE(waitFor([&] {
        s.pollEngine();
        return view.trackStrip(kFile) != nullptr;
    }, 5000)) << "the loaded file has a track strip";
    LiveChannelStripView* strip = view.trackStrip(kFile);

    rec = std::make_unique<JackRecorder>(server.name(), 48000 * 12);
    ASSERT_TRUE(rec->ok());
    ASSERT_TRUE(rec->connectFrom("Zelvar"));
    const double full = levelAfter(4800, 9600);
    ASSERT_GT(full, 0.05) << "the file is heard";

    // The fader at half height: half the gain, 6 dB down.
    VerticalFaderView* fader = strip->fader();
    const QPoint half(fader->width() / 2, fader->height() / 2);
    QTest::mousePress(fader, Qt::LeftButton, {}, half);
    QTest::mouseRelease(fader, Qt::LeftButton, {}, half);
    const double halfLevel = levelAfter(4800, 9600);
    EXPECT_NEAR(20 * std::log10(halfLevel / full), -6.0, 1.5);

    // Mute silences the track; a second click brings it back at the fader's level.
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_LT(levelAfter(4800, 9600), full / 100);
    s.pollEngine();
    drainEvents();
    EXPECT_TRUE(strip->muteButton()->isActive());
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_NEAR(20 * std::log10(levelAfter(4800, 9600) / full), -6.0, 1.5);
}

TEST_F(MixerJack, AClipOnATimelineTrackIsHeardThroughItsOwnStrip)
{
    // The tone on the second of two tracks.
    const std::string path = writeTone();
    ASSERT_FALSE(path.empty());
    s.addArrangementTrack("Keys", std::nullopt, 0);
    s.addArrangementTrack("Take", std::nullopt, 0);
    ASSERT_TRUE(s.addArrangementClip(1, path, 0, 48000 * 8));
    s.setMasterGain(1.0f);
    s.play();

    MixerView view(s);
    view.resize(900, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] {
        s.pollEngine();
        return view.trackStrip(1) != nullptr;
    }, 5000));
    LiveChannelStripView* strip = view.trackStrip(1);
    rec = std::make_unique<JackRecorder>(server.name(), 48000 * 12);
    ASSERT_TRUE(rec->ok());
    ASSERT_TRUE(rec->connectFrom("Zelvar"));
    const double full = levelAfter(4800, 9600);
    EXPECT_NEAR(full, 0.25 * 0.8 / std::sqrt(2.0), 0.02) << "the clip at its track's volume";

    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_LT(levelAfter(4800, 9600), full / 100);
    EXPECT_TRUE(s.arrangement.get()[1].muted) << "the timeline's track shows it";
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_NEAR(20 * std::log10(levelAfter(4800, 9600) / full), 0.0, 0.5);
}

} // namespace
} // namespace zv::test

namespace zv::test {
namespace {

TEST_F(MixerJack, TheInputSwitchPlaysWhatReachesTheEnginesInputPorts)
{
    ASSERT_TRUE(s.audioInputOpen.get()) << "the host opened the server's input";
    s.setMasterGain(1.0f);
    MixerView view(s);
    view.resize(900, 520);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    MonitorButton* button = view.inputStrip()->monitorButton();

    // A 997 Hz tone at 0.4 into both of the engine's input ports.
    SineClient sine(997.0, 0.4f);
    ASSERT_TRUE(sine.ok());
    ASSERT_EQ(sine.connectTo("Zelvar"), 2);
    rec = std::make_unique<JackRecorder>(server.name(), 48000 * 12);
    ASSERT_TRUE(rec->ok());
    ASSERT_TRUE(rec->connectFrom("Zelvar"));

    EXPECT_LT(levelAfter(4800, 9600), 1e-4) << "not monitored: absent from the output";
    EXPECT_TRUE(waitFor([&] {
        s.pollEngine();
        return std::fabs(view.inputStrip()->meter()->level() - 0.4f) < 0.02f;
    }, 5000)) << "the input meter shows the tone's peak while it is not monitored";
    ASSERT_TRUE(button->isEnabled());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(s.inputMonitoring.get());
    EXPECT_NEAR(levelAfter(4800, 9600), 0.4 / std::sqrt(2.0), 0.02) << "monitored: heard at unity";

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(s.inputMonitoring.get());
    EXPECT_LT(levelAfter(4800, 9600), 1e-4) << "switched off: absent again";
}

} // namespace
} // namespace zv::test
