#include "views/controls/VerticalMeterView.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

VerticalMeterView::VerticalMeterView(QWidget* parent) : QWidget(parent) {}

void VerticalMeterView::setLevel(float level)
{
    if (!std::isfinite(level)) level = 0;
    if (level == level_) return;
    level_ = level;
    update();
}

QRectF VerticalMeterView::barRect() const
{
    const qreal h = height() * std::clamp(qreal(level_), 0.0, 1.0);
    if (h <= 0) return {};
    return {1, height() - 1 - h, width() - 2.0, h};
}

void VerticalMeterView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.setPen(QPen(black(0.3), 0.5));
    p.setBrush(ZelvarColors::bgInset());
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 2, 2);
    const QRectF bar = barRect();
    if (!bar.isEmpty()) {
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0.0, ZelvarColors::meterRed());
        g.setColorAt(0.15, ZelvarColors::meterOrange());
        g.setColorAt(0.3, ZelvarColors::meterYellow());
        g.setColorAt(0.6, ZelvarColors::meterGreen());
        g.setColorAt(1.0, ZelvarColors::meterGreenLow());
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }
    // Ten ticks dividing the height into eleven parts.
    const qreal gap = (r.height() - 10 * 0.5) / 11.0;
    for (int i = 1; i <= 10; ++i)
        p.fillRect(QRectF(1, i * gap + (i - 1) * 0.5, r.width() - 2, 0.5), black(0.25));
}

} // namespace zv
