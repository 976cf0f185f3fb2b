#include "views/main/KeyMonitor.h"

#include <QApplication>
#include <QInputDevice>
#include <QKeyEvent>
#include <QWidget>

#include "views/main/X11KeyboardSources.h"
#include "views/theme/KeyDownModifier.h"

namespace zv {

namespace {

constexpr Qt::KeyboardModifiers relevant = Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier;

QString charactersOf(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Backspace: return QString(QChar(0x08));
    case Qt::Key_Delete: return QString(QChar(0x7f));
    case Qt::Key_Tab: return QStringLiteral("\t");
    default: break;
    }
    // Keys that type a character carry its (Shift-applied) code as their key code.
    if (key >= 0x20 && key < 0x01000000) {
        const char32_t c = char32_t(key);
        return QString::fromUcs4(&c, 1);
    }
    return {};
}

// With Shift held, X11 reports the digit row by the symbol it types ("^" for Shift+6); commands
// name the digit. The row's key codes (10…19 for 1…0) hold on every layout; where the platform
// gives none (offscreen), the symbols of the common US layout stand in.
QString shiftedDigit(const QKeyEvent& e) {
    const quint32 code = e.nativeScanCode();
    if (code >= 10 && code <= 19) return QString(QChar(code == 19 ? '0' : char('1' + (code - 10))));
    static const QString symbols = QStringLiteral("!@#$%^&*()");
    const int at = e.key() >= 0x20 && e.key() < 0x80 ? symbols.indexOf(QChar(e.key())) : -1;
    if (at >= 0) return QString(QChar(at == 9 ? '0' : char('1' + at)));
    // Shift+. (the panel-mode chord) arrives as ">" the same way.
    return e.key() == Qt::Key_Greater ? QStringLiteral(".") : QString();
}

bool isArrow(int key) { return key == Qt::Key_Left || key == Qt::Key_Right; }

} // namespace

KeyInput KeyInput::from(const QKeyEvent& e, bool textEntry) {
    KeyInput in;
    in.key = e.key();
    in.characters = charactersOf(e.key());
    const Qt::KeyboardModifiers m = e.modifiers();
    in.command = m.testFlag(Qt::ControlModifier);
    in.shift = m.testFlag(Qt::ShiftModifier);
    in.control = m.testFlag(Qt::MetaModifier);
    in.option = m.testFlag(Qt::AltModifier);
    if (in.shift)
        if (const QString digit = shiftedDigit(e); !digit.isEmpty()) in.characters = digit;
    in.autoRepeat = e.isAutoRepeat();
    in.textEntry = textEntry;
    // Qt gives a key a device of its own only where the platform tells keyboards apart; on X11
    // every key comes through the shared core keyboard and our own layer names the one that
    // typed. Wayland and offscreen do not say.
    if (const QInputDevice* d = e.device();
        d && d != QInputDevice::primaryKeyboard() && d->type() == QInputDevice::DeviceType::Keyboard) {
        in.sender = d->systemId();
        in.senderName = d->name();
    } else if (X11KeyboardSources* x11 = X11KeyboardSources::installed()) {
        const X11KeyboardSources::Source source = x11->sourceOf(e);
        in.sender = source.sender;
        in.senderName = source.name;
    }
    return in;
}

KeyMonitor::KeyMonitor(QWidget* view) : QObject(view), view_(view) {
    X11KeyboardSources::install();
    qApp->installEventFilter(this);
    ++installed_;
}

KeyMonitor::~KeyMonitor() {
    if (qApp) qApp->removeEventFilter(this);
    --installed_;
}

int KeyMonitor::installed() { return installed_; }

std::vector<KeyMonitor::ScreenHandler>& KeyMonitor::screenHandlers() {
    static std::vector<ScreenHandler> handlers;
    return handlers;
}

void KeyMonitor::addScreenHandler(QWidget* owner, Handler h) {
    auto& all = screenHandlers();
    std::erase_if(all, [](const ScreenHandler& s) { return !s.owner; });
    all.push_back({owner, std::move(h)});
}

bool KeyMonitor::screenHandlersUse(const KeyInput& in) const {
    if (!view_) return false;
    // A copy: a handler may add or drop panels.
    const std::vector<ScreenHandler> handlers = screenHandlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->owner && it->owner->isVisible() && it->owner->window() == view_->window() && it->handler &&
            it->handler(in))
            return true;
    return false;
}

bool KeyMonitor::fieldUses(QWidget* focus, const QKeyEvent& e) {
    // The field says which keys it takes for itself by accepting their shortcut check. It is
    // asked directly, past the application's filters.
    QKeyEvent probe(QEvent::ShortcutOverride, e.key(), e.modifiers(), e.text(), e.isAutoRepeat(), e.count());
    probe.ignore();
    static_cast<QObject*>(focus)->event(&probe);
    return probe.isAccepted();
}

bool KeyMonitor::press(QKeyEvent& e, QWidget* focus) {
    const int key = e.key();
    if (e.isAutoRepeat()) {
        if (!usedKeys_.contains(key)) return false;
        if (!isArrow(key)) return true;
    }
    const bool textEntry = KeyDownModifier::takesText(focus);
    // The field's own keys are the field's; Escape always reaches the window.
    if (textEntry && focus && key != Qt::Key_Escape && fieldUses(focus, e)) return false;
    const KeyInput in = KeyInput::from(e, textEntry);
    const bool used = screenHandlersUse(in) || (keyDown_ && keyDown_(in));
    if (used) usedKeys_.insert(key);
    return used;
}

bool KeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
    // A key event of the window goes to its focus widget (the window itself when nothing has the
    // focus) and on to that widget's parents while unused; the monitor acts at the first of
    // these, so each press acts once.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!view_ || !widget) return false;
    QWidget* top = view_->window();
    QWidget* focus = top->focusWidget();
    QWidget* first = focus ? focus : top;
    if (widget != first) return false;

    auto& key = static_cast<QKeyEvent&>(*event);
    const int modifiers = int(key.modifiers() & relevant);
    if (type == QEvent::ShortcutOverride) {
        // Decided here, before the menu shortcuts; a used key is kept from them.
        const bool used = press(key, focus);
        decided_ = Decided{key.key(), modifiers, used};
        if (used) key.accept();
        return used;
    }
    if (type == QEvent::KeyPress) {
        if (decided_ && decided_->key == key.key() && decided_->modifiers == modifiers) {
            const bool used = decided_->used;
            decided_.reset();
            return used;
        }
        decided_.reset();
        return press(key, focus);
    }
    // A repeat's release is no release.
    if (key.isAutoRepeat()) return usedKeys_.contains(key.key());
    usedKeys_.erase(key.key());
    return keyUp_ && keyUp_(KeyInput::from(key, false));
}

} // namespace zv
