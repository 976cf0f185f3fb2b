#pragma once
// The drag rule of every knob, fader and slider: the value when the drag began plus the
// translation since then times the value per point of travel. The result depends only on where
// the pointer is, never on how many move events arrived on the way.
#include <QPointF>

namespace zv {

class DragValue {
public:
    void begin(QPointF at, double value) {
        start_ = at;
        startValue_ = value;
        active_ = true;
    }
    void end() { active_ = false; }
    bool active() const { return active_; }
    QPointF start() const { return start_; }
    double startValue() const { return startValue_; }

    // The translation since the drag began.
    QPointF translation(QPointF now) const { return now - start_; }
    // The value for a translation along one axis.
    static double at(double startValue, double translation, double valuePerPoint) {
        return startValue + translation * valuePerPoint;
    }
    double horizontal(QPointF now, double valuePerPoint) const {
        return at(startValue_, now.x() - start_.x(), valuePerPoint);
    }
    double vertical(QPointF now, double valuePerPoint) const {
        return at(startValue_, now.y() - start_.y(), valuePerPoint);
    }

private:
    QPointF start_;
    double startValue_ = 0;
    bool active_ = false;
};

} // namespace zv
