// Every button and toggle of the main row calls its engine-state operation (or flips its main
// window flag), and its look follows the published state, not the click: a take that fails to
// start shows stopped.
#include <functional>

#include "TransportBarFixture.h"
#include "views/controls/MidiLearnable.h"
#include "views/transport/LetterToggle.h"
#include "views/transport/MIDIIndicatorButton.h"
#include "views/transport/MuteButton.h"
#include "views/transport/PunchRangeLabel.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/TogglesRow.h"
#include "views/transport/TransportButton.h"
#include "views/transport/TransportCluster.h"
#include "views/transport/VolumeSliderView.h"

using namespace zv;
using namespace zv::test;
using Flag = TransportBindings::Flag;

namespace {

class Controls : public TransportBarTest {
public:
    TransportCluster& cluster() const { return *bar->cluster(); }
    TogglesRow& toggles() const { return *bar->togglesRow(); }
};

struct ControlCase {
    const char* name;
    std::function<void(Controls&)> before;
    std::function<QWidget*(Controls&)> control;
    std::function<void(Controls&)> check;
};

} // namespace

TEST_F(Controls, TransportClusterCallsTheEngineAndShowsWhatItPublishes) {
    auto& c = cluster();
    // Play: the transport runs once the poll has seen it; the button then shows pause.
    click(c.playButton());
    EXPECT_FALSE(c.playButton()->isActive()) << "nothing is shown before the engine publishes";
    publish();
    EXPECT_TRUE(s.isPlaying);
    EXPECT_TRUE(c.playButton()->isActive());
    EXPECT_EQ(c.playButton()->icon(), "pause");
    // Its click now pauses.
    click(c.playButton());
    publish();
    EXPECT_FALSE(s.isPlaying);
    EXPECT_EQ(c.playButton()->icon(), "play");
    EXPECT_FALSE(c.playButton()->isActive());

    // Stop stops a running transport and is never lit.
    s.engine->play();
    publish();
    ASSERT_TRUE(s.isPlaying);
    click(c.stopButton());
    publish();
    EXPECT_FALSE(s.isPlaying);
    EXPECT_FALSE(c.stopButton()->isActive());

    // Record: a take that cannot start (no input here) is not shown as recording.
    click(c.recordButton());
    EXPECT_TRUE(logged("[Recording] Failed to start"));
    EXPECT_FALSE(s.isRecording);
    EXPECT_FALSE(c.recordButton()->isActive());

    // While recording, record ends the take, and stop ends it before stopping.
    for (QWidget* control : {static_cast<QWidget*>(c.recordButton()), static_cast<QWidget*>(c.stopButton())}) {
        console.clear();
        s.isRecording = true;
        drainEvents();
        EXPECT_TRUE(c.recordButton()->isActive());
        click(control);
        EXPECT_TRUE(logged("[Recording] Stopped \u2014 nothing captured"));
        EXPECT_FALSE(s.isRecording);
        EXPECT_FALSE(c.recordButton()->isActive());
    }
}

TEST_F(Controls, PunchModeArmsInsteadOfRecordingAndThePointsTakeThePosition) {
    auto& c = cluster();
    EXPECT_EQ(c.punchButton()->opacity(), 0.5) << "dimmed while punch mode is off";
    EXPECT_FALSE(c.punchRange()->isVisible());

    // Points set while punch mode is off are stored; the range label appears with the first.
    s.seek(72000);
    publish();
    click(c.punchInButton());
    EXPECT_EQ(s.punchInSamples(), 72000u);
    EXPECT_TRUE(c.punchInButton()->isActive());
    EXPECT_TRUE(c.punchRange()->isVisible());
    EXPECT_EQ(c.punchRange()->text(), "IN 0:01.500");
    s.seek(192000);
    publish();
    click(c.punchOutButton());
    EXPECT_EQ(s.punchOutSamples(), 192000u);
    EXPECT_TRUE(c.punchOutButton()->isActive());
    EXPECT_EQ(c.punchRange()->text(), "0:01.500 \u2192 0:04.000");

    // Punch mode lights the record button and undims the cluster.
    click(c.punchButton());
    EXPECT_TRUE(s.punchEnabled());
    EXPECT_TRUE(c.punchButton()->isActive());
    EXPECT_TRUE(c.recordButton()->isActive());
    EXPECT_FALSE(s.isRecording);
    EXPECT_EQ(c.punchInButton()->opacity(), 1.0);

    // Record then arms the range: no take starts, the punch stays on (in lies before out).
    console.clear();
    click(c.recordButton());
    EXPECT_TRUE(console.empty()) << console.front();
    EXPECT_TRUE(s.punchEnabled());
    EXPECT_FALSE(s.isRecording);

    // With the points the wrong way round, arming switches punch mode off.
    s.engine->_punchIn = 192000;
    s.engine->_punchOut = 72000;
    click(c.recordButton());
    EXPECT_FALSE(s.punchEnabled());
    EXPECT_FALSE(c.recordButton()->isActive());
    EXPECT_EQ(c.punchButton()->opacity(), 0.5);

    // Both points cleared: the label goes.
    s.engine->_punchIn = 0;
    s.engine->_punchOut = 0;
    s.announceChange();
    drainEvents();
    EXPECT_FALSE(c.punchRange()->isVisible());
}

TEST_F(Controls, TogglesCallTheirOperationsAndFlipTheirFlags) {
    auto& t = toggles();
    const std::vector<ControlCase> cases{
        {"loop", [](Controls& f) { f.s.loopStart = 0; f.s.loopEnd = 96000; },
         [](Controls& f) { return static_cast<QWidget*>(f.toggles().loopButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.s.loopEnabled);
             EXPECT_TRUE(f.toggles().loopButton()->isActive());
         }},
        {"metronome", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().metronomeButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.s.metronomeEnabled);
             EXPECT_TRUE(f.toggles().metronomeButton()->isActive());
         }},
        {"MIDI with sources disconnects", [](Controls& f) { f.s.midiDeviceNames = std::vector<std::string>{"Keys"}; },
         [](Controls& f) { return static_cast<QWidget*>(f.toggles().midiButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.s.midiDeviceNames.get().empty());
             EXPECT_FALSE(f.toggles().midiButton()->isConnected());
             EXPECT_EQ(f.toggles().midiButton()->toolTip(), "MIDI disconnected \u2014 click to connect");
         }},
        {"pad learn arms for the shown tab", [](Controls& f) { f.bindings().setRightTab("drums"); },
         [](Controls& f) { return static_cast<QWidget*>(f.toggles().padLearnButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.s.isLearningNoteAction);
             EXPECT_EQ(f.s.pendingNoteActionTab.get(), std::optional<std::string>("drums"));
             EXPECT_TRUE(f.toggles().padLearnButton()->isActive());
             EXPECT_EQ(f.toggles().padLearnButton()->toolTip(), "Pad learn armed \u2014 hit a pad to map to drums");
         }},
        {"pad learn again cancels", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().padLearnButton()); },
         [](Controls& f) {
             EXPECT_FALSE(f.s.isLearningNoteAction);
             EXPECT_EQ(f.toggles().padLearnButton()->toolTip(), "Map Pad (\u2318\u21E7N)");
         }},
        {"register architecture", [](Controls& f) { f.bindings().setFlag(Flag::panelMode, true); },
         [](Controls& f) { return static_cast<QWidget*>(f.toggles().registerArchButton()); },
         [](Controls& f) {
             EXPECT_EQ(f.bindings().rightTab(), "register-arch");
             EXPECT_FALSE(f.bindings().flag(Flag::panelMode));
             EXPECT_TRUE(f.toggles().registerArchButton()->isActive());
         }},
        {"register architecture twice stays", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().registerArchButton()); },
         [](Controls& f) { EXPECT_EQ(f.bindings().rightTab(), "register-arch"); }},
        {"plug-in browser", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().pluginBrowserButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.bindings().flag(Flag::showPluginBrowser));
             EXPECT_TRUE(f.toggles().pluginBrowserButton()->isActive());
         }},
        {"ideas", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().ideasButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.bindings().flag(Flag::showIdeasPanel));
             EXPECT_TRUE(f.toggles().ideasButton()->isActive());
         }},
        {"marketing", [](Controls& f) { f.bindings().setFlag(Flag::panelMode, true); },
         [](Controls& f) { return static_cast<QWidget*>(f.toggles().marketingButton()); },
         [](Controls& f) {
             EXPECT_EQ(f.bindings().rightTab(), "marketing");
             EXPECT_FALSE(f.bindings().flag(Flag::panelMode));
             EXPECT_TRUE(f.toggles().marketingButton()->isActive());
         }},
        {"marketing twice returns to the library", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().marketingButton()); },
         [](Controls& f) {
             EXPECT_EQ(f.bindings().rightTab(), "audio-library");
             EXPECT_FALSE(f.toggles().marketingButton()->isActive());
         }},
        {"settings", {}, [](Controls& f) { return static_cast<QWidget*>(f.toggles().settingsButton()); },
         [](Controls& f) {
             EXPECT_TRUE(f.bindings().flag(Flag::showSettings));
             EXPECT_TRUE(f.toggles().settingsButton()->isActive());
         }},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before(*this);
        drainEvents();
        click(c.control(*this));
        c.check(*this);
    }

    // The letter toggles flip the main window's panels and light in their own colour.
    for (std::size_t i = 0; i < TogglesRow::letters().size(); ++i) {
        const auto& l = TogglesRow::letters()[i];
        SCOPED_TRACE(l.letter.toStdString());
        LetterToggle* toggle = t.letterToggle(i);
        EXPECT_EQ(toggle->toolTip(), l.tooltip);
        EXPECT_EQ(toggle->letterColor(), withOpacity(l.off, 0.7));
        click(toggle);
        EXPECT_TRUE(bindings().flag(l.flag));
        EXPECT_TRUE(toggle->isOn());
        EXPECT_EQ(toggle->letterColor(), l.on);
        click(toggle);
        EXPECT_FALSE(bindings().flag(l.flag));
    }
    // A flag set by the main window shows too.
    bindings().setFlag(Flag::showBugMap, true);
    EXPECT_TRUE(t.letterToggle(2)->isOn());
    EXPECT_EQ(t.ideasButton()->sizeHint(), QSize(38, 32));
    EXPECT_EQ(t.loopButton()->sizeHint(), QSize(28, 26));
}

TEST_F(Controls, MuteRemembersTheGainAndTheSliderDrivesIt) {
    auto& t = toggles();
    s.setMasterGain(0.6f);
    drainEvents();
    EXPECT_NEAR(t.volumeSlider()->value(), 0.6, 1e-6);
    click(t.muteButton());
    EXPECT_EQ(s.masterGain, 0.0f);
    EXPECT_TRUE(t.muteButton()->isMuted());
    EXPECT_EQ(t.muteButton()->iconColor(), ZelvarColors::textDisabled());
    EXPECT_EQ(t.muteButton()->shownLevel(), 0.0f);
    click(t.muteButton());
    EXPECT_FLOAT_EQ(s.masterGain, 0.6f);
    EXPECT_FALSE(t.muteButton()->isMuted());
    EXPECT_EQ(t.muteButton()->iconColor(), ZelvarColors::metalLight());

    // A click on the slider sets the level under the pointer: 4 is the left end, 96 the right.
    VolumeSliderView* slider = t.volumeSlider();
    ASSERT_EQ(slider->size(), QSize(100, 16));
    const struct {
        int x;
        float gain;
    } clicks[] = {{50, 0.5f}, {96, 1.0f}, {99, 1.0f}, {27, 0.25f}, {4, 0.0f}, {1, 0.0f}};
    for (const auto& c : clicks) {
        click(slider, QPoint(c.x, 8));
        EXPECT_FLOAT_EQ(s.masterGain, c.gain) << c.x;
    }
    // Dragged to 0 it shows muted without remembering 0; the speaker restores the last mute's gain.
    EXPECT_TRUE(t.muteButton()->isMuted());
    EXPECT_FLOAT_EQ(t.preMuteGain(), 0.6f);
    click(t.muteButton());
    EXPECT_FLOAT_EQ(s.masterGain, 0.6f);
    // A drag follows the pointer from where it was pressed.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, 8));
    EXPECT_TRUE(slider->isDragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(73, 8), slider->mapToGlobal(QPointF(73, 8)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    EXPECT_FLOAT_EQ(s.masterGain, float(VolumeSliderView::valueAt(73, 100)));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(73, 8));
    EXPECT_FALSE(slider->isDragging());
    drainEvents();
    EXPECT_FLOAT_EQ(float(slider->value()), s.masterGain);
}

TEST_F(Controls, KeyHintsComeAndGoTogether) {
    auto hinted = [&] {
        std::vector<BarButton*> with;
        for (BarButton* b : bar->findChildren<BarButton*>())
            if (b->keyHint()) with.push_back(b);
        return with;
    };
    EXPECT_TRUE(hinted().empty());
    click(toggles().keyHintsButton());
    EXPECT_TRUE(bindings().showKeyHints());
    EXPECT_TRUE(toggles().keyHintsButton()->isActive());
    const auto& c = cluster();
    EXPECT_EQ(c.stopButton()->keyHint(), std::optional<QString>(QStringLiteral("\u23CE")));
    EXPECT_EQ(c.playButton()->keyHint(), std::optional<QString>(QStringLiteral("\u2423")));
    EXPECT_EQ(c.recordButton()->keyHint(), std::optional<QString>(QStringLiteral("R")));
    EXPECT_EQ(c.punchButton()->keyHint(), std::optional<QString>(QStringLiteral("P")));
    EXPECT_EQ(toggles().midiButton()->keyHint(), std::optional<QString>(QStringLiteral("N")));
    EXPECT_EQ(toggles().muteButton()->keyHint(), std::optional<QString>(QStringLiteral("M")));
    EXPECT_EQ(toggles().letterToggle(1)->keyHint(), std::optional<QString>(QStringLiteral("\u2303P")));
    // Main row: the cluster's 6, 10 of the toggles (not the register button), the 5 letters;
    // tab row: the 25 tabs with a shortcut.
    EXPECT_EQ(hinted().size(), std::size_t(6 + 10 + 5 + 25));
    click(toggles().keyHintsButton());
    EXPECT_TRUE(hinted().empty());
}

TEST_F(Controls, LearnableControlsCarryTheirIds) {
    const std::vector<std::pair<QWidget*, uint32_t>> marks{
        {cluster().playButton(), 5001},       {cluster().punchButton(), 5003},     {cluster().punchInButton(), 5004},
        {cluster().punchOutButton(), 5005},   {toggles().loopButton(), 5006},      {toggles().metronomeButton(), 5007},
        {toggles().midiButton(), 5008},       {toggles().muteButton(), 5009},      {toggles().volumeSlider(), 5010},
        {toggles().padLearnButton(), 5012},
    };
    for (const auto& [control, id] : marks) EXPECT_EQ(MidiLearnable::paramId(control), std::optional<uint32_t>(id));
    EXPECT_FALSE(MidiLearnable::paramId(toggles().registerArchButton()));
}
