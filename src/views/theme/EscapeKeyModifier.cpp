#include "views/theme/EscapeKeyModifier.h"

#include <QKeyEvent>
#include <QWidget>

#include "views/theme/KeyDownModifier.h"

namespace zv {

EscapeKeyModifier::EscapeKeyModifier(QWidget* view, std::function<void()> action)
    : QObject(view), action_(std::move(action)) {
    view->installEventFilter(this);
}

bool EscapeKeyModifier::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || KeyDownModifier::textFieldHasFocus()) return false;
    key->accept();
    if (!key->isAutoRepeat() && action_) action_();
    return true;
}

} // namespace zv
