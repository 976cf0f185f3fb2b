#pragma once
// Key presses for a panel: while the panel holds the keyboard focus (or contains the focused
// widget), each press of a key passes the characters it typed, lower-cased, to the handler;
// true means the press was used and goes no further. Auto-repeats of a held key, releases,
// lone modifier keys and presses while a text field has the focus do not reach the handler.
// Modifiers are not filtered: a press with Ctrl or Alt held arrives with its characters.
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace zv {

class KeyDownModifier : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const QString& characters)>;

    // Owned by `view`; lives as long as it.
    KeyDownModifier(QWidget* view, Handler handler);

    // Whether the focused widget is one that takes typed text.
    static bool textFieldHasFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
};

} // namespace zv
