#include "views/main/KeyMonitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "views/theme/KeyDownModifier.h"

namespace zv {

KeyMonitor::KeyMonitor(QWidget* view, std::function<bool()> closeTopModal)
    : QObject(view), view_(view), closeTopModal_(std::move(closeTopModal)) {
    qApp->installEventFilter(this);
    ++installed_;
}

KeyMonitor::~KeyMonitor() {
    if (qApp) qApp->removeEventFilter(this);
    --installed_;
}

int KeyMonitor::installed() { return installed_; }

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
    // A key event of the window goes to its focus widget (the window itself when nothing has the
    // focus) and on to that widget's parents while unused; the monitor acts at the first of
    // these, so each press acts once.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!view_ || !widget) return false;
    QWidget* top = view_->window();
    QWidget* focus = top->focusWidget();
    const QWidget* first = focus ? focus : top;
    if (widget != first) return false;
    if (KeyDownModifier::textFieldHasFocus()) return false;

    auto& key = static_cast<QKeyEvent&>(*event);
    if (type == QEvent::KeyPress) {
        if (key.key() == Qt::Key_Escape && closeTopModal_) {
            if (key.isAutoRepeat()) return false;
            if (closeTopModal_()) return true;
        }
        return keyDown_ && keyDown_(key);
    }
    return keyUp_ && keyUp_(key);
}

} // namespace zv
