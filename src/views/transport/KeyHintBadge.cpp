#include "views/transport/KeyHintBadge.h"

#include <QFontMetricsF>
#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kPadX = 3, kPadY = 1, kRadius = 3;

QFont badgeFont() { return ZelvarFonts::themed(7, QFont::Bold); }

} // namespace

QSizeF KeyHintBadge::size(const QString& hint) {
    const QFontMetricsF m(badgeFont());
    return QSizeF(m.horizontalAdvance(hint) + 2 * kPadX, m.height() + 2 * kPadY);
}

void KeyHintBadge::paint(QPainter& p, QPointF topLeft, const QString& hint) {
    const QFont f = badgeFont();
    const QFontMetricsF m(f);
    const QRectF r(topLeft, QSizeF(m.horizontalAdvance(hint) + 2 * kPadX, m.height() + 2 * kPadY));
    p.fillPath(continuousRoundedRect(r, kRadius), ZelvarColors::bgPanel());
    strokeInside(p, r, kRadius, 1, withOpacity(ZelvarColors::accentPrimary(), 0.2));
    p.setFont(f);
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QPointF(r.left() + kPadX, r.top() + kPadY + m.ascent()), hint);
}

} // namespace zv
