#pragma once
// A small arc knob of the drum machine's sound section: the ring, the value and the label. A
// vertical drag moves the value by its range per 100 points (up raises it), measured from where
// the drag began; the knob owns no value and reports each new one with `edited`.
#include <QString>
#include <QWidget>

#include "views/controls/DragValue.h"

namespace zv {

class DrumArcKnob : public QWidget {
    Q_OBJECT
public:
    DrumArcKnob(const QString& label, float min, float max, QWidget* parent = nullptr);

    void setValue(float v);
    float value() const { return value_; }
    bool isDragging() const { return drag_.active(); }
    // "%.0f" for ranges above 10, else "%.1f"; no unit.
    QString displayValue() const;
    static float dragged(float startValue, float min, float max, qreal dy);

    QSize sizeHint() const override { return {44, 58}; }

signals:
    void gestureBegan();
    void edited(float value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString label_;
    float min_, max_, value_;
    PressDrag drag_;
};

} // namespace zv
