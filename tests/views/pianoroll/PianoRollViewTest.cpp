// The piano roll as a user drives it: the toolbar's controls, the note grid, the keyboard, the
// wheel, the properties strip; opened from the timeline by a double click on a MIDI clip, with
// every edit stored in the project; and what it paints in both themes at both pixel ratios.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/LineCapture.h"
#include "NoteTrace.h"
#include "views/pianoroll/NotePropertiesStrip.h"
#include "views/pianoroll/PianoRollCanvases.h"
#include "views/pianoroll/PianoRollEditor.h"
#include "views/pianoroll/PianoRollToolbar.h"
#include "views/pianoroll/PianoRollView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"
#include "views/timeline/TimelineView.h"

using namespace zv;
using zv::test::drainEvents;
using Item = PianoRollToolbar::Item;

namespace {

class PianoRollViewTest : public test::ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        MIDIClip clip = MIDIClip::empty(0, 8, 0);
        view = std::make_unique<PianoRollView>(
            state, clip, [this](const MIDIClip& c) { sent.push_back(c); }, [this] { ++closed; });
        view->resize(900, 420);
        view->show();
        drainEvents();
    }
    PianoRollEditor& ed() { return view->editor(); }
    QPointF gridPoint(double beat, int pitch)
    {
        return {(beat - ed().scrollX) * ed().zoomX, (ed().scrollY - pitch) * ed().zoomY + ed().zoomY / 2};
    }
    void clickToolbar(Item item, int tool = -1)
    {
        QTest::mouseClick(view->toolbar(), Qt::LeftButton, {}, view->toolbar()->rectOf(item, tool).center().toPoint());
        drainEvents();
    }
    void clickGrid(QPointF p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(view->grid(), Qt::LeftButton, m, p.toPoint());
        drainEvents();
    }
    void wheel(QWidget* w, QPoint delta, Qt::KeyboardModifiers m)
    {
        const QPointF at(100, 100);
        QWheelEvent e(at, w->mapToGlobal(at), delta, delta * 8, Qt::NoButton, m, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w, &e);
    }

    test::LineCapture lines;
    test::Trace played;
    EngineState state;
    std::shared_ptr<test::TracingInstrument> instrument = test::traceNotes(state, played);
    std::vector<MIDIClip> sent;
    int closed = 0;
    std::unique_ptr<PianoRollView> view;
};

} // namespace

TEST_F(PianoRollViewTest, ToolbarControlsChangeWhatTheyShould)
{
    clickGrid(gridPoint(1.1, 60));
    clickGrid(gridPoint(2.6, 62));
    ASSERT_EQ(ed().notes.size(), 2u);
    EXPECT_EQ(sent.size(), 2u) << "one clip update per click";
    EXPECT_EQ(view->toolbar()->countText(), "2 notes");
    EXPECT_FALSE(view->toolbar()->isEnabled(Item::quantize));
    EXPECT_FALSE(view->toolbar()->isEnabled(Item::remove));

    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool()> effect;
    };
    const Case cases[] = {
        {"select tool", [&] { clickToolbar(Item::tool, 0); }, [&] { return ed().currentTool == PianoRollTool::select; }},
        {"eraser tool", [&] { clickToolbar(Item::tool, 2); }, [&] { return ed().currentTool == PianoRollTool::eraser; }},
        {"draw tool", [&] { clickToolbar(Item::tool, 1); }, [&] { return ed().currentTool == PianoRollTool::pencil; }},
        {"disabled quantize", [&] { clickToolbar(Item::quantize); }, [&] { return sent.size() == 2; }},
        {"select all", [&] { clickToolbar(Item::selectAll); }, [&] { return ed().selectedNoteIds.size() == 2; }},
        {"zoom in", [&] { clickToolbar(Item::zoomIn); }, [&] { return ed().zoomX == 50; }},
        {"zoom out", [&] { clickToolbar(Item::zoomOut); clickToolbar(Item::zoomOut); }, [&] { return ed().zoomX == 30; }},
        {"quantize", [&] { clickToolbar(Item::quantize); },
         [&] { return sent.size() == 3 && ed().notes[0].startBeat == 1.0 && ed().notes[1].startBeat == 2.5; }},
        {"close", [&] { clickToolbar(Item::close); }, [&] { return closed == 1; }},
        {"delete", [&] { clickToolbar(Item::remove); },
         [&] { return sent.size() == 4 && ed().notes.empty() && ed().selectedNoteIds.empty(); }},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_TRUE(c.effect()) << c.name;
    }
    EXPECT_EQ(view->toolbar()->zoomText(), "30px/b");
    ed().zoomX = 47.9;
    EXPECT_EQ(view->toolbar()->zoomText(), "47px/b");

    // The snap menu lists the eight settings and sets the chosen one.
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* a : menu->actions()) listed << a->text();
        menu->actions().at(5)->trigger();
        menu->close();
    });
    view->toolbar()->openSnapMenu();
    EXPECT_EQ(listed, (QStringList{"1/4", "1/8", "1/16", "1/32", "1/4T", "1/8T", "1/16T", "Off"}));
    EXPECT_EQ(ed().snapResolution, SnapResolution::tripletEighth);

    // Without a close action there is no close button and the title comes first.
    PianoRollView panel(state);
    panel.resize(600, 300);
    EXPECT_TRUE(panel.toolbar()->rectOf(Item::close).isNull());
    EXPECT_EQ(panel.toolbar()->places().front().item, Item::title);
}

TEST_F(PianoRollViewTest, TheStripShowsWithASelectionAndTheGridMakesRoom)
{
    const int gridH = view->grid()->height();
    EXPECT_FALSE(view->propertiesStrip()->isVisible());
    clickGrid(gridPoint(1.5, 60));
    ed().currentTool = PianoRollTool::select;
    clickGrid(gridPoint(1.6, 60));
    ASSERT_EQ(ed().selectedNoteIds.size(), 1u);
    EXPECT_TRUE(view->propertiesStrip()->isVisible());
    EXPECT_EQ(view->grid()->height(), gridH - 56);
    const auto fields = view->propertiesStrip()->fields();
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[0].value, "C4");
    EXPECT_EQ(fields[0].detail, "(60)");
    EXPECT_EQ(fields[2].value, "1.50");
    EXPECT_EQ(fields[3].value, "0.250");
    // A velocity preset sets the note's velocity and stores the clip.
    const std::size_t before = sent.size();
    QTest::mouseClick(view->propertiesStrip(), Qt::LeftButton, {}, view->propertiesStrip()->presetRect(1).center().toPoint());
    EXPECT_EQ(ed().notes[0].velocity, 64);
    EXPECT_EQ(sent.size(), before + 1);
    // Clicking empty space clears the selection and the grid grows back.
    clickGrid(gridPoint(5, 70));
    drainEvents();
    EXPECT_FALSE(view->propertiesStrip()->isVisible());
    EXPECT_EQ(view->grid()->height(), gridH);

    // Several notes: range, average velocity and count.
    ed().notes.clear();
    const std::pair<uint8_t, uint8_t> notes[] = {{48, 100}, {55, 90}, {67, 81}};
    for (auto [pitch, vel] : notes) {
        PianoRollNote n;
        n.id = std::to_string(pitch);
        n.note = pitch;
        n.velocity = vel;
        ed().notes.push_back(n);
        ed().selectedNoteIds.insert(n.id);
    }
    const auto summary = view->propertiesStrip()->fields();
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0].value, "C3-G4");
    EXPECT_EQ(summary[1].value, "90");
    EXPECT_EQ(summary[2].value, "3");
    EXPECT_EQ(summary[2].detail, "notes");
}

TEST_F(PianoRollViewTest, KeyboardWheelAndVelocityLaneActOnTheRoll)
{
    // The keyboard sounds the key under the pointer until release.
    const QPoint c4(30, int(12 * 14 + 5));
    QTest::mousePress(view->keyboard(), Qt::LeftButton, {}, c4);
    EXPECT_EQ(ed().previewingNote, 60);
    QTest::mouseRelease(view->keyboard(), Qt::LeftButton, {}, c4);
    EXPECT_FALSE(ed().previewingNote);
    EXPECT_EQ(played, (test::Trace{"on sculptor 60 100", "off sculptor 60"}));

    wheel(view->grid(), QPoint(0, 30), {});
    EXPECT_EQ(ed().scrollY, 74);
    wheel(view->grid(), QPoint(0, 4), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(ed().zoomY, 12);
    wheel(view->grid(), QPoint(0, 15), Qt::ControlModifier);
    EXPECT_NEAR(ed().zoomX, 44, 1e-9) << "a wheel notch zooms a tenth";

    // A drag on the velocity lane sets the nearest note and stores the clip once.
    ed().zoomX = 40;
    ed().scrollY = 72;
    ed().zoomY = 14;
    clickGrid(gridPoint(1.0, 60));
    const std::size_t before = sent.size();
    QWidget* lane = view->velocityLane();
    const int x = int(60 + 1.1 * 40);
    QTest::mousePress(lane, Qt::LeftButton, {}, QPoint(x, 50));
    QTest::mouseMove(lane, QPoint(x, 20));
    QTest::mouseMove(lane, QPoint(x, 0));
    QTest::mouseRelease(lane, Qt::LeftButton, {}, QPoint(x, 0));
    EXPECT_EQ(ed().notes[0].velocity, 127);
    EXPECT_EQ(sent.size(), before + 1);
}

TEST_F(PianoRollViewTest, PaintsRowsNotesAndToolbarInBothThemesAtBothRatios)
{
    clickGrid(gridPoint(2.0, 60));
    clickGrid(gridPoint(4.0, 64));
    ed().selectedNoteIds = {ed().notes[1].id};
    ed().notes[0].velocity = 127;
    ed().notes[1].velocity = 127;
    view->update();
    drainEvents();
    const QPointF grid = view->grid()->pos();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        test::useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage img = test::renderWidget(*view, dpr);
            EXPECT_EQ(img.size(), (QSizeF(view->size()) * dpr).toSize());
            const auto px = [&](QPointF p) { return test::at(img, p.x(), p.y()); };
            // The toolbar on the panel colour; a white and a black key's row of the grid.
            EXPECT_TRUE(test::near(px({450, 4}), ZelvarColors::bgPanel(), 6));
            EXPECT_TRUE(test::near(px(grid + gridPoint(7.3, 62)), QColor::fromRgbF(0.07f, 0.07f, 0.14f), 4));
            EXPECT_TRUE(test::near(px(grid + gridPoint(7.3, 61)), QColor::fromRgbF(0.047f, 0.047f, 0.11f), 4));
            // The unselected note purple, the selected one orange (full velocity: opaque).
            EXPECT_TRUE(test::near(px(grid + gridPoint(2.1, 60)), QColor::fromRgbF(0.55f, 0.35f, 0.85f), 8));
            EXPECT_TRUE(test::near(px(grid + gridPoint(4.1, 64)), QColor::fromRgbF(1.0f, 0.7f, 0.3f), 8));
            // The key column: C4's white key row.
            EXPECT_TRUE(test::near(px({4, (72 - 62) * 14 + 7 + 32}), QColor::fromRgbF(0.22f, 0.22f, 0.28f), 4));
        }
    }
}

class PianoRollFromTimeline : public test::ThemeTest {};

TEST_F(PianoRollFromTimeline, ADoubleClickedClipOpensAndEveryEditIsStoredAsOneStep)
{
    test::LineCapture lines;
    EngineState state;
    state.addArrangementTrack("Keys", ForthInstrument::synth, 0);
    TimelineView timeline(state);
    timeline.resize(1000, 500);
    timeline.show();
    drainEvents();
    ASSERT_TRUE(state.addTimelineMidiClip(0, 0, 4));
    drainEvents();
    const std::string track = state.arrangement.get()[0].id;
    const MIDIClip stored = state.timelineMidiClips.get().at(track)[0];
    const QPointF clipAt = timeline.midiClipRect(0, stored).center();
    QTest::mouseDClick(&timeline, Qt::LeftButton, {}, clipAt.toPoint());
    drainEvents();
    PianoRollView* roll = timeline.pianoRoll();
    ASSERT_TRUE(roll) << "a double click on a MIDI clip opens the piano roll";
    EXPECT_TRUE(roll->isVisible());
    EXPECT_EQ(timeline.editingMidiClip()->id, stored.id);

    const uint32_t depth = state.undoDepthCount();
    PianoRollEditor& ed = roll->editor();
    const auto at = [&](double beat, int pitch) {
        return QPointF((beat - ed.scrollX) * ed.zoomX, (ed.scrollY - pitch) * ed.zoomY + ed.zoomY / 2).toPoint();
    };
    QTest::mouseClick(roll->grid(), Qt::LeftButton, {}, at(1.0, 60));
    QTest::mousePress(roll->grid(), Qt::LeftButton, {}, at(2.0, 64));
    QTest::mouseMove(roll->grid(), at(2.6, 64));
    QTest::mouseMove(roll->grid(), at(3.1, 64));
    QTest::mouseRelease(roll->grid(), Qt::LeftButton, {}, at(3.1, 64));
    drainEvents();
    EXPECT_EQ(state.undoDepthCount(), depth + 2) << "one step per gesture";
    const MIDIClip now = state.timelineMidiClips.get().at(track)[0];
    EXPECT_EQ(now.id, stored.id);
    ASSERT_EQ(now.notes.size(), 2u);
    EXPECT_EQ(now.notes[0].note, 60);
    EXPECT_EQ(now.notes[0].startSample, 24000u);
    EXPECT_EQ(now.notes[0].durationSamples, 6000u);
    EXPECT_EQ(now.notes[1].startSample, 48000u);
    EXPECT_EQ(now.notes[1].durationSamples, 24000u);
    // Hidden and shown again (the window switched regions), the roll keeps the edited notes.
    timeline.hide();
    timeline.show();
    drainEvents();
    EXPECT_EQ(ed.notes.size(), 2u);
    state.undoAction();
    drainEvents();
    EXPECT_EQ(state.timelineMidiClips.get().at(track)[0].notes.size(), 1u);
    EXPECT_EQ(ed.notes.size(), 1u) << "the open roll shows the undone clip";

    // The close button removes the roll; deleting the clip closes a roll open on it.
    QTest::mouseClick(roll->toolbar(), Qt::LeftButton, {},
                      roll->toolbar()->rectOf(PianoRollToolbar::Item::close).center().toPoint());
    drainEvents();
    EXPECT_FALSE(timeline.pianoRoll());
    timeline.openPianoRoll(0, 0);
    ASSERT_TRUE(timeline.pianoRoll());
    ASSERT_TRUE(state.deleteTimelineMidiClip(0, 0));
    drainEvents();
    EXPECT_FALSE(timeline.pianoRoll());
}
