#pragma once
// The shapes the decorations are made of: rounded rectangles with continuous corners (the
// curve leaves the straight edge gradually, 1.53 × radius before the corner, instead of a
// circular arc), and borders drawn wholly inside a shape.
#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace zv {

QPainterPath continuousRoundedRect(const QRectF& r, qreal radius);

// A border `width` wide lying wholly inside the rounded rectangle: the shape inset by half the
// width, stroked with that width.
void strokeInside(QPainter& p, const QRectF& r, qreal radius, qreal width, const QColor& color);

// A line 1 point high across `r` at the top or bottom edge.
QRectF topLine(const QRectF& r, qreal height = 1.0);
QRectF bottomLine(const QRectF& r, qreal height = 1.0);

} // namespace zv
