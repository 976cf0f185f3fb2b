#pragma once
// Angles of the mixer's knobs: screen degrees measured clockwise from 12 o'clock.
#include <QPainter>
#include <QPointF>
#include <cmath>
#include <numbers>

namespace zv::knob {

inline QPointF radial(QPointF c, qreal r, double deg)
{
    const double a = deg * std::numbers::pi / 180.0;
    return {c.x() + r * std::sin(a), c.y() - r * std::cos(a)};
}
// The arc of radius r from `fromDeg` to `toDeg` the short way (clockwise when toDeg > fromDeg).
inline void arc(QPainter& p, QPointF c, qreal r, double fromDeg, double toDeg)
{
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.drawArc(box, int(std::lround((90.0 - fromDeg) * 16)), int(std::lround(-(toDeg - fromDeg) * 16)));
}

} // namespace zv::knob
