#pragma once
// The curves of the views' animations.
#include <QEasingCurve>

namespace zv {

// Ease-out: quick at first, settling gently (control points (0, 0), (0.58, 1)).
inline QEasingCurve easeOutCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

// Ease-in-out: slow at both ends (control points (0.42, 0), (0.58, 1)).
inline QEasingCurve easeInOutCurve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

} // namespace zv
