#pragma once
// The window's keyboard monitor: one application event filter, installed once for the life of
// the window's content (showing the window again adds nothing), that sees each key press and
// release of the window before any view and before the menu shortcuts, once per press. The
// window's commands and note keyboard plug in as the key-down and key-up handlers.
//
// A focused text field gets its keys: a key the field uses itself (typing, its cursor and
// editing keys, its undo and clipboard chords) goes to the field; Escape and the chords the
// field does not use still reach the handler, told that text entry is active.
//
// Auto-repeat: a held key acts once. Repeats of a key whose press was used are swallowed,
// except the arrow keys, which act again at each repeat; repeats of a key that was passed on
// pass on.
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class QKeyEvent;
class QWidget;

namespace zv {

// One key press or release as the handlers see it.
struct KeyInput {
    int key = 0;             // Qt::Key
    // What the key types with Shift applied and every other modifier ignored (not lower-cased);
    // empty for keys that type nothing.
    QString characters;
    bool command = false;    // Ctrl
    bool shift = false;
    bool control = false;    // Meta
    bool option = false;     // Alt
    bool autoRepeat = false;
    bool textEntry = false;  // a text field has the focus
    int64_t sender = 0;      // the typing keyboard; 0: not told apart
    QString senderName;      // that keyboard's name, where the platform gives one

    // From a key event; `textEntry` as given.
    static KeyInput from(const QKeyEvent& e, bool textEntry);
};

class KeyMonitor : public QObject {
    Q_OBJECT
public:
    // True: the key was used and goes no further.
    using Handler = std::function<bool(const KeyInput&)>;

    // Watches the keys of `view`'s window; removed when `view` goes.
    explicit KeyMonitor(QWidget* view);
    ~KeyMonitor() override;

    void setKeyDownHandler(Handler h) { keyDown_ = std::move(h); }
    void setKeyUpHandler(Handler h) { keyUp_ = std::move(h); }

    // A panel's own keys, tried before the window's handler while `owner` is on screen in the
    // monitored window; the panel added last is asked first and the first that uses a press
    // ends it, so each press acts once. Removed when `owner` goes.
    static void addScreenHandler(QWidget* owner, Handler h);

    // Number of monitors alive in the application (each window content installs one).
    static int installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool press(QKeyEvent& e, QWidget* focus);
    static bool fieldUses(QWidget* focus, const QKeyEvent& e);

    QPointer<QWidget> view_;
    Handler keyDown_, keyUp_;
    // The press decided at its shortcut check, answered again when the press itself arrives.
    struct Decided {
        int key = 0;
        int modifiers = 0;
        bool used = false;
    };
    std::optional<Decided> decided_;
    std::set<int> usedKeys_; // keys held down whose press was used
    static inline int installed_ = 0;
    struct ScreenHandler {
        QPointer<QWidget> owner;
        Handler handler;
    };
    static std::vector<ScreenHandler>& screenHandlers();
    bool screenHandlersUse(const KeyInput& in) const;
};

} // namespace zv
