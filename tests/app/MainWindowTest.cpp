// The main window: its content slot, its content's appear and disappear signals, and every
// menu command's effect (one table), shortcut and the items that follow the engine state.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/midi/MidiInput.h"
#include "platform/Notifications.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "support/FeatureDoubles.h"
#include "support/LineCapture.h"
#include "support/TempHome.h"

namespace zv::test {
namespace {

using FI = ForthInstrument;

// Every notification the menus can post, while alive, as "name" or "name object".
class Posted {
public:
    Posted()
    {
        using N = Notifications;
        const std::pair<const char*, void (N::*)(const QVariant&)> names[] = {
            {"zelvarShowSettings", &N::zelvarShowSettings},   {"zelvarOpenFile", &N::zelvarOpenFile},
            {"zelvarSaveProject", &N::zelvarSaveProject},     {"zelvarSaveProjectAs", &N::zelvarSaveProjectAs},
            {"zelvarLoadProject", &N::zelvarLoadProject},     {"zelvarBounce", &N::zelvarBounce},
            {"zelvarMidiLearn", &N::zelvarMidiLearn},         {"zelvarSwitchTab", &N::zelvarSwitchTab},
            {"zelvarSelectInstrumentTrack", &N::zelvarSelectInstrumentTrack},
            {"zelvarSetupTemplate", &N::zelvarSetupTemplate}, {"zelvarCaptureGallery", &N::zelvarCaptureGallery},
        };
        for (const auto& [name, signal] : names) {
            const std::string n = name;
            QObject::connect(&N::shared(), signal, &context, [this, n](const QVariant& v) {
                list.push_back(n + (v.isValid() ? " " + v.toString().toStdString() : ""));
            });
        }
    }
    std::vector<std::string> list;

private:
    QObject context;
};

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainEvents();
        s.audioHostLibraryName = "zv_audio_absent";
        s.controlLinkPath = (home.path() + "/zv_ui.shm").toStdString();
        s.routeLogPath = (home.path() + "/route.log").toStdString();
        ASSERT_TRUE(s.engine->startHeadless());
        hooks.quit = [this] { called.push_back("quit"); };
        hooks.relaunch = [this] { called.push_back("relaunch"); };
        hooks.rebuildAndRelaunch = [this] { called.push_back("rebuildAndRelaunch"); };
        hooks.captureScreenshot = [this] { called.push_back("captureScreenshot"); };
        w = std::make_unique<MainWindow>(s, hooks);
    }
    QAction* item(const char* menu, const char* title) { return w->commands().action(menu, title); }
    // The MIDI menu's texts between its second and third dividers.
    std::vector<std::string> deviceLines()
    {
        std::vector<std::string> out;
        int dividers = 0;
        for (QAction* a : w->commands().menu("MIDI")->actions()) {
            if (a->isSeparator()) {
                ++dividers;
                continue;
            }
            if (dividers == 1) out.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (off)"));
        }
        return out;
    }

    TempHome home;
    LineCapture lines;
    EngineState s{48000, 256};
    MenuCommands::Hooks hooks;
    std::vector<std::string> called;
    std::unique_ptr<MainWindow> w;
};

TEST_F(Window, EveryMenuCommandReachesItsTarget)
{
    Trace trace;
    installTracingInstruments(s, trace);
    struct Row {
        const char* menu;
        const char* item;
        QKeySequence shortcut;
        std::vector<std::string> posted; // notifications, in order (synchronous ones)
        std::vector<std::string> hook;   // application operations
        std::function<bool()> effect;    // on the engine state
    };
    auto none = [] { return true; };
    const Row rows[] = {
        {"Zelvar", "Settings...", QKeySequence("Ctrl+,"), {"zelvarShowSettings"}, {}, none},
        {"Zelvar", "Quit Zelvar", QKeySequence("Ctrl+Q"), {}, {"quit"}, none},
        {"File", "Open Audio File...", QKeySequence("Ctrl+O"), {"zelvarOpenFile"}, {}, none},
        {"File", "Save Project", QKeySequence("Ctrl+S"), {"zelvarSaveProject"}, {}, none},
        {"File", "Save Project As...", QKeySequence("Ctrl+Shift+S"), {"zelvarSaveProjectAs"}, {}, none},
        {"File", "Load Project...", QKeySequence("Ctrl+Shift+O"), {"zelvarLoadProject"}, {}, none},
        {"File", "Bounce to Disk...", QKeySequence("Ctrl+Shift+B"), {"zelvarBounce"}, {}, none},
        {"Developer", "Refresh App", QKeySequence("Ctrl+R"), {}, {"relaunch"}, none},
        {"Developer", "Rebuild & Relaunch", QKeySequence("Ctrl+Shift+R"), {}, {"rebuildAndRelaunch"}, none},
        {"Developer", "Dev Panel", QKeySequence("Ctrl+D"), {"zelvarSwitchTab dev"}, {}, none},
        {"Developer", "Brimble Chat", QKeySequence(), {"zelvarSwitchTab brimble"}, {}, none},
        {"Instruments", "Drums", QKeySequence("Ctrl+2"), {"zelvarSwitchTab drums"}, {}, [&] { return s.forthInstrument == FI::drums; }},
        {"Instruments", "Arpeggiator", QKeySequence("Ctrl+3"), {"zelvarSwitchTab arp-editor"}, {}, [&] { return s.forthInstrument == FI::arp; }},
        {"Instruments", "Reradi Sampler", QKeySequence("Ctrl+4"), {"zelvarSwitchTab arcade"}, {}, [&] { return s.forthInstrument == FI::arcade; }},
        {"Instruments", "Sculptor", QKeySequence("Ctrl+5"), {"zelvarSwitchTab sculptor"}, {}, [&] { return s.forthInstrument == FI::arcade; }},
        {"Instruments", "Fiber", QKeySequence("Ctrl+6"), {"zelvarSwitchTab fiber"}, {}, [&] { return s.forthInstrument == FI::arcade; }},
        {"Instruments", "Mono Synth", QKeySequence("Ctrl+7"), {"zelvarSwitchTab mono-synth"}, {}, [&] { return s.forthInstrument == FI::fm; }},
        {"Instruments", "Partials", QKeySequence("Ctrl+8"), {"zelvarSwitchTab partials-synth"}, {}, [&] { return s.forthInstrument == FI::string; }},
        {"Instruments", "Chain Synth", QKeySequence("Ctrl+9"), {"zelvarSwitchTab chain-synth"}, {}, [&] { return s.forthInstrument == FI::pluck; }},
        {"Instruments", "Choir", QKeySequence("Ctrl+0"), {"zelvarSwitchTab choir"}, {}, [&] { return s.forthInstrument == FI::choir; }},
        {"Instruments", "Metronome", QKeySequence("Ctrl+K"), {}, {}, [&] { return s.forthInstrument == FI::metronome; }},
        {"Instruments", "Synth", QKeySequence("Ctrl+1"), {"zelvarSwitchTab rirodurev"}, {}, [&] { return s.riroDurevActive(); }},
        {"MIDI", "Connect All Devices", QKeySequence("Ctrl+Shift+M"), {}, {}, [&] { return s.midiInput != nullptr; }},
        {"MIDI", "Disconnect All", QKeySequence(), {}, {}, [&] { return s.midiDeviceNames.get().empty() && s.midiInput->midiClient() == 0; }},
        {"MIDI", "Refresh Device List", QKeySequence(), {}, {}, [&] { return s.midiDeviceNames.get().empty(); }},
        {"MIDI", "MIDI Learn...", QKeySequence("Ctrl+Shift+L"), {"zelvarMidiLearn"}, {}, none}, // and see below
        {"MIDI", "Clear All Mappings", QKeySequence(), {}, {}, [&] { return s.midiInput->ccToParamMap().empty(); }},
        {"MIDI", "Map Pad to Current View", QKeySequence("Ctrl+Shift+N"), {}, {},
         [&] { return s.isLearningNoteAction.get() && s.pendingNoteActionTab.get() == std::optional<std::string>("timeline"); }},
        {"MIDI", "Clear All Pad Mappings", QKeySequence(), {}, {}, [&] { return s.midiNoteActions.get().empty(); }},
        {"Session", "Electronic — Synth + Drums", QKeySequence(), {}, {}, [&] { return s.forthInstrument == FI::drums; }},
        {"Session", "Keyboard Shortcuts", QKeySequence("Ctrl+Shift+/"), {"zelvarSwitchTab features"}, {}, none},
        {"Session", "Capture Screenshot", QKeySequence("Ctrl+Shift+P"), {}, {"captureScreenshot"}, none},
        {"Session", "Capture Gallery", QKeySequence(), {"zelvarCaptureGallery"}, {}, none},
    };
    s.activePanel = "timeline";
    s.midiNoteActions = std::map<uint8_t, std::string>{{40, "mixer"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.menu) + " / " + row.item);
        QAction* a = item(row.menu, row.item);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->shortcut(), row.shortcut);
        EXPECT_TRUE(a->isEnabled());
        Posted posted;
        called.clear();
        a->trigger();
        EXPECT_EQ(posted.list, row.posted) << "posted while the item ran";
        EXPECT_EQ(called, row.hook);
        EXPECT_TRUE(row.effect());
        drainEvents(); // the selection's own tab switch lands on a later turn
    }
    EXPECT_EQ(w->commands().menu("Instruments")->actions().size(), 13);
}

TEST_F(Window, SelectingAnInstrumentPostsItsOwnTabAfterTheMenusSwitch)
{
    Posted posted;
    item("Instruments", "Mono Synth")->trigger();
    EXPECT_EQ(posted.list, std::vector<std::string>{"zelvarSwitchTab mono-synth"});
    drainEvents();
    ASSERT_EQ(posted.list.size(), 2u);
    EXPECT_EQ(posted.list[1].rfind("zelvarSwitchTab ", 0), 0u) << "the selection decides the panel last";
}

TEST_F(Window, MenusFollowTheEngineState)
{
    // The instrument in use carries the badge; items without one never do.
    s.forthEnsureInstrument(FI::fm);
    drainEvents();
    for (const char* title : {"Synth", "Drums", "Arpeggiator", "Reradi Sampler", "Mono Synth", "Partials",
                              "Chain Synth", "Choir", "Metronome"})
        EXPECT_EQ(item("Instruments", title)->isChecked(), std::string(title) == "Mono Synth") << title;
    EXPECT_FALSE(item("Instruments", "Sculptor")->isCheckable());

    EXPECT_EQ(deviceLines(), std::vector<std::string>{"No MIDI devices detected (off)"});
    s.midiDeviceNames = std::vector<std::string>{"Keystep 37", "nanoKONTROL2"};
    drainEvents();
    EXPECT_EQ(deviceLines(), (std::vector<std::string>{"Keystep 37 (off)", "nanoKONTROL2 (off)"}));
    item("MIDI", "Disconnect All")->trigger();
    EXPECT_EQ(deviceLines(), std::vector<std::string>{"No MIDI devices detected (off)"});

    // Pad learn: the title follows the learning state; two choices return to the start.
    QAction* pad = item("MIDI", "Map Pad to Current View");
    QAction* clear = item("MIDI", "Clear All Pad Mappings");
    EXPECT_FALSE(clear->isEnabled()) << "nothing to clear";
    pad->trigger();
    EXPECT_EQ(pad->text(), "Pad Learn Armed — hit a pad...");
    pad->trigger();
    EXPECT_EQ(pad->text(), "Map Pad to Current View");
    EXPECT_FALSE(s.isLearningNoteAction.get());
    EXPECT_EQ(s.pendingNoteActionTab.get(), std::nullopt);
    // A pad hit while learning maps it; then there is something to clear.
    pad->trigger();
    s.routeNoteOn(44, 100, 0);
    drainEvents();
    EXPECT_EQ(pad->text(), "Map Pad to Current View");
    EXPECT_TRUE(clear->isEnabled());
    clear->trigger();
    EXPECT_FALSE(clear->isEnabled());
}

TEST_F(Window, MidiLearnArmsTheInputForTheLastTouchedControl)
{
    Posted posted;
    QAction* learn = item("MIDI", "MIDI Learn...");
    EXPECT_EQ(learn->shortcut(), QKeySequence("Ctrl+Shift+L"));
    learn->trigger();
    EXPECT_EQ(posted.list, std::vector<std::string>{"zelvarMidiLearn"});
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::nullopt) << "nothing touched yet";
    EXPECT_TRUE(lines.has("[MIDI] Learn: move a control first"));

    s.routeCC(5001, 0.0f); // a control drove the play/pause parameter
    learn->trigger();
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::optional<uint32_t>(5001));
    ASSERT_TRUE(s.midiInput);
    EXPECT_EQ(s.midiInput->learnParamId(), std::optional<uint32_t>(5001));
    learn->trigger();
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::nullopt) << "chosen again, the learn is cancelled";
    EXPECT_EQ(s.midiInput->learnParamId(), std::nullopt);
}

TEST_F(Window, ClearAllMappingsEmptiesTheEngineMapAndTheLearnStore)
{
    s.midiConnect();
    ASSERT_TRUE(s.midiInput);
    {
        std::lock_guard lock(s.engine->midiLock);
        s.engine->ccToParamMap[20] = 5;
    }
    ForthMidiDB& store = s.midiInput->midiDB();
    store.open();
    store.put(21, 6);
    s.midiInput->loadMidiMappings();
    ASSERT_EQ(s.midiInput->ccToParamMap().count(21), 1u);

    item("MIDI", "Clear All Mappings")->trigger();
    EXPECT_TRUE(s.engine->ccToParamMap.empty());
    EXPECT_TRUE(s.midiInput->ccToParamMap().empty());
    EXPECT_TRUE(store.loadAll().empty()) << "the store forgets them too";
}

TEST_F(Window, ShortcutsWorkFromTheKeyboard)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    Posted posted;
    QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(posted.list, (std::vector<std::string>{"zelvarOpenFile", "zelvarBounce"}));
    w->close();
}

TEST_F(Window, ContentAppearsOnceAndDisappearsOnClose)
{
    int appeared = 0, gone = 0;
    QObject::connect(w.get(), &MainWindow::contentAppeared, [&] { ++appeared; });
    QObject::connect(w.get(), &MainWindow::contentDisappeared, [&] { ++gone; });
    ASSERT_TRUE(w->content());
    EXPECT_EQ(w->centralWidget(), w->content());

    auto* main = new QWidget;
    main->setObjectName("main view");
    w->setContent(main);
    EXPECT_EQ(w->centralWidget(), main);
    EXPECT_EQ(appeared, 0) << "nothing is shown yet";

    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    EXPECT_EQ(appeared, 1);
    w->hide();
    w->show();
    auto* other = new QWidget;
    w->setContent(other); // a shown window's new content does not appear a second time
    drainEvents();
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(gone, 0);
    w->close();
    EXPECT_EQ(gone, 1);
    w.reset();
    EXPECT_EQ(gone, 1) << "once";
}

} // namespace
} // namespace zv::test
