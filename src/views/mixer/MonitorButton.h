#pragma once
// The input strip's "M" switch: green with a tinted fill, outline and glow while monitoring,
// grey on the surface colour otherwise.
#include <QAbstractButton>

namespace zv {

class MonitorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MonitorButton(QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return on_; }
    QColor textColor() const;
    QColor fillColor() const;
    QSize sizeHint() const override { return {54, 18}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool on_ = false;
};

} // namespace zv
