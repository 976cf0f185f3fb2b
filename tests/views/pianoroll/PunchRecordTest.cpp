// The punch-recording panel: its poll on a transport clock of the test's own (recording starts
// on entering the range and stops at punch-out, but only when the punch started it), pre-roll
// per bars, the punch-out that cannot lie at or before punch-in, the time texts at the loaded
// file's rate, and the panel's controls and drawing.
#include <gtest/gtest.h>

#include <QTest>

#include "state/ClipEditOps.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "views/pianoroll/PunchRecordView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

using namespace zv;
using zv::test::drainEvents;
using Control = PunchRecordView::Control;

namespace {

// A transport the test moves: the playhead is the state's, recording and playback are flags,
// and every call is noted.
struct Clock {
    explicit Clock(EngineState& state) : s(state) {}
    EngineState& s;
    bool playing = true, recording = false;
    std::vector<std::string> calls;
    PunchRecorder::Transport transport()
    {
        PunchRecorder::Transport t;
        t.position = [this] { return s.positionSamples.get(); };
        t.isPlaying = [this] { return playing; };
        t.isRecording = [this] { return recording; };
        t.setRecording = [this](bool on) {
            recording = on;
            calls.push_back(on ? "record" : "stop");
        };
        t.seek = [this](uint64_t at) {
            calls.push_back("seek " + std::to_string(at));
            s.positionSamples = at;
        };
        t.play = [this] {
            playing = true;
            calls.push_back("play");
        };
        return t;
    }
};

class PunchTest : public test::ThemeTest {
protected:
    void at(uint64_t position)
    {
        state.positionSamples = position;
        rec.tick();
    }
    test::LineCapture lines;
    EngineState state;
    Clock clock{state};
    PunchRecorder rec{state, clock.transport()};
};

} // namespace

TEST_F(PunchTest, RecordingStartsOnEnteringTheRangeAndStopsAtPunchOut)
{
    setPunchPoints(state, 96000, 192000);
    rec.arm();
    ASSERT_TRUE(state.punchEnabled());
    ASSERT_TRUE(rec.autoRecordEnabled);
    struct Step {
        uint64_t position;
        bool recording;
    };
    for (const Step& s : {Step{0, false}, Step{95999, false}, Step{96000, true}, Step{150000, true}, Step{191999, true},
                          Step{192000, false}, Step{200000, false}}) {
        at(s.position);
        EXPECT_EQ(clock.recording, s.recording) << "at " << s.position;
    }
    EXPECT_EQ(clock.calls, (std::vector<std::string>{"record", "stop"}));
    EXPECT_FALSE(rec.autoRecordEnabled) << "a punch records once";
    at(100000);
    EXPECT_FALSE(clock.recording);
}

TEST_F(PunchTest, OnlyARecordingThePunchStartedStopsAtPunchOut)
{
    struct Case {
        const char* name;
        bool arm;
        uint64_t startedAt; // where the user starts recording by hand (0: never)
        bool stoppedAtOut;
    };
    const Case cases[] = {
        {"by hand, never armed", false, 50000, false},
        {"by hand before the range, armed", true, 50000, false},
        {"by the punch", true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.calls.clear();
        clock.recording = false;
        setPunchPoints(state, 96000, 192000);
        state.setPunchEnabled(false);
        rec.autoRecordEnabled = false;
        if (c.arm) rec.arm();
        else state.setPunchEnabled(true);
        for (uint64_t p : {uint64_t(40000), uint64_t(50000), uint64_t(120000), uint64_t(192000), uint64_t(250000)}) {
            if (c.startedAt && p == c.startedAt) clock.recording = true;
            at(p);
        }
        EXPECT_EQ(!clock.recording, c.stoppedAtOut);
        EXPECT_EQ(std::count(clock.calls.begin(), clock.calls.end(), "stop"), c.stoppedAtOut ? 1 : 0);
    }
}

TEST_F(PunchTest, NoAutoStartWithoutPunchInOrBeforePlaybackReachesIt)
{
    setPunchPoints(state, 0, 192000);
    state.setPunchEnabled(true);
    rec.autoRecordEnabled = true;
    at(100000);
    EXPECT_FALSE(clock.recording) << "punch-in 0 counts as unset";
    EXPECT_FALSE(rec.canPlayPreRoll());
    rec.playWithPreRoll();
    EXPECT_TRUE(clock.calls.empty());
    // Playback stopped inside the range: the poll never stops the recording.
    setPunchPoints(state, 96000, 192000);
    at(100000);
    ASSERT_TRUE(clock.recording);
    clock.playing = false;
    at(150000);
    EXPECT_TRUE(clock.recording);
}

TEST_F(PunchTest, PreRollPerBars)
{
    struct Case {
        int64_t bars;
        double bpm;
        uint32_t fileRate;
        uint64_t punchIn, preRoll, start;
    };
    const Case cases[] = {
        {2, 120, 48000, 96000, 192000, 0},  {2, 120, 48000, 480000, 192000, 288000},
        {1, 100, 44100, 480000, 105840, 374160}, {4, 120, 0, 480000, 384000, 96000},
        {1, 120, 48000, 480000, 96000, 384000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bars << " bars at " << c.bpm << " bpm, " << c.fileRate << " Hz");
        clock.calls.clear();
        clock.playing = false;
        state.loadedSampleRate = c.fileRate;
        rec.preRollBars = c.bars;
        rec.bpm = c.bpm;
        setPunchPoints(state, c.punchIn, c.punchIn + 96000);
        EXPECT_EQ(rec.preRollSamples(), c.preRoll);
        rec.autoRecordEnabled = false;
        rec.playWithPreRoll();
        EXPECT_TRUE(rec.autoRecordEnabled);
        EXPECT_EQ(clock.calls, (std::vector<std::string>{"seek " + std::to_string(c.start), "play"}));
    }
    // Already playing: only the seek.
    clock.calls.clear();
    rec.playWithPreRoll();
    EXPECT_EQ(clock.calls.size(), 1u);
}

TEST_F(PunchTest, APunchOutAtOrBeforePunchInIsIgnored)
{
    setPunchPoints(state, 96000, 0);
    for (uint64_t p : {uint64_t(50000), uint64_t(96000)}) {
        state.positionSamples = p;
        rec.setOut();
        EXPECT_EQ(rec.punchOut(), 0u) << "playhead at " << p;
    }
    state.positionSamples = 96001;
    rec.setOut();
    EXPECT_EQ(rec.punchOut(), 96001u);
    // A range that is not one (set before the other point moved) cannot be armed or played.
    state.positionSamples = 200000;
    rec.setIn();
    EXPECT_EQ(rec.punchIn(), 200000u);
    EXPECT_EQ(rec.punchDuration(), 0u);
    EXPECT_DOUBLE_EQ(rec.punchProgress(), 0);
    EXPECT_FALSE(rec.canPlayPreRoll());
    rec.arm();
    EXPECT_FALSE(state.punchEnabled()) << "the validation switches the punch off again";
    EXPECT_TRUE(rec.autoRecordEnabled);
    rec.clearPunchPoints();
    EXPECT_EQ(rec.punchIn(), 0u);
    EXPECT_EQ(rec.punchOut(), 0u);
    EXPECT_FALSE(rec.autoRecordEnabled);
}

TEST_F(PunchTest, TimeTextsAtTheFilesRate)
{
    struct Case {
        uint64_t samples;
        double rate;
        const char *compact, *display;
    };
    const Case cases[] = {
        {0, 48000, "--:--", "--:--.---"},          {2880000, 48000, "1:00", "1:00.000"},
        {48024, 48000, "0:01", "0:01.000"},         {2712150, 44100, "1:01", "1:01.500"},
        {2712150, 48000, "0:56", "0:56.503"},       {172800000, 48000, "60:00", "60:00.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PunchRecorder::formatTimeCompact(c.samples, c.rate), c.compact) << c.samples << " at " << c.rate;
        EXPECT_EQ(PunchRecorder::timeDisplay(c.samples, c.rate), c.display) << c.samples << " at " << c.rate;
    }
    struct Bars {
        uint64_t position;
        const char* text;
    };
    for (const Bars& b : {Bars{0, "1:1"}, Bars{72000, "1:4"}, Bars{95999, "1:4"}, Bars{96000, "2:1"}}) {
        rec.currentPosition = b.position;
        EXPECT_EQ(rec.positionBarsBeats(), b.text) << b.position;
    }
    rec.bpm = 0;
    EXPECT_EQ(rec.positionBarsBeats(), "-:--");
    rec.bpm = 120;
    setPunchPoints(state, 96000, 192000);
    EXPECT_EQ(rec.punchLengthText(), "2.00s / 4.0 beats");
    for (auto [pos, progress] : {std::pair{uint64_t(50000), 0.0}, {144000, 0.5}, {192000, 1.0}, {192001, 1.0}}) {
        rec.currentPosition = pos;
        EXPECT_DOUBLE_EQ(rec.punchProgress(), progress) << pos;
    }
    // The bpm buttons stop at 20 and 300.
    rec.bpm = 300;
    rec.bpmUp();
    EXPECT_DOUBLE_EQ(rec.bpm, 300);
    rec.bpm = 20;
    rec.bpmDown();
    EXPECT_DOUBLE_EQ(rec.bpm, 20);
}

TEST_F(PunchTest, ThePanelsControlsAndDrawing)
{
    PunchRecordView view(state, clock.transport());
    view.resize(700, 220);
    view.show();
    drainEvents();
    EXPECT_TRUE(view.isPolling());
    EXPECT_FALSE(view.isEnabled(Control::arm));
    EXPECT_FALSE(view.isEnabled(Control::preRoll));
    EXPECT_DOUBLE_EQ(view.waveformRect().height(), 24) << "the hint strip while no range is set";

    struct Case {
        const char* name;
        std::function<void()> before;
        Control control;
        std::function<bool()> effect;
    };
    const Case cases[] = {
        {"set in", [&] { state.positionSamples = 96000; }, Control::setIn, [&] { return view.recorder().punchIn() == 96000; }},
        {"set out", [&] { state.positionSamples = 192000; }, Control::setOut, [&] { return view.recorder().punchOut() == 192000; }},
        {"arm", [] {}, Control::arm, [&] { return state.punchEnabled() && view.recorder().autoRecordEnabled; }},
        {"disarm", [] {}, Control::arm, [&] { return !state.punchEnabled() && !view.recorder().autoRecordEnabled; }},
        {"1 bar", [] {}, Control::bars1, [&] { return view.recorder().preRollBars == 1; }},
        {"4 bars", [] {}, Control::bars4, [&] { return view.recorder().preRollBars == 4; }},
        {"bpm up", [] {}, Control::bpmUp, [&] { return view.recorder().bpm == 121; }},
        {"bpm down", [] {}, Control::bpmDown, [&] { return view.recorder().bpm == 120; }},
        {"pre-roll", [&] { clock.playing = false; }, Control::preRoll,
         [&] { return clock.calls == std::vector<std::string>{"seek 0", "play"}; }},
        {"clear", [] {}, Control::clear, [&] { return view.recorder().punchIn() == 0 && view.recorder().punchOut() == 0; }},
    };
    for (const Case& c : cases) {
        c.before();
        drainEvents();
        QTest::mouseClick(&view, Qt::LeftButton, {}, view.rectOf(c.control).center().toPoint());
        drainEvents();
        EXPECT_TRUE(c.effect()) << c.name;
    }
    // The poll follows the playhead while the panel is shown and stops when it goes.
    state.positionSamples = 72000;
    ASSERT_TRUE(test::waitFor([&] { return view.recorder().currentPosition == 72000; }, 10000));
    view.hide();
    EXPECT_FALSE(view.isPolling());
    view.show();

    // Drawn: the header on the elevated colour, the armed badge's red, the readouts' LCD.
    setPunchPoints(state, 96000, 192000);
    state.setPunchEnabled(true);
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage img = test::renderWidget(view, dpr);
            EXPECT_TRUE(test::near(test::at(img, 300, 3), ZelvarColors::bgElevated(), 4));
            EXPECT_TRUE(test::near(test::at(img, 5, 75), ZelvarColors::bgInset(), 6)) << "waveform strip";
            const QColor arm = test::at(img, view.rectOf(Control::arm).left() + 3, view.rectOf(Control::arm).center().y());
            EXPECT_TRUE(test::near(arm, ZelvarColors::recordRed(), 12)) << "the armed button fills red";
        }
    }
}
