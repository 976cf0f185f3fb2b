#pragma once
// The face both selectors of the controller panel share: a rounded surface with a faint metal
// outline and a small spaced title in the top-left corner, inset by the panel's padding.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace zv::selectorface {

QFont titleFont();
qreal titleHeight();
void paint(QPainter& p, const QRectF& rect, const QColor& surface, qreal padding, const QString& title);

} // namespace zv::selectorface
