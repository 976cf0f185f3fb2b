#include "views/controls/WaveformPreview.h"

#include <QPainter>
#include <cmath>

#include "views/theme/ZelvarColors.h"

namespace zv {

WaveformPreview::WaveformPreview(QWidget* parent) : QWidget(parent) { setFixedHeight(48); }

void WaveformPreview::setShape(Shape s)
{
    if (s == shape_) return;
    shape_ = s;
    path_ = cycle(width(), height(), shape_);
    update();
}

double WaveformPreview::sample(double phase, Shape shape)
{
    const double t = phase / (2 * M_PI);
    switch (shape) {
    case Shape::sine: return std::sin(phase);
    case Shape::saw: return 2 * t - 1;
    case Shape::square: return phase < M_PI ? 1.0 : -1.0;
    case Shape::triangle: return t < 0.5 ? 4 * t - 1 : -4 * t + 3;
    }
    return 0;
}

QPainterPath WaveformPreview::cycle(qreal w, qreal h, Shape shape)
{
    QPainterPath path;
    const int n = w >= 1 ? static_cast<int>(w) : 0;
    for (int i = 0; i < n; ++i) {
        const double s = sample(double(i) / n * 2 * M_PI, shape);
        const QPointF pt(i, h / 2 - (h / 2 - 4) * s);
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    return path;
}

void WaveformPreview::resizeEvent(QResizeEvent*) { path_ = cycle(width(), height(), shape_); }

void WaveformPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::accentPrimary(), 1.5));
    p.drawPath(path_);
    p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.3), 3));
    p.drawPath(path_);
}

} // namespace zv
