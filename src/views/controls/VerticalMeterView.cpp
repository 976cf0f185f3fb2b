#include "views/controls/VerticalMeterView.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/theme/FaceCache.h"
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
    // The well and the lit bar come from cached faces (a meter repaints every display frame; an
    // antialiased rounded fill per meter per frame is dear). The bar's top sits on a whole device
    // pixel so each height is one face.
    FaceCache::paint(p, r, FaceKey{{FaceCache::themePart(), qint64('V'), qint64('M')}},
                     [](QPainter& fp, const QRectF& local) {
                         fp.setPen(QPen(black(0.3), 0.5));
                         fp.setBrush(ZelvarColors::bgInset());
                         fp.drawRoundedRect(local.adjusted(0.25, 0.25, -0.25, -0.25), 2, 2);
                     });
    QRectF bar = barRect();
    if (!bar.isEmpty()) {
        const qreal dpr = devicePixelRatioF();
        bar.setTop(std::round(bar.top() * dpr) / dpr);
        if (bar.height() > 0)
            FaceCache::paint(p, bar, FaceKey{{FaceCache::themePart(), qint64('V'), qint64('B')}},
                             [](QPainter& fp, const QRectF& local) {
                                 QLinearGradient g(local.topLeft(), local.bottomLeft());
                                 g.setColorAt(0.0, ZelvarColors::meterRed());
                                 g.setColorAt(0.15, ZelvarColors::meterOrange());
                                 g.setColorAt(0.3, ZelvarColors::meterYellow());
                                 g.setColorAt(0.6, ZelvarColors::meterGreen());
                                 g.setColorAt(1.0, ZelvarColors::meterGreenLow());
                                 fp.setPen(Qt::NoPen);
                                 fp.setBrush(g);
                                 fp.drawRoundedRect(local, 1.5, 1.5);
                             });
    }
    // Ten ticks dividing the height into eleven parts, over the bar: one transparent face.
    FaceCache::paint(p, r, FaceKey{{qint64('V'), qint64('T')}}, [](QPainter& fp, const QRectF& local) {
        const qreal gap = (local.height() - 10 * 0.5) / 11.0;
        for (int i = 1; i <= 10; ++i)
            fp.fillRect(QRectF(1, i * gap + (i - 1) * 0.5, local.width() - 2, 0.5), black(0.25));
    });
}

} // namespace zv
