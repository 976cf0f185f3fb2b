#pragma once
// The main window's command menus: application, File, Developer, Instruments, MIDI and Session.
// Most items post a notification that the main view answers; the MIDI, instrument and template
// items call the engine state; the developer items relaunch, rebuild or take a screenshot.
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/EngineTypes.h"

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;

namespace zv {

class EngineState;

class MenuCommands : public QObject {
    Q_OBJECT
public:
    // What the items reach outside the engine state (the application's own operations).
    struct Hooks {
        std::function<void()> settings;       // "Settings..." (posts by default)
        std::function<void()> quit;
        std::function<void()> relaunch;
        std::function<void()> rebuildAndRelaunch;
        std::function<void()> captureScreenshot;
    };

    MenuCommands(EngineState& state, QMenuBar& bar, Hooks hooks);

    // The item of a menu by its title as shown ("MIDI", "Connect All Devices"); null when absent.
    QAction* action(const QString& menu, const QString& item) const;
    QMenu* menu(const QString& title) const;

    // Sets the badges, the device list, the pad-learn title and what is enabled from the state.
    void refresh();

private:
    struct Snapshot {
        ForthInstrument active = ForthInstrument::none;
        std::vector<std::string> devices;
        bool learning = false;
        bool hasPadActions = false;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot read() const;
    void apply(const Snapshot& now);

    QMenu* addMenu(const QString& title);
    QAction* addItem(QMenu* menu, const QString& title, const QKeySequence& shortcut, std::function<void()> run);
    void buildApplication();
    void buildFile();
    void buildDeveloper();
    void buildInstruments();
    void buildMidi();
    void buildSession();

    EngineState& state_;
    QMenuBar& bar_;
    Hooks hooks_;
    std::optional<Snapshot> shown_;
    QActionGroup* badges_ = nullptr;
    std::vector<std::pair<QAction*, ForthInstrument>> badged_;
    QMenu* midi_ = nullptr;
    QAction* deviceEnd_ = nullptr;         // the divider after the device list
    std::vector<QAction*> deviceItems_;
    QAction* padLearn_ = nullptr;
    QAction* clearPads_ = nullptr;
};

} // namespace zv
