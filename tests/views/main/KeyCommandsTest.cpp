// The window's keyboard: every command row, the Escape order, the arrows, text entry, the
// note keyboard and the notification handlers. Keys go through the window as a user's do, so
// the menu shortcuts and the focused widget see them too.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>

#include "bridge/ZelvarEngine.h"
#include "platform/Notifications.h"
#include "state/KeyboardDeviceRouter.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "views/main/ContentViewNotificationHandlers.h"
#include "views/main/KeyCommands.h"
#include "views/main/KeyMonitor.h"
#include "views/main/MainViewTestSupport.h"

using namespace zv;
using namespace zv::test;

namespace {

constexpr auto Cmd = Qt::ControlModifier, Shift = Qt::ShiftModifier, Ctl = Qt::MetaModifier, Alt = Qt::AltModifier;
const Qt::KeyboardModifiers None = Qt::NoModifier;

// A focused widget that records the presses that reach it.
class Sink : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() < Qt::Key_Shift || e->key() > Qt::Key_Alt) keys.push_back(e->key());
    }
};

class Keys : public MainViewTest {
public:
    using MainViewTest::engine;
    using MainViewTest::state;
    using MainViewTest::view;

protected:
    void SetUp() override {
        MainViewTest::SetUp();
        installTracingInstruments(engine, trace);
        // Notes reach the active instrument.
        engine.instrumentMode.kind = InstrumentMode::Case::fm;
        makeView();
        view->setRebuildAndRelaunch([this](std::function<void()> failed) {
            ++rebuilds;
            ended = std::move(failed);
        });
        sink = new Sink(view->contentArea());
        sink->setFocusPolicy(Qt::StrongFocus);
        sink->show();
        view->activateWindow();
        sink->setFocus();
        QObject::connect(&Notifications::shared(), &Notifications::selectLibraryTab, view.get(),
                         [this](const QVariant&) { ++librarySelects; });
    }
public:
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view->windowHandle(), k, m); }
    // A press with the auto-repeat flag, as a held key sends them.
    void repeat(Qt::Key k, const QString& text) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text, true);
        QApplication::sendEvent(view->focusWidget() ? view->focusWidget() : view.get(), &e);
    }
    // Note-ons and note-offs the instrument received (the application coming to the front may
    // add an all-notes-off at any time; allOffs() counts those).
    int allOffs() const { return int(std::count(trace.begin(), trace.end(), std::string("allNotesOff fm"))); }
    std::vector<std::string> notes() const {
        std::vector<std::string> n;
        for (const auto& l : trace)
            if (l.rfind("on ", 0) == 0 || l.rfind("off ", 0) == 0) n.push_back(l);
        return n;
    }
    std::string tab() { return state().rightTab.get(); }

    Trace trace;
    Sink* sink = nullptr;
    int rebuilds = 0;
    std::function<void()> ended;
    int librarySelects = 0;
};

using Check = std::function<void(Keys&, LineCapture&)>;

struct Row {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::function<void(Keys&)> before;
    Check check;
};

Check tabIs(std::string id) {
    return [id](Keys& t, LineCapture&) { EXPECT_EQ(t.tab(), id); };
}
Check flagSet(ViewField<bool> ContentViewState::*flag) {
    return [flag](Keys& t, LineCapture&) { EXPECT_TRUE((t.state().*flag).get()); };
}
Check logged(std::string line) {
    return [line](Keys&, LineCapture& c) { EXPECT_TRUE(c.has(line)) << line; };
}
const std::function<void(Keys&)> nothing = [](Keys&) {};

// A running engine without an audio device.
void headless(Keys& t) {
    ASSERT_TRUE(t.engine.engine->startHeadless());
    drainEvents();
}
void playing(Keys& t) {
    headless(t);
    t.engine.engine->play();
    t.engine.isPlaying = true;
}
// With one project track, as the poll publishes it.
void oneTrack(Keys& t) {
    headless(t);
    t.engine.engine->addTrack(0);
    t.engine.tracks.modify([](auto& v) { v.push_back(TrackState{.id = 1}); });
    drainEvents();
}
bool trackMuted(Keys& t) { return t.engine.engine->projectTracks.at(0).muted; }

} // namespace

const std::vector<Row>& commandRows() {
    using S = ContentViewState;
    static const std::vector<Row> rows{
        {"1 space plays", Qt::Key_Space, None, headless,
         [](Keys& t, LineCapture&) { EXPECT_TRUE(t.engine.engine->isPlaying()); }},
        {"1 space pauses", Qt::Key_Space, None, playing,
         [](Keys& t, LineCapture&) { EXPECT_FALSE(t.engine.engine->isPlaying()); }},
        {"2 return stops", Qt::Key_Return, None, playing,
         [](Keys& t, LineCapture&) { EXPECT_FALSE(t.engine.engine->isPlaying()); }},
        {"3 ctrl+r rebuilds", Qt::Key_R, Cmd, nothing,
         [](Keys& t, LineCapture&) {
             EXPECT_EQ(t.rebuilds, 1);
             EXPECT_TRUE(t.state().isRebuilding.get());
         }},
        {"4 r shows the register panel", Qt::Key_R, None, [](Keys& t) { t.state().panelMode.set(true); },
         [](Keys& t, LineCapture&) {
             EXPECT_EQ(t.tab(), "register-arch");
             EXPECT_FALSE(t.state().panelMode.get());
         }},
        {"4 r again leaves it", Qt::Key_R, None, [](Keys& t) { t.state().rightTab.set("register-arch"); }, tabIs("")},
        {"5 shift+r records", Qt::Key_R, Shift, headless, logged("[Zelvar] Recording started")},
        {"5 shift+r stops recording", Qt::Key_R, Shift,
         [](Keys& t) {
             headless(t);
             t.engine.isRecording = true;
         },
         [](Keys& t, LineCapture& c) {
             EXPECT_FALSE(t.engine.isRecording.get());
             EXPECT_TRUE(c.has("[Zelvar] Recording stopped"));
         }},
        {"5 shift+r arms punch", Qt::Key_R, Shift, [](Keys& t) { t.engine.setPunchEnabled(true); },
         logged("[Zelvar] Punch recording armed")},
        {"6 p punch", Qt::Key_P, None, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_TRUE(t.engine.punchEnabled());
             EXPECT_TRUE(c.has("[Zelvar] Punch enabled"));
         }},
        {"6 alt+p is p", Qt::Key_P, Alt, nothing, [](Keys& t, LineCapture&) { EXPECT_TRUE(t.engine.punchEnabled()); }},
        {"7 i punch in", Qt::Key_I, None, nothing, logged("[Zelvar] Punch in set at 0 samples")},
        {"7 ctl+i punch in", Qt::Key_I, Ctl, nothing, logged("[Zelvar] Punch in set at 0 samples")},
        {"8 o punch out", Qt::Key_O, None, nothing, logged("[Zelvar] Punch out set at 0 samples")},
        {"9 l without a region", Qt::Key_L, None, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_FALSE(t.engine.loopEnabled.get());
             EXPECT_TRUE(c.has("[Zelvar] Loop disabled"));
         }},
        {"9 shift+l", Qt::Key_L, Shift, nothing, logged("[Zelvar] Loop disabled")},
        {"10 k metronome", Qt::Key_K, None, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_TRUE(t.engine.metronomeEnabled.get());
             EXPECT_TRUE(c.has("[Zelvar] Metronome enabled"));
         }},
        {"11 ctrl+shift+m similarity", Qt::Key_M, Cmd | Shift, nothing,
         [](Keys& t, LineCapture&) { EXPECT_EQ(t.engine.viewMode.get(), WaveformViewMode::similarity); }},
        {"12 shift+m matrix", Qt::Key_M, Shift, nothing, flagSet(&S::showMatrixPanel)},
        {"13 m mutes the selected track", Qt::Key_M, None,
         [](Keys& t) {
             oneTrack(t);
             t.state().selectedTrackIndex.set(0u);
         },
         [](Keys& t, LineCapture&) { EXPECT_TRUE(trackMuted(t)); }},
        {"13 m without a track is used", Qt::Key_M, None, nothing,
         [](Keys& t, LineCapture&) { EXPECT_TRUE(t.sink->keys.empty()); }},
        {"14", Qt::Key_F, Cmd | Shift, nothing, tabIs("forth")},
        {"15 f", Qt::Key_F, None, nothing, flagSet(&S::showFeaturesPanel)},
        {"15 shift+f", Qt::Key_F, Shift, nothing, flagSet(&S::showFeaturesPanel)},
        {"16", Qt::Key_P, Cmd | Shift, nothing, tabIs("patterns")},
        {"17 ctl+p", Qt::Key_P, Ctl, nothing, flagSet(&S::showPFactoryPanel)},
        {"18 shift+p", Qt::Key_P, Shift, nothing, flagSet(&S::showPluginBrowser)},
        {"19", Qt::Key_I, Cmd | Shift, nothing, flagSet(&S::showFeatureShowcase)},
        {"20 shift+i", Qt::Key_I, Shift, nothing, tabIs("instrument")},
        {"21 ctrl+i", Qt::Key_I, Cmd, nothing, flagSet(&S::showIdeasPanel)},
        {"22 ctrl+o shows the library", Qt::Key_O, Cmd, [](Keys& t) { t.state().rightTab.set("mixer"); },
         [](Keys& t, LineCapture&) {
             EXPECT_EQ(t.tab(), "audio-library");
             EXPECT_EQ(t.librarySelects, 1);
         }},
        {"23 ctrl+shift+o opens", Qt::Key_O, Cmd | Shift, nothing,
         [](Keys& t, LineCapture&) {
             ASSERT_TRUE(t.view->fileDialog());
             EXPECT_EQ(t.view->fileDialog()->acceptMode(), QFileDialog::AcceptOpen);
             t.view->fileDialog()->reject();
         }},
        {"24", Qt::Key_B, Cmd | Shift, nothing, flagSet(&S::showSampleBrowser)},
        {"25", Qt::Key_E, Cmd | Shift, nothing, tabIs("stems")},
        {"26 before save", Qt::Key_S, Cmd | Shift, nothing, tabIs("sculptor")},
        {"27", Qt::Key_D, Cmd | Shift, nothing, tabIs("dsp")},
        {"28", Qt::Key_A, Cmd | Shift, [](Keys& t) { t.state().rightTab.set("mixer"); }, tabIs("audio-library")},
        {"29", Qt::Key_L, Cmd | Shift, [](Keys& t) { t.state().rightTab.set("mixer"); }, tabIs("audio-library")},
        {"30", Qt::Key_K, Cmd | Shift, nothing, tabIs("drums")},
        {"31", Qt::Key_Y, Cmd | Shift, nothing, tabIs("rirodurev")},
        {"32", Qt::Key_V, Cmd | Shift, nothing, tabIs("choir")},
        {"33", Qt::Key_T, Cmd | Shift, nothing, tabIs("simple-synth")},
        {"34", Qt::Key_3, Cmd | Shift, nothing,
         [](Keys& t, LineCapture&) { EXPECT_EQ(t.engine.viewMode.get(), WaveformViewMode::threeD); }},
        {"35", Qt::Key_X, Cmd | Shift, nothing, logged("[Zelvar] Crossfades (placeholder)")},
        {"36 before key hints", Qt::Key_Period, Cmd | Shift, nothing,
         [](Keys& t, LineCapture&) {
             EXPECT_TRUE(t.state().panelMode.get());
             EXPECT_FALSE(t.state().showKeyHints.get());
         }},
        {"37 n with the note keyboard on plays", Qt::Key_N, None, [](Keys& t) { t.state().midiKeyboardEnabled.set(true); },
         [](Keys& t, LineCapture&) { EXPECT_EQ(t.notes(), std::vector<std::string>({"on fm 69 100", "off fm 69"})); }},
        {"38 learn a pad", Qt::Key_N, Cmd | Shift, [](Keys& t) { t.state().rightTab.set("drums"); },
         [](Keys& t, LineCapture&) {
             EXPECT_TRUE(t.engine.isLearningNoteAction.get());
             EXPECT_EQ(t.engine.pendingNoteActionTab.get(), std::optional<std::string>("drums"));
         }},
        {"38 again cancels", Qt::Key_N, Cmd | Shift, [](Keys& t) { t.engine.learnNoteAction("drums"); },
         [](Keys& t, LineCapture&) { EXPECT_FALSE(t.engine.isLearningNoteAction.get()); }},
        {"61", Qt::Key_Slash, Cmd, nothing, flagSet(&S::showKeyboardOverlay)},
        {"62", Qt::Key_Period, Cmd, nothing, flagSet(&S::showKeyHints)},
        {"63 note keyboard on", Qt::Key_K, Cmd, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_TRUE(t.state().midiKeyboardEnabled.get());
             EXPECT_TRUE(c.has("[Zelvar] MIDI keyboard enabled"));
         }},
        {"64 backspace", Qt::Key_Backspace, None, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_TRUE(c.has("[Zelvar] Delete selection (placeholder)"));
             EXPECT_TRUE(t.sink->keys.empty());
         }},
        {"64 delete", Qt::Key_Delete, None, nothing, logged("[Zelvar] Delete selection (placeholder)")},
        {"64 ctrl+backspace is handed on", Qt::Key_Backspace, Cmd, nothing,
         [](Keys& t, LineCapture& c) {
             EXPECT_FALSE(c.has("Delete selection"));
             EXPECT_EQ(t.sink->keys, std::vector<int>{Qt::Key_Backspace});
         }},
        {"65", Qt::Key_0, Cmd,
         [](Keys& t) {
             t.engine.zoom = 4.0f;
             t.engine.scrollOffset = 0.5f;
         },
         [](Keys& t, LineCapture&) {
             EXPECT_EQ(t.engine.zoom.get(), 1.0f);
             EXPECT_EQ(t.engine.scrollOffset.get(), 0.0f);
         }},
        {"66 =", Qt::Key_Equal, Cmd, nothing, [](Keys& t, LineCapture&) { EXPECT_FLOAT_EQ(t.engine.zoom.get(), 1.25f); }},
        {"66 +", Qt::Key_Plus, Cmd, nothing, [](Keys& t, LineCapture&) { EXPECT_FLOAT_EQ(t.engine.zoom.get(), 1.25f); }},
        {"66 stops at 10000", Qt::Key_Equal, Cmd, [](Keys& t) { t.engine.zoom = 9000.0f; },
         [](Keys& t, LineCapture&) { EXPECT_FLOAT_EQ(t.engine.zoom.get(), 10000.0f); }},
        {"67", Qt::Key_Minus, Cmd, nothing, [](Keys& t, LineCapture&) { EXPECT_FLOAT_EQ(t.engine.zoom.get(), 0.8f); }},
        {"67 stops at 0.1", Qt::Key_Minus, Cmd, [](Keys& t) { t.engine.zoom = 0.11f; },
         [](Keys& t, LineCapture&) { EXPECT_FLOAT_EQ(t.engine.zoom.get(), 0.1f); }},
        {"68 save", Qt::Key_S, Cmd, nothing,
         [](Keys& t, LineCapture&) {
             ASSERT_TRUE(t.view->fileDialog());
             EXPECT_EQ(t.view->fileDialog()->acceptMode(), QFileDialog::AcceptSave);
             t.view->fileDialog()->reject();
         }},
        {"69", Qt::Key_E, Cmd, nothing, flagSet(&S::showBounceSheet)},
        {"70 redo", Qt::Key_Z, Cmd | Shift,
         [](Keys& t) {
             oneTrack(t);
             (void)t.engine.undoAction();
         },
         [](Keys& t, LineCapture&) { EXPECT_EQ(t.engine.engine->projectTracks.size(), 1u); }},
        {"71 undo", Qt::Key_Z, Cmd, oneTrack,
         [](Keys& t, LineCapture&) { EXPECT_TRUE(t.engine.engine->projectTracks.empty()); }},
        {"72", Qt::Key_Comma, Cmd, nothing, flagSet(&S::showSettings)},
        {"73", Qt::Key_T, Ctl | Shift, nothing, flagSet(&S::showTestMap)},
        {"74", Qt::Key_I, Ctl | Shift, nothing, flagSet(&S::showBugMap)},
    };
    const std::vector<std::pair<Qt::Key, const char*>> digits{
        {Qt::Key_1, "audio-library"}, {Qt::Key_2, "universal-synth"}, {Qt::Key_3, "rirodurev"},
        {Qt::Key_4, "choir"},         {Qt::Key_5, "voice"},           {Qt::Key_6, "fiber"},
        {Qt::Key_8, "synth"},         {Qt::Key_9, "master-arp"},      {Qt::Key_0, "sculptor"}};
    const std::vector<std::pair<Qt::Key, const char*>> chords{
        {Qt::Key_G, "mono-synth"}, {Qt::Key_H, "partials-synth"}, {Qt::Key_J, "chain-synth"},
        {Qt::Key_U, "vintagepoly"}, {Qt::Key_C, "arcade"},        {Qt::Key_W, "mixer"},
        {Qt::Key_R, "plugin"},      {Qt::Key_Q, "channel-strip"}, {Qt::Key_9, "kelmo"},
        {Qt::Key_8, "visualizer"},  {Qt::Key_7, "perf"},          {Qt::Key_6, "audio-routing"},
        {Qt::Key_5, "marketing"}};
    static const std::vector<Row> all = [&] {
        std::vector<Row> a = rows;
        for (const auto& [k, id] : digits)
            a.push_back({"39-47 digit", k, None, [](Keys& t) { t.state().rightTab.set("mixer"); }, tabIs(id)});
        for (const auto& [k, id] : chords) a.push_back({"48-60 chord", k, Cmd | Shift, nothing, tabIs(id)});
        // The digit chords as X11 sends them: Shift+6 arrives as "^".
        const std::vector<std::pair<Qt::Key, const char*>> x11{{Qt::Key_AsciiCircum, "audio-routing"},
                                                               {Qt::Key_Ampersand, "perf"},
                                                               {Qt::Key_Asterisk, "visualizer"},
                                                               {Qt::Key_ParenLeft, "kelmo"},
                                                               {Qt::Key_Percent, "marketing"}};
        for (const auto& [k, id] : x11) a.push_back({"chord with a shifted digit", k, Cmd | Shift, nothing, tabIs(id)});
        a.push_back({"36 as X11 sends it: Shift+. arrives as \">\"", Qt::Key_Greater, Cmd | Shift, nothing,
                     [](Keys& t, LineCapture&) { EXPECT_TRUE(t.state().panelMode.get()); }});
        return a;
    }();
    return all;
}

// Each row in a fresh window over a fresh engine state.
class CommandRow : public Keys, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CommandRow, DoesWhatItSays) {
    const Row& row = commandRows()[GetParam()];
    SCOPED_TRACE(row.what);
    row.before(*this);
    drainEvents();
    LineCapture lines;
    key(row.key, row.mods);
    row.check(*this, lines);
    if (engine.engine.get()) engine.engine->stop();
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandRow, ::testing::Range<std::size_t>(0, commandRows().size()));

TEST_F(Keys, AHeldKeyActsOncePerPress) {
    QTest::keyPress(view->windowHandle(), Qt::Key_F);
    EXPECT_TRUE(state().showFeaturesPanel.get());
    repeat(Qt::Key_F, "f");
    repeat(Qt::Key_F, "f");
    QTest::keyRelease(view->windowHandle(), Qt::Key_F);
    EXPECT_TRUE(state().showFeaturesPanel.get()) << "repeats of a used key do nothing";
    EXPECT_TRUE(sink->keys.empty()) << "and go nowhere";
    // Arrows step again while held.
    state().rightTab.set("rirodurev");
    drainEvents();
    QTest::keyPress(view->windowHandle(), Qt::Key_Right);
    ASSERT_EQ(tab(), "chorus") << "one step per press";
    repeat(Qt::Key_Right, {});
    EXPECT_EQ(tab(), "choir");
    QTest::keyRelease(view->windowHandle(), Qt::Key_Right);
}

TEST_F(Keys, EscapeClosesOneThingPerPressThenShowsTheLibrary) {
    state().rightTab.set("mixer");
    state().showSettings.set(true);
    state().showFeatureShowcase.set(true);
    key(Qt::Key_Escape);
    EXPECT_FALSE(state().showFeatureShowcase.get());
    EXPECT_TRUE(state().showSettings.get());
    key(Qt::Key_Escape);
    EXPECT_FALSE(state().showSettings.get());
    EXPECT_EQ(tab(), "mixer");
    key(Qt::Key_Escape);
    EXPECT_EQ(tab(), "audio-library");
    key(Qt::Key_Escape);
    EXPECT_EQ(sink->keys, std::vector<int>{Qt::Key_Escape}) << "nothing left: handed on";
}

TEST_F(Keys, ArrowsSeekAndStepThroughTheInstruments) {
    struct Case {
        const char* what;
        std::string from;
        Qt::Key key;
        std::string to;
    };
    const std::vector<Case> cases{
        {"outside the list, right", "audio-library", Qt::Key_Right, "rirodurev"},
        {"outside the list, left", "audio-library", Qt::Key_Left, "verududo"},
        {"wraps at the end", "verududo", Qt::Key_Right, "universal-synth"},
        {"steps back", "choir", Qt::Key_Left, "chorus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state().rightTab.set(c.from);
        key(c.key);
        EXPECT_EQ(tab(), c.to);
    }
    ASSERT_TRUE(engine.engine->startHeadless());
    // The published position as the poll would bring it, then the seek a key asks for.
    const auto at = [&](uint64_t position, Qt::Key k, Qt::KeyboardModifiers m) {
        engine.positionSamples = position;
        engine.engine->seek(position);
        key(k, m);
        return engine.engine->position();
    };
    engine.loadedSampleRate = 48000;
    engine.loadedDuration = 12.0;
    EXPECT_EQ(at(5 * 48000, Qt::Key_Left, Shift), 0u) << "exactly five seconds lands on 0";
    EXPECT_EQ(at(6 * 48000, Qt::Key_Left, Shift), 48000u);
    EXPECT_EQ(at(0, Qt::Key_Right, Shift), 5u * 48000);
    EXPECT_EQ(at(10 * 48000, Qt::Key_Right, Shift), 12u * 48000) << "stops at the end";
    EXPECT_EQ(at(10 * 48000, Qt::Key_Left, Cmd), 0u);
    engine.loadedDuration = 0.0;
    engine.loadedSampleRate = 0;
    EXPECT_EQ(at(3 * 44100, Qt::Key_Right, Shift), 0u) << "nothing loaded: to 0";
    EXPECT_EQ(at(6 * 44100, Qt::Key_Left, Shift), 44100u) << "at least 44.1 kHz";
    engine.engine->stop();
}

TEST_F(Keys, ATextFieldGetsItsKeys) {
    auto* field = new QLineEdit(view->contentArea());
    field->show();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    key(Qt::Key_F);
    key(Qt::Key_M, Shift);
    key(Qt::Key_Space);
    EXPECT_EQ(field->text().toLower(), "fm ");
    EXPECT_FALSE(state().showFeaturesPanel.get());
    EXPECT_FALSE(state().showMatrixPanel.get());
    EXPECT_FALSE(engine.isPlaying.get());
    key(Qt::Key_Left);
    key(Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "f ") << "the field's cursor and editing keys are the field's";
    EXPECT_EQ(tab(), "audio-library");
    key(Qt::Key_Z, Cmd);
    EXPECT_EQ(field->text().toLower(), "fm ") << "its own undo";
    // Chords the field does not use, and Escape, are the window's.
    key(Qt::Key_Comma, Cmd);
    EXPECT_TRUE(state().showSettings.get());
    key(Qt::Key_Escape);
    EXPECT_FALSE(state().showSettings.get());
    key(Qt::Key_S, Cmd);
    ASSERT_TRUE(view->fileDialog());
    view->fileDialog()->reject();

}

TEST_F(Keys, TheNoteKeyboardPlaysTwoOctavesOnePressEach) {
    key(Qt::Key_Z);
    EXPECT_TRUE(notes().empty()) << "off: z plays nothing";
    key(Qt::Key_K, Cmd);
    ASSERT_TRUE(state().midiKeyboardEnabled.get());
    const std::string inst = "on " + std::string(InstrumentMode::caseName(engine.instrumentMode.kind)) + " ";
    struct Case {
        Qt::Key key;
        int note;
    };
    const std::vector<Case> keys{{Qt::Key_Z, 60}, {Qt::Key_S, 61}, {Qt::Key_M, -1}, {Qt::Key_Q, 72},
                                 {Qt::Key_2, 73}, {Qt::Key_U, 83}, {Qt::Key_R, -1}, {Qt::Key_N, 69}};
    for (const Case& c : keys) {
        SCOPED_TRACE(c.note);
        trace.clear();
        QTest::keyPress(view->windowHandle(), c.key);
        if (c.note < 0) {
            EXPECT_TRUE(notes().empty()) << "m and r keep their commands";
        } else {
            ASSERT_EQ(notes().size(), 1u);
            EXPECT_EQ(notes()[0], inst + std::to_string(c.note) + " 100");
        }
        QTest::keyRelease(view->windowHandle(), c.key);
    }
    EXPECT_TRUE(state().heldMidiNotes.get().empty());

    // Two keys held, released in either order; repeats add nothing.
    trace.clear();
    QTest::keyPress(view->windowHandle(), Qt::Key_Z);
    QTest::keyPress(view->windowHandle(), Qt::Key_X, Shift);
    repeat(Qt::Key_Z, "z");
    repeat(Qt::Key_Z, "z");
    EXPECT_EQ(state().heldMidiNotes.get(), (std::set<uint8_t>{60, 62}));
    QTest::keyRelease(view->windowHandle(), Qt::Key_Z);
    QTest::keyRelease(view->windowHandle(), Qt::Key_X);
    const std::string off = "off " + inst.substr(3);
    EXPECT_EQ(notes(), (std::vector<std::string>{inst + "60 100", inst + "62 100", off + "60", off + "62"}));

    // Ctrl+Z is undo, never a note.
    trace.clear();
    key(Qt::Key_Z, Cmd);
    EXPECT_TRUE(notes().empty());

    // Turning the keyboard off while a key is held silences everything; the release sends nothing.
    QTest::keyPress(view->windowHandle(), Qt::Key_C);
    key(Qt::Key_K, Cmd);
    EXPECT_TRUE(state().heldMidiNotes.get().empty());
    trace.clear();
    QTest::keyRelease(view->windowHandle(), Qt::Key_C);
    EXPECT_TRUE(notes().empty());
}

TEST_F(Keys, HeldNotesEndWhenTheWindowLosesTheKeyboardOrComesBack) {
    key(Qt::Key_K, Cmd);
    QTest::keyPress(view->windowHandle(), Qt::Key_Z);
    QTest::keyPress(view->windowHandle(), Qt::Key_V);
    trace.clear();
    view->keyCommands()->releaseHeldNotes();
    EXPECT_EQ(notes().size(), 2u) << "each held note ends";
    EXPECT_TRUE(state().heldMidiNotes.get().empty());
    QTest::keyRelease(view->windowHandle(), Qt::Key_Z);
    EXPECT_EQ(notes().size(), 2u) << "its later release sends nothing";

    QTest::keyPress(view->windowHandle(), Qt::Key_B);
    trace.clear();
    view->notificationHandlers()->applicationBecameActive();
    EXPECT_TRUE(state().heldMidiNotes.get().empty());
    EXPECT_GE(allOffs(), 1);
    // Space stopping playback empties the held set as well.
    QTest::keyPress(view->windowHandle(), Qt::Key_G);
    engine.togglePlayback();
    key(Qt::Key_Space);
    EXPECT_TRUE(state().heldMidiNotes.get().empty());
}

TEST_F(Keys, DesignatedKeyboardLearning) {
    LineCapture lines;
    key(Qt::Key_K, Ctl | Shift);
    EXPECT_TRUE(KeyboardDeviceRouter::shared().isLearning);
    EXPECT_TRUE(lines.has("[KeyboardRouter] Learning armed"));
    // The next key is the router's; keys here carry no sender, so learning ends without one.
    key(Qt::Key_F);
    EXPECT_FALSE(state().showFeaturesPanel.get());
    EXPECT_FALSE(KeyboardDeviceRouter::shared().isLearning) << "an armed learn never holds the keyboard";
    key(Qt::Key_F);
    EXPECT_TRUE(state().showFeaturesPanel.get());
}

TEST(KeyboardRouter, ASenderIsLearnedAndRecognised) {
    TempHome home;
    KeyboardDeviceRouter router;
    EXPECT_FALSE(router.checkEvent(1234));
    router.isLearning = true;
    EXPECT_FALSE(router.checkEvent(1234)) << "the learning key is no instrument key";
    EXPECT_FALSE(router.isLearning);
    EXPECT_EQ(router.designatedName(), "Learned (senderID: 1234)");
    EXPECT_TRUE(router.checkEvent(1234));
    EXPECT_FALSE(router.checkEvent(99));
    EXPECT_FALSE(router.checkEvent(0));
    EXPECT_TRUE(KeyboardDeviceRouter().checkEvent(1234)) << "kept in the settings";
}

// ---- Notification handlers -------------------------------------------------------------------

TEST_F(Keys, PostedCommandsReachTheWindow) {
    struct Case {
        const char* name;
        QVariant object;
        std::function<void(Keys&)> before;
        std::function<void(Keys&)> check;
    };
    const auto dialog = [](QFileDialog::AcceptMode mode) {
        return [mode](Keys& t) {
            ASSERT_TRUE(t.view->fileDialog());
            EXPECT_EQ(t.view->fileDialog()->acceptMode(), mode);
            t.view->fileDialog()->reject();
        };
    };
    const std::vector<Case> cases{
        {"zelvarSwitchTab", QStringLiteral("mixer"), nothing, [](Keys& t) { EXPECT_EQ(t.tab(), "mixer"); }},
        {"zelvarSwitchTab", QVariant(3), nothing, [](Keys& t) { EXPECT_EQ(t.tab(), "audio-library"); }},
        {"zelvarSwitchTab", QStringLiteral("mixer"), [](Keys& t) { t.state().rightTab.set("forth-ui"); },
         [](Keys& t) { EXPECT_EQ(t.tab(), "forth-ui"); }},
        {"switchConsciousnessTab", QStringLiteral("gamma"), [](Keys& t) { t.state().rightTab.set("forth-ui"); },
         [](Keys& t) { EXPECT_EQ(t.tab(), "gamma"); }},
        {"zelvarSelectInstrumentTrack", QVariantMap{{"trackIndex", 2}, {"instrumentType", "wavetable"}}, nothing,
         [](Keys& t) {
             EXPECT_EQ(t.engine.selectedInstrumentTrack.get(), 2);
             EXPECT_EQ(t.tab(), "fiber");
         }},
        {"zelvarSelectInstrumentTrack", QVariantMap{{"trackIndex", 3}, {"instrumentType", "bass"}}, nothing,
         [](Keys& t) {
             EXPECT_EQ(t.engine.selectedInstrumentTrack.get(), 3);
             EXPECT_EQ(t.tab(), "audio-library");
         }},
        {"zelvarSelectInstrumentTrack", QVariantMap{{"trackIndex", "x"}, {"instrumentType", "drums"}}, nothing,
         [](Keys& t) {
             EXPECT_EQ(t.engine.selectedInstrumentTrack.get(), 0);
             EXPECT_EQ(t.tab(), "audio-library");
         }},
        {"zelvarSetupTemplate", QVariantMap{{"template", "Empty"}}, nothing,
         [](Keys& t) { EXPECT_EQ(t.tab(), "audio-library"); }},
        {"zelvarSetupTemplate", QVariantMap{{"template", QVariant::fromValue(ProjectTemplate::band)}}, nothing,
         [](Keys& t) { EXPECT_EQ(t.tab(), "drums"); }},
        {"zelvarSetupTemplate", QVariantMap{{"template", "Solo"}}, nothing, [](Keys& t) { EXPECT_EQ(t.tab(), "rirodurev"); }},
        {"zelvarOpenFile", {}, nothing, dialog(QFileDialog::AcceptOpen)},
        {"zelvarLoadProject", {}, nothing, dialog(QFileDialog::AcceptOpen)},
        {"zelvarSaveProject", {}, nothing, dialog(QFileDialog::AcceptSave)},
        {"zelvarSaveProjectAs", {}, nothing, dialog(QFileDialog::AcceptSave)},
        {"zelvarBounce", {}, nothing, [](Keys& t) { EXPECT_TRUE(t.state().showBounceSheet.get()); }},
        {"zelvarShowSettings", {}, nothing, [](Keys& t) { EXPECT_TRUE(t.state().showSettings.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        drainEvents();
        state().rightTab.set("audio-library");
        engine.selectedInstrumentTrack = 0;
        c.before(*this);
        LineCapture lines;
        ASSERT_TRUE(Notifications::shared().post(QString::fromLatin1(c.name), c.object));
        drainEvents();
        c.check(*this);
        if (std::string(c.name) == "zelvarSwitchTab" && c.object.typeId() == QMetaType::QString && tab() == "mixer") {
            EXPECT_TRUE(lines.has("[TAB-SWITCH] audio-library → mixer"));
        }
    }
}

TEST_F(Keys, TheGalleryRunsFromItsNotification) {
    int runs = 0;
    view->setGalleryStep(0.001);
    view->setScreenshot([](QWidget*, const QString&) { return QString(); });
    QObject::connect(view.get(), &ContentView::galleryCaptured, [&](int) { ++runs; });
    Notifications::shared().post(QStringLiteral("zelvarCaptureGallery"));
    ASSERT_TRUE(waitFor([&] { return runs == 1; }, 10000));
}

TEST_F(Keys, ARebuildRunsOnceAtATime) {
    key(Qt::Key_R, Cmd);
    key(Qt::Key_R, Cmd);
    EXPECT_EQ(rebuilds, 1) << "a second press while building does nothing";
    ended();
    EXPECT_FALSE(state().isRebuilding.get());
    key(Qt::Key_R, Cmd);
    EXPECT_EQ(rebuilds, 2) << "after a failure a new attempt starts";
}
