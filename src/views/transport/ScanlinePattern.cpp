#include "views/transport/ScanlinePattern.h"

#include <QPainter>

namespace zv {

void ScanlinePattern::paint(QPainter& p, const QRectF& area) {
    if (!(area.height() > 0)) return;
    const QColor stripe = QColor::fromRgbF(0, 0, 0, 0.08f);
    for (qreal y = 0; y < area.height(); y += 4)
        p.fillRect(QRectF(area.left(), area.top() + y + 2, area.width(), 2), stripe);
}

} // namespace zv
