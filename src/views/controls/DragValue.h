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

// A press that becomes a drag after one point of travel: the owner emits its gesture's start on
// the move that crosses it, and its end only for a press that moved.
class PressDrag {
public:
    void press(QPointF at, double value) {
        drag_.begin(at, value);
        moved_ = false;
    }
    bool active() const { return drag_.active(); }
    double startValue() const { return drag_.startValue(); }
    // False while the press has not travelled a point yet; `began` turns true on the move that
    // starts the drag.
    bool move(QPointF now, QPointF& translation, bool& began) {
        began = false;
        if (!drag_.active()) return false;
        translation = drag_.translation(now);
        if (!moved_) {
            if (translation.x() * translation.x() + translation.y() * translation.y() < 1) return false;
            moved_ = began = true;
        }
        return true;
    }
    // True when a drag (not a mere press) ended.
    bool release() {
        const bool ended = drag_.active() && moved_;
        drag_.end();
        moved_ = false;
        return ended;
    }

private:
    DragValue drag_;
    bool moved_ = false;
};

} // namespace zv
