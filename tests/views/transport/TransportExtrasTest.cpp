// The print-to-track strip, the demo button with its picker and running strip, the sound-source
// badge with its engine popover, the look of the bar's buttons, and the bar rendered whole.
#include <QAbstractButton>
#include <QTimer>

#include "TransportBarFixture.h"
#include "bridge/AudioCallbackState.h"
#include "state/DemoSequence.h"
#include "views/controls/Popover.h"
#include "views/theme/ZelvarFonts.h"
#include "views/transport/DemoButton.h"
#include "views/transport/DemoSequencePicker.h"
#include "views/transport/DemoSequenceRow.h"
#include "views/transport/EngineDetailPopover.h"
#include "views/transport/MIDIIndicatorButton.h"
#include "views/transport/PrintToTrackBar.h"
#include "views/transport/SmallTransportButton.h"
#include "views/transport/SoundSourceBadge.h"
#include "views/transport/TogglesRow.h"
#include "views/transport/TransportButton.h"
#include "views/transport/TransportCluster.h"

using namespace zv;
using namespace zv::test;

namespace {

class Extras : public TransportBarTest {
public:
    DemoButton& demo() const { return *bar->demoButton(); }
    SoundSourceBadge& badge() const { return *bar->togglesRow()->soundSourceBadge(); }
};

} // namespace

TEST_F(Extras, PrintToTrackStartsAndStopsACapture) {
    PrintToTrackBar print(s);
    print.resize(420, PrintToTrackBar::barHeight);
    print.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&print));
    drainEvents();
    EXPECT_EQ(print.statusText().toStdString(), s.activeInstrumentLabel());
    EXPECT_TRUE(print.addButton()->isVisible());
    EXPECT_FALSE(print.stopButton()->isVisible());

    click(print.addButton());
    EXPECT_TRUE(s.isPrintingToTrack);
    EXPECT_TRUE(print.stopButton()->isVisible());
    EXPECT_FALSE(print.addButton()->isVisible());
    EXPECT_EQ(print.statusText().toStdString(), "Recording " + s.activeInstrumentLabel());
    // The strip shows what the poll publishes.
    const struct {
        double elapsed;
        float progress;
        const char* text;
        qreal fill;
    } shown[] = {{0.9, 0, "0:00", 0}, {65.7, 0.5f, "1:05", 30}, {3600, 1, "60:00", 60}};
    for (const auto& c : shown) {
        s.printToTrackElapsed = c.elapsed;
        s.printToTrackProgress = c.progress;
        drainEvents();
        EXPECT_EQ(print.elapsedText(), c.text);
        EXPECT_EQ(print.progressFill(), c.fill);
    }
    // Stopped before any audio arrived, the capture ends without a file.
    click(print.stopButton());
    EXPECT_FALSE(s.isPrintingToTrack);
    EXPECT_TRUE(print.addButton()->isVisible());
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(print, dpr);
            EXPECT_EQ(img.height(), int(32 * dpr));
            // Idle: the panel colour at the top, darkening downwards, under a faint top line.
            EXPECT_TRUE(near(at(img, 300, 1.5), ZelvarColors::bgPanel(), 16)) << theme.toStdString();
        }
    }
}

TEST_F(Extras, DemoPickerStartsTheChosenSequenceAndShowsItsProgress) {
    DemoButton& d = demo();
    EXPECT_EQ(d.toolTip(), "Demo Mode \u2014 auto-play a sequence");
    click(&d, d.pillRect().center().toPoint());
    ASSERT_TRUE(d.showPicker());
    ASSERT_TRUE(d.picker()->isVisible());
    const auto& rows = d.pickerContent()->rows();
    ASSERT_EQ(rows.size(), DemoSequence::allSequences().size());
    EXPECT_EQ(rows.size(), 27u);
    EXPECT_EQ(rows[0]->name(), "Subtractive Sweep");
    EXPECT_EQ(rows[0]->description(), "Classic filter sweep on a held chord");
    EXPECT_EQ(rows[0]->durationLabel(), "8s");
    EXPECT_EQ(rows[26]->name(), "Unison Swell");
    EXPECT_EQ(rows[26]->durationLabel(), "16s");
    for (const DemoSequenceRow* row : rows) EXPECT_FALSE(row->description().isEmpty()) << row->name().toStdString();
    EXPECT_TRUE(DemoButton::sequenceDescription("Not A Demo").isEmpty());

    // A row closes the picker and starts its sequence; the strip replaces the pill.
    click(rows[1]);
    EXPECT_FALSE(d.showPicker());
    EXPECT_FALSE(d.picker()->isVisible());
    EXPECT_TRUE(s.demoPlaying);
    EXPECT_EQ(s.demoMessage.get(), "Wave Sculptor");
    EXPECT_TRUE(d.stopButton()->isVisible());
    EXPECT_EQ(d.shownMessage(), "Wave Sculptor");
    EXPECT_TRUE(waitFor([&] { return d.progressFill() > 0; }, 5000)) << "the progress moves with the run";
    // The run holds still while the strip is checked at set figures.
    ASSERT_TRUE(s.demoTimer);
    s.demoTimer->stop();
    for (const auto& [progress, fill] : std::vector<std::pair<float, qreal>>{{0, 0}, {0.5f, 25}, {1, 50}}) {
        s.demoProgress = progress;
        drainEvents();
        EXPECT_EQ(d.progressFill(), fill);
    }
    // A long message is cut to one line of 100 points.
    s.demoMessage = std::string("A very long status message that goes on and on past the strip");
    drainEvents();
    EXPECT_TRUE(d.shownMessage().endsWith(QChar(0x2026)));
    EXPECT_LE(QFontMetricsF(ZelvarFonts::themed(9, QFont::Bold)).horizontalAdvance(d.shownMessage()), 100);

    click(d.stopButton());
    EXPECT_FALSE(s.demoPlaying);
    EXPECT_FALSE(d.stopButton()->isVisible());

    // The pill again: a click opens the picker, a click on the pill closes it, nothing starts.
    click(&d, d.pillRect().center().toPoint());
    ASSERT_TRUE(d.picker()->isVisible());
    d.setShowPicker(false);
    EXPECT_FALSE(d.picker()->isVisible());
    EXPECT_FALSE(s.demoPlaying);
}

TEST_F(Extras, SoundSourceBadgeNamesThePathAndOpensTheEngineDetail) {
    SoundSourceBadge& b = badge();
    // No instrument, main path, headless engine not running: IDLE.
    s.deactivateCurrent();
    s.instrumentMode = InstrumentMode();
    s.forthInstrument = ForthInstrument::none;
    s.forthEngineRunning = false;
    drainEvents();
    EXPECT_EQ(b.text(), "IDLE");
    EXPECT_EQ(b.textColor(), ZelvarColors::textDisabled());
    EXPECT_EQ(b.fillColor(), ZelvarColors::bgInset());
    EXPECT_EQ(b.outlineColor(), ZelvarColors::metalDark());
    EXPECT_EQ(b.toolTip(), "Main \u2014 File playback only");
    s.forthEngineRunning = true;
    drainEvents();
    EXPECT_EQ(b.text(), "MAIN");
    EXPECT_EQ(b.textColor(), QColor(Qt::white));
    EXPECT_EQ(b.fillColor(), withOpacity(ZelvarColors::textDisabled(), 0.6));

    // The factory path always shows its label, in green.
    s.forthEngineRunning = false;
    s.forthInstrument = ForthInstrument::sculptor;
    s.announceChange();
    drainEvents();
    EXPECT_EQ(b.text(), "FACTORY:SCULPT");
    EXPECT_EQ(b.fillColor(), withOpacity(QColor::fromRgbF(0.2f, 0.8f, 0.4f), 0.6));
    EXPECT_TRUE(b.toolTip().startsWith("Factory \u2014 RUZErurevovar"));

    // The popover: the instrument and the path; the register button only with an active slot.
    click(&b);
    ASSERT_TRUE(b.showEngineDetail());
    ASSERT_TRUE(b.popover()->isVisible());
    EngineDetailPopover* detail = b.detailView();
    EXPECT_EQ(detail->detail().instrument, "Sculptor (7-stage)");
    EXPECT_EQ(detail->detail().path, AudioPathType::factory);
    EXPECT_FALSE(detail->registersButton()->isVisible());
    EXPECT_EQ(detail->width(), 240);
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    s.engine->callbackState->vcpuInstrumentStates[0]->active = true;
    s.announceChange();
    drainEvents();
    EXPECT_EQ(detail->detail().instrument, "RiroDurev (4-voice)");
    EXPECT_TRUE(detail->registersButton()->isVisible());
    EXPECT_TRUE(detail->registersButton()->isEnabled()) << "the transport bar installs the register sheet";
    b.setRegisterSheet({});
    EXPECT_FALSE(detail->registersButton()->isEnabled()) << "no register sheet is installed";
    click(&b);
    EXPECT_FALSE(b.popover()->isVisible());
    EXPECT_FALSE(b.showEngineDetail());

    // With a sheet: the popover closes at once, the sheet opens 0.2 s later and closes itself.
    std::function<void()> dismiss;
    b.setRegisterSheet([&](QWidget* parent, std::function<void()> close) {
        dismiss = std::move(close);
        return new QWidget(parent);
    });
    click(&b);
    ASSERT_TRUE(detail->registersButton()->isEnabled());
    click(detail->registersButton());
    EXPECT_FALSE(b.showEngineDetail());
    EXPECT_FALSE(b.showVCPURegistry());
    ASSERT_TRUE(waitFor([&] { return b.showVCPURegistry(); }, 3000));
    ASSERT_NE(b.registerSheet(), nullptr);
    EXPECT_GE(b.registerSheet()->width(), 500);
    EXPECT_GE(b.registerSheet()->height(), 550);
    dismiss();
    EXPECT_FALSE(b.showVCPURegistry());
    EXPECT_EQ(b.registerSheet(), nullptr);
    EXPECT_FALSE(b.showEngineDetail()) << "the popover does not come back";

    const struct {
        InstrumentMode::Case mode;
        ForthInstrument instrument;
        const char* text;
    } names[] = {{InstrumentMode::Case::none, ForthInstrument::none, "None"},
                 {InstrumentMode::Case::none, ForthInstrument::drums, "DRUMS"},
                 {InstrumentMode::Case::synth, ForthInstrument::sculptor, "RiroDurev (4-voice)"}};
    for (const auto& n : names) {
        s.instrumentMode = InstrumentMode(n.mode);
        s.forthInstrument = n.instrument;
        EXPECT_EQ(SoundSourceBadge::instrumentText(s), n.text);
    }
}

TEST_F(Extras, ButtonsLookAsTheirStateSays) {
    // A small button: the accent when active, a permanent tint when idle or hovered.
    SmallTransportButton small(QStringLiteral("loop"));
    EXPECT_EQ(small.sizeHint(), QSize(28, 26));
    EXPECT_EQ(small.activeColor(), ZelvarColors::accentPrimary());
    EXPECT_EQ(small.iconColor(), ZelvarColors::metalHighlight());
    EXPECT_EQ(small.shineOpacity(), 0.04);
    small.setPermanentTint(ColorRef(QColor(Qt::red)));
    EXPECT_EQ(small.iconColor(), QColor(Qt::red));
    small.setActive(true);
    EXPECT_EQ(small.iconColor(), ZelvarColors::accentPrimary());
    EXPECT_EQ(small.shineOpacity(), 0.12);
    small.setKeyHint(QString());
    EXPECT_TRUE(small.keyHint().has_value()) << "an empty hint still shows a badge";

    // The large buttons: record's idle icon is red; the halo breathes while active.
    auto& c = *bar->cluster();
    EXPECT_EQ(c.recordButton()->iconColor(), ZelvarColors::recordRed());
    EXPECT_EQ(c.playButton()->iconColor(), ZelvarColors::metalHighlight());
    EXPECT_EQ(c.playButton()->glowDuration(), 2.5);
    EXPECT_EQ(c.recordButton()->glowDuration(), 1.5);
    EXPECT_EQ(c.stopButton()->sizeHint(), QSize(38, 32));
    EXPECT_FALSE(c.playButton()->isBreathing());
    s.engine->play();
    publish();
    EXPECT_TRUE(c.playButton()->isBreathing());
    EXPECT_EQ(c.playButton()->iconColor(), ZelvarColors::playGreen());
    EXPECT_TRUE(waitFor([&] { return c.playButton()->glowRadius() > TransportButton::restGlowRadius + 1; }, 5000));
    EXPECT_LE(c.playButton()->glowRadius(), TransportButton::fullGlowRadius);
    s.engine->pause();
    publish();
    EXPECT_FALSE(c.playButton()->isBreathing());
    EXPECT_EQ(c.playButton()->glowRadius(), TransportButton::restGlowRadius);

    // The MIDI button: flash wins, then connected, then hover.
    MIDIIndicatorButton midi;
    EXPECT_EQ(midi.iconColor(), ZelvarColors::metalHighlight());
    EXPECT_EQ(midi.outlineColor(), ZelvarColors::metalDark());
    EXPECT_EQ(midi.dotColor(), ZelvarColors::textDisabled());
    EXPECT_FALSE(midi.dotHalo());
    midi.setConnected(true);
    EXPECT_EQ(midi.iconColor(), ZelvarColors::midiGreen());
    EXPECT_EQ(midi.outlineColor(), ZelvarColors::metalDark()) << "no green outline";
    EXPECT_EQ(midi.dotColor(), withOpacity(ZelvarColors::midiGreen(), 0.6));
    EXPECT_TRUE(midi.dotHalo());
    midi.setConnected(false);
    midi.setMidiFlash(true);
    EXPECT_EQ(midi.iconColor(), ZelvarColors::midiFlash());
    EXPECT_EQ(midi.outlineColor(), withOpacity(ZelvarColors::midiFlash(), 0.35));
    EXPECT_TRUE(midi.dotHalo());
}

TEST_F(Extras, TheBarRendersInBothThemesAtBothScales) {
    s.engine->play();
    publish();
    bindings().setFlag(TransportBindings::Flag::showKeyHints, true);
    auto& c = *bar->cluster();
    ASSERT_TRUE(waitFor([&] { return c.recordButton()->hintPresence() == 1; }, 3000)) << "the badges scale in";
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(*bar, dpr);
            EXPECT_EQ(img.height(), int(bar->height() * dpr));
            // The tab row on the panel colour.
            EXPECT_TRUE(near(at(img, 4, TransportView::mainRowHeight + 10), ZelvarColors::bgPanel(), 6));
            // The main row's gradient: from the panel colour at 0.7 to a fixed dark blue at its foot.
            const qreal t = ((TransportView::mainRowHeight - 2.5) / TransportView::mainRowHeight - 0.7) / 0.3;
            const QColor foot = QColor::fromRgbF(0.047f, 0.047f, 0.086f);
            const QColor panel = ZelvarColors::bgPanel();
            const QColor expected = QColor::fromRgbF(float(panel.redF() + (foot.redF() - panel.redF()) * t),
                                                     float(panel.greenF() + (foot.greenF() - panel.greenF()) * t),
                                                     float(panel.blueF() + (foot.blueF() - panel.blueF()) * t));
            EXPECT_TRUE(near(at(img, 2, TransportView::mainRowHeight - 3), expected, 10));
            // The playing button's green fill, left of its icon.
            const QPoint play = c.playButton()->mapTo(bar.get(), QPoint(5, 16));
            const QColor fill = at(img, play.x(), play.y());
            EXPECT_GT(fill.green(), fill.red() + 30) << fill.name().toStdString();
            // The key hint overhangs the record button's corner: the badge is drawn outside it.
            const QRect face = QRect(c.recordButton()->mapTo(bar.get(), QPoint(0, 0)), c.recordButton()->size());
            EXPECT_TRUE(near(at(img, face.right() - 3.5, face.bottom() + 1.5), ZelvarColors::bgPanel(), 30));
        }
    }
    EXPECT_EQ(c.height(), TransportView::mainRowHeight);
}
