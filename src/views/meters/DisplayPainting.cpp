#include "views/meters/DisplayPainting.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zv::displaypaint {

void spinner(QPainter& p, const QRectF& box, int phase, const QColor& c)
{
    p.save();
    p.setPen(QPen(c, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(box.adjusted(1, 1, -1, -1), -phase * 16 * 30, 270 * 16);
    p.restore();
}

qreal textWidth(const QString& text, const QFont& f) { return std::ceil(QFontMetricsF(f).horizontalAdvance(text)); }

qreal textAt(QPainter& p, qreal x, const QRectF& row, const QString& text, const QFont& f, const QColor& c)
{
    const qreal w = textWidth(text, f) + 1;
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRectF(x, row.top(), w, row.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    return x + w;
}

} // namespace zv::displaypaint
