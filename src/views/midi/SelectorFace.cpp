#include "views/midi/SelectorFace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv::selectorface {

QFont titleFont() { return ZelvarFonts::themed(9, QFont::Bold, 1.2); }
qreal titleHeight() { return QFontMetricsF(titleFont()).height(); }

void paint(QPainter& p, const QRectF& rect, const QColor& surface, qreal padding, const QString& title)
{
    const QPainterPath bg = continuousRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(bg, surface);
    p.strokePath(bg, QPen(withOpacity(ZelvarColors::metalDark(), 0.4), 1));
    p.setFont(titleFont());
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(rect.left() + padding, rect.top() + padding, rect.width() - 2 * padding, titleHeight()),
               Qt::AlignLeft | Qt::AlignVCenter, title);
}

} // namespace zv::selectorface
