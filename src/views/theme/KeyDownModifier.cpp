#include "views/theme/KeyDownModifier.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zv {

namespace {

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock: return true;
    default: return false;
    }
}

// The characters a press typed, lower-cased. With Ctrl held the keyboard reports a control
// character; the handler gets the key's own character, as the Command key gives elsewhere.
QString characters(const QKeyEvent& key) {
    QString text = key.text();
    const int k = key.key();
    const bool control = text.size() == 1 && text.at(0).unicode() < 0x20 && k != Qt::Key_Escape &&
                         k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Backspace;
    if (control && k >= 0x20 && k < 0x7f) text = QString(QChar(k));
    return text.toLower();
}

} // namespace

KeyDownModifier::KeyDownModifier(QWidget* view, Handler handler)
    : QObject(view), handler_(std::move(handler)) {
    view->installEventFilter(this);
}

bool KeyDownModifier::textFieldHasFocus() {
    QWidget* f = QApplication::focusWidget();
    if (!f) return false;
    if (qobject_cast<QLineEdit*>(f) || qobject_cast<QAbstractSpinBox*>(f)) return true;
    if (auto* t = qobject_cast<QTextEdit*>(f)) return !t->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(f)) return !t->isReadOnly();
    if (auto* c = qobject_cast<QComboBox*>(f)) return c->isEditable();
    return false;
}

bool KeyDownModifier::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !handler_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || isModifierKey(key->key()) || textFieldHasFocus()) return false;
    if (!handler_(characters(*key))) return false;
    key->accept();
    return true;
}

} // namespace zv
