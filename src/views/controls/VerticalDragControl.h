#pragma once
// Base of the replicas' knob and fader: a value 0...1 that the owner holds and hands back with
// setValue, edited by a vertical drag that starts after one point of travel. Every step
// reports the value the drag began with, less the upward travel over `pointsPerRange`, clamped.
#include <QWidget>

#include "views/controls/DragValue.h"

namespace zv {

class VerticalDragControl : public QWidget {
    Q_OBJECT
public:
    VerticalDragControl(qreal pointsPerRange, QWidget* parent = nullptr);

    void setValue(float v);
    float value() const { return value_; }
    // The value after a vertical drag of dy points (positive downwards) from `start`.
    static float dragged(float start, qreal dy, qreal pointsPerRange);

signals:
    void gestureBegan();
    void edited(float value);
    void gestureEnded();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    qreal pointsPerRange_;
    float value_ = 0;
    QPointF pressAt_;
    bool pressed_ = false;
    DragValue drag_;
};

} // namespace zv
