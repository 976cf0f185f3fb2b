#include "views/controls/VerticalDragControl.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace zv {

VerticalDragControl::VerticalDragControl(qreal pointsPerRange, QWidget* parent)
    : QWidget(parent), pointsPerRange_(pointsPerRange)
{
    setCursor(Qt::SizeVerCursor);
}

void VerticalDragControl::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

float VerticalDragControl::dragged(float start, qreal dy, qreal pointsPerRange)
{
    const double v = DragValue::at(start, dy, -1.0 / pointsPerRange);
    return float(std::clamp(v, 0.0, 1.0));
}

void VerticalDragControl::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    pressAt_ = e->position();
    e->accept();
}

void VerticalDragControl::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return QWidget::mouseMoveEvent(e);
    const QPointF d = e->position() - pressAt_;
    if (!drag_.active()) {
        if (std::hypot(d.x(), d.y()) < 1) return;
        // The origin is the value shown now, also when it came from outside since the last drag.
        drag_.begin(pressAt_, value_);
        emit gestureBegan();
    }
    emit edited(dragged(float(drag_.startValue()), drag_.translation(e->position()).y(), pointsPerRange_));
}

void VerticalDragControl::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    if (drag_.active()) {
        drag_.end();
        emit gestureEnded();
    }
}

} // namespace zv
