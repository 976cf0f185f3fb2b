#pragma once
// Escape for a panel: while the panel holds the keyboard focus (or contains the focused
// widget), a press of Escape runs the action and is consumed, whether or not the action
// changes anything. Once per press: a held Escape does not repeat, and a focused text field
// keeps its Escape.
#include <QObject>

#include <functional>

class QWidget;

namespace zv {

class EscapeKeyModifier : public QObject {
    Q_OBJECT
public:
    EscapeKeyModifier(QWidget* view, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> action_;
};

} // namespace zv
