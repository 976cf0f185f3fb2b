#pragma once
// The main window's keyboard commands and its computer-keyboard note keyboard. The key monitor
// hands every key press here first: Escape closes one sheet or overlay per press, the arrows
// seek and step through the instrument panels, and a fixed table of characters with modifiers
// drives the transport, punch and recording, loop, metronome, mute, zoom, undo, the panels and
// overlays, the file dialogs and the developer rebuild. The rows are tried in order and the
// first that applies runs. A press no row takes goes to the note keyboard: while it is on, 24
// letter and digit keys play two octaves from middle C on the active instrument, one note per
// press, ended by the key's release.
//
// Characters are compared with Shift applied, lower-cased; Ctrl is the command modifier and
// Meta the control modifier; Alt is never looked at.
#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "views/main/KeyMonitor.h"

namespace zv {

class ContentViewState;
class EngineState;

class KeyCommands : public QObject {
    Q_OBJECT
public:
    // What the keys reach of the window itself.
    struct WindowActions {
        std::function<void()> openAudioFile;
        std::function<void()> saveProject;
        std::function<void()> rebuildAndRelaunch;
        std::function<bool()> closeTopModal; // the Escape order; false when nothing was open
    };

    KeyCommands(EngineState& engine, ContentViewState& view, WindowActions actions, QObject* parent = nullptr);

    // True: the press was used.
    bool keyDown(const KeyInput& key);
    // True: the release ended a note of the note keyboard.
    bool keyUp(const KeyInput& key);

    // Ends every note the computer keyboard holds (the window lost the keyboard).
    void releaseHeldNotes();

    // One row of the command table, for the shortcut tests: the character, the three modifier
    // conditions (1 must be held, 0 must not, -1 either) and what the row does.
    struct Row {
        QString character;
        int command, shift, control;
        std::function<void(KeyCommands&)> run;
        // The row applies only while this holds (none: always).
        std::function<bool(const KeyCommands&)> when = {};
        // False: the row hands the press on.
        bool consumes = true;
    };
    static const std::vector<Row>& rows();

private:
    friend struct KeyCommandsAccess;
    bool noteOn(const KeyInput& key);
    bool escape();
    bool arrows(const KeyInput& key);

    EngineState& engine_;
    ContentViewState& view_;
    WindowActions actions_;
};

} // namespace zv
