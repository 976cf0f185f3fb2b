#include "views/theme/ZelvarShapes.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace zv {

namespace {

// How far along each edge a continuous corner reaches, in units of the radius, and where its
// single cubic's control points sit, measured back from the corner's end points.
constexpr qreal kExtent = 1.528665;
constexpr qreal kControl = 1.238;

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty()) return path;
    const qreal half = std::min(r.width(), r.height()) / 2;
    radius = std::clamp(radius, 0.0, half);
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    const qreal a = kExtent * radius;
    if (a > half) {
        // Too small for the long corner: a plain circular corner of the same radius.
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    const qreal c = a - kControl * radius; // control point distance from the corner
    const qreal l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    path.moveTo(l + a, t);
    path.lineTo(rt - a, t);
    path.cubicTo(rt - c, t, rt, t + c, rt, t + a);
    path.lineTo(rt, b - a);
    path.cubicTo(rt, b - c, rt - c, b, rt - a, b);
    path.lineTo(l + a, b);
    path.cubicTo(l + c, b, l, b - c, l, b - a);
    path.lineTo(l, t + a);
    path.cubicTo(l, t + c, l + c, t, l + a, t);
    path.closeSubpath();
    return path;
}

void strokeInside(QPainter& p, const QRectF& r, qreal radius, qreal width, const QColor& color) {
    if (width <= 0 || color.alpha() == 0) return;
    const qreal h = width / 2;
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(h, h, -h, -h), std::max(0.0, radius - h)));
    p.restore();
}

QRectF topLine(const QRectF& r, qreal height) { return QRectF(r.left(), r.top(), r.width(), height); }

QRectF bottomLine(const QRectF& r, qreal height) {
    return QRectF(r.left(), r.bottom() - height, r.width(), height);
}

} // namespace zv
