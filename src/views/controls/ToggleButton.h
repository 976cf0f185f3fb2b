#pragma once
// The on/off button of the instrument panel: its label (or ON / OFF without one) in small bold
// capitals, green while on. It flips nothing itself: a click emits clicked() and the owner
// changes the flag that setOn() then shows.
#include <QAbstractButton>

namespace zv {

class ToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleButton(const QString& label = QString(), QWidget* parent = nullptr);

    void setOn(bool on);
    // The fill and border while on (green by default), as theme accessors.
    void setOnColors(const QColor& (*fill)(), const QColor& (*top)());
    bool isOn() const { return on_; }
    // What the face reads.
    QString faceText() const;
    QColor fillColor() const;
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString label_;
    bool on_ = false;
    const QColor& (*onFill_)() = nullptr;
    const QColor& (*onTop_)() = nullptr;
};

} // namespace zv
