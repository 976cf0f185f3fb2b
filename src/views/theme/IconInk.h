#pragma once
// Pens, paths and layers the vector icons are drawn with, in the coordinates of the icon's
// design grid. Four stroke kinds: round line (round caps, miter joins), round-joined (round
// caps and joins), outline (butt caps, round joins) and plain (butt caps, miter joins).
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QVector>

#include <initializer_list>

namespace zv {

class IconInk {
public:
    IconInk(QPainter& p, const QColor& color) : p(p), color(color) {}

    QPainter& p;
    const QColor color;

    // The icon's colour at an opacity.
    QColor at(qreal opacity) const;

    void roundLine(const QPainterPath& path, qreal w) { stroke(path, w, Qt::RoundCap, Qt::MiterJoin, color); }
    void roundLine(const QPainterPath& path, qreal w, const QColor& c) { stroke(path, w, Qt::RoundCap, Qt::MiterJoin, c); }
    void roundJoined(const QPainterPath& path, qreal w) { stroke(path, w, Qt::RoundCap, Qt::RoundJoin, color); }
    void roundJoined(const QPainterPath& path, qreal w, const QColor& c) { stroke(path, w, Qt::RoundCap, Qt::RoundJoin, c); }
    void outline(const QPainterPath& path, qreal w) { stroke(path, w, Qt::FlatCap, Qt::RoundJoin, color); }
    void outline(const QPainterPath& path, qreal w, const QColor& c) { stroke(path, w, Qt::FlatCap, Qt::RoundJoin, c); }
    void plain(const QPainterPath& path, qreal w) { stroke(path, w, Qt::FlatCap, Qt::MiterJoin, color); }
    void plain(const QPainterPath& path, qreal w, const QColor& c) { stroke(path, w, Qt::FlatCap, Qt::MiterJoin, c); }
    void stroke(const QPainterPath& path, qreal w, Qt::PenCapStyle cap, Qt::PenJoinStyle join,
                const QColor& c, const QVector<qreal>& dash = {});

    void fill(const QPainterPath& path) { fill(path, color); }
    void fill(const QPainterPath& path, const QColor& c);
    void fill(const QPainterPath& path, const QBrush& b);

    // A glow: the rounded rectangle (or ellipse) filled with `c` and blurred by `radius`.
    void glow(const QRectF& r, qreal cornerRadius, bool ellipse, qreal radius, const QColor& c);

    // Draws `f` inside a transparency layer of the given opacity.
    template <class F>
    void layer(qreal opacity, F f) {
        p.save();
        p.setOpacity(p.opacity() * opacity);
        f();
        p.restore();
    }
};

namespace icon {

QPainterPath line(qreal x1, qreal y1, qreal x2, qreal y2);
QPainterPath poly(std::initializer_list<QPointF> points, bool closed = false);
QPainterPath circle(qreal x, qreal y, qreal d);
QPainterPath ellipse(qreal x, qreal y, qreal w, qreal h);
QPainterPath rectangle(qreal x, qreal y, qreal w, qreal h);
QPainterPath rrect(qreal x, qreal y, qreal w, qreal h, qreal radius);
// An arc about (cx, cy) from a0 to a1 degrees, measured from +x towards +y and running through
// increasing angles (clockwise on the screen).
QPainterPath arc(qreal cx, qreal cy, qreal r, qreal a0, qreal a1);
void addArc(QPainterPath& path, qreal cx, qreal cy, qreal r, qreal a0, qreal a1);
// A grey of white level w.
QColor white(qreal level, qreal opacity = 1);
QColor srgb(qreal r, qreal g, qreal b, qreal opacity = 1);

} // namespace icon

} // namespace zv
