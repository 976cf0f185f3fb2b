#include "views/theme/IconInk.h"

#include <QPen>

#include <cmath>

#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

QColor IconInk::at(qreal opacity) const { return withOpacity(color, opacity); }

void IconInk::stroke(const QPainterPath& path, qreal w, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                     const QColor& c, const QVector<qreal>& dash) {
    if (c.alpha() == 0) return;
    QPen pen(c, w, Qt::SolidLine, cap, join);
    // A miter may reach ten line widths from the join, measured end to end.
    pen.setMiterLimit(5);
    if (!dash.isEmpty()) {
        QVector<qreal> units;
        for (qreal d : dash) units.push_back(d / w); // the pen measures dashes in line widths
        pen.setDashPattern(units);
    }
    p.strokePath(path, pen);
}

void IconInk::fill(const QPainterPath& path, const QColor& c) {
    if (c.alpha() == 0) return;
    p.fillPath(path, c);
}

void IconInk::fill(const QPainterPath& path, const QBrush& b) { p.fillPath(path, b); }

void IconInk::glow(const QRectF& r, qreal cornerRadius, bool ellipse, qreal radius, const QColor& c) {
    shadows::paintOuter(p, r, cornerRadius, c, radius, {}, ellipse ? shadows::Shape::ellipse : shadows::Shape::roundedRect);
}

namespace icon {

QPainterPath line(qreal x1, qreal y1, qreal x2, qreal y2) {
    QPainterPath p;
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
    return p;
}

QPainterPath poly(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath p;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) p.moveTo(pt);
        else p.lineTo(pt);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p;
}

QPainterPath circle(qreal x, qreal y, qreal d) { return ellipse(x, y, d, d); }

QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath p;
    p.addEllipse(QRectF(x, y, w, h));
    return p;
}

QPainterPath rectangle(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath p;
    p.addRect(QRectF(x, y, w, h));
    return p;
}

QPainterPath rrect(qreal x, qreal y, qreal w, qreal h, qreal radius) {
    return continuousRoundedRect(QRectF(x, y, w, h), radius);
}

void addArc(QPainterPath& path, qreal cx, qreal cy, qreal r, qreal a0, qreal a1) {
    // The path's angles run counter-clockwise on the screen: ours, negated.
    const QRectF box(cx - r, cy - r, 2 * r, 2 * r);
    const QPointF start(cx + r * std::cos(qDegreesToRadians(a0)), cy + r * std::sin(qDegreesToRadians(a0)));
    if (path.elementCount() == 0) path.moveTo(start);
    else path.lineTo(start);
    path.arcTo(box, -a0, -(a1 - a0));
}

QPainterPath arc(qreal cx, qreal cy, qreal r, qreal a0, qreal a1) {
    QPainterPath p;
    addArc(p, cx, cy, r, a0, a1);
    return p;
}

QColor white(qreal level, qreal opacity) { return QColor::fromRgbF(float(level), float(level), float(level), float(opacity)); }

QColor srgb(qreal r, qreal g, qreal b, qreal opacity) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(opacity));
}

} // namespace icon

} // namespace zv
