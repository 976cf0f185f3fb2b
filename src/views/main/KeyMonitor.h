#pragma once
// The window's keyboard monitor: one application event filter, installed once for the life of
// the window's content (showing the window again adds nothing), that sees each key press and
// release of the window before any view does, once per press. Escape first closes the topmost
// modal layer (one per press); the window's command keys and note keyboard plug in as the
// key-down and key-up handlers. A key goes to a focused text field first.
#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace zv {

class KeyMonitor : public QObject {
    Q_OBJECT
public:
    // True: the key was used and goes no further.
    using Handler = std::function<bool(QKeyEvent&)>;

    // Watches the keys of `view`'s window; removed when `view` goes.
    KeyMonitor(QWidget* view, std::function<bool()> closeTopModal);
    ~KeyMonitor() override;

    void setKeyDownHandler(Handler h) { keyDown_ = std::move(h); }
    void setKeyUpHandler(Handler h) { keyUp_ = std::move(h); }

    // Number of monitors alive in the application (each window content installs one).
    static int installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> view_;
    std::function<bool()> closeTopModal_;
    Handler keyDown_, keyUp_;
    static inline int installed_ = 0;
};

} // namespace zv
