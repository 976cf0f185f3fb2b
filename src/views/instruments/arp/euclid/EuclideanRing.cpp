#include "views/instruments/arp/euclid/EuclideanRing.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "views/theme/ZelvarColors.h"

namespace zv {

EuclideanRing::EuclideanRing(std::function<std::vector<bool>()> pattern, QColor on, QColor dim, QWidget* parent)
    : QWidget(parent), pattern_(std::move(pattern)), on_(on), dim_(dim)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QPointF EuclideanRing::dotCentre(int i, int steps) const
{
    const qreal w = width(), h = 120;
    const qreal m = std::min(w, h), r = 0.4 * m;
    const qreal theta = 2 * std::numbers::pi * i / std::max(steps, 1) - std::numbers::pi / 2;
    return {0.5 * w + r * std::cos(theta), 0.5 * m + r * std::sin(theta)};
}

void EuclideanRing::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<bool> pat = pattern_();
    const int n = int(pat.size());
    const qreal w = width(), m = std::min<qreal>(w, 120), r = 0.4 * m;
    p.setPen(QPen(withOpacity(dim_, 0.2), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0.5 * w, 0.5 * m), r, r);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
        const bool onset = pat[size_t(i)];
        const qreal d = onset ? 10 : 6;
        p.setBrush(onset ? on_ : withOpacity(dim_, 0.3));
        p.drawEllipse(dotCentre(i, n), d / 2, d / 2);
    }
    // The row of steps under the ring.
    const qreal d = n >= 13 ? 10 : 14;
    const qreal rowW = n * d + std::max(n - 1, 0) * 3;
    qreal x = (w - rowW) / 2;
    for (int i = 0; i < n; ++i) {
        p.setBrush(pat[size_t(i)] ? on_ : withOpacity(dim_, 0.25));
        p.drawEllipse(QRectF(x, 128 + (14 - d) / 2, d, d));
        x += d + 3;
    }
}

} // namespace zv
