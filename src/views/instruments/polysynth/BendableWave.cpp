#include "views/instruments/polysynth/BendableWave.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

BendableWave::BendableWave(Kind kind, QColor color, QWidget* parent) : QWidget(parent), kind_(kind), color_(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kind == Kind::oscillator ? 44 : 50);
}

QSize BendableWave::sizeHint() const { return QSize(120, kind_ == Kind::oscillator ? 44 : 50); }

void BendableWave::setShape(double shape)
{
    if (shape == shape_) return;
    shape_ = shape;
    update();
}

void BendableWave::setBend(float bend)
{
    if (bend == bend_) return;
    bend_ = bend;
    update();
}

void BendableWave::setDepth(float depth)
{
    if (depth == depth_) return;
    depth_ = depth;
    update();
}

double BendableWave::sample(double x) const
{
    if (kind_ == Kind::oscillator) return RiroDurevFormat::waveSample(shape_, RiroDurevFormat::warp(x, bend_));
    const double p = std::fmod(2.0 * x, 1.0);
    const double u = RiroDurevFormat::warp(p, bend_);
    const int shape = std::isfinite(shape_) ? static_cast<int>(std::clamp(shape_, -1.0, 5.0)) : 4;
    double v;
    switch (shape) {
    case 0: v = std::sin(2.0 * M_PI * u); break;
    case 1: v = 4.0 * std::abs(u - 0.5) - 1.0; break;
    case 2: v = u < 0.5 ? 1.0 : -1.0; break;
    case 3: v = 1.0 - 2.0 * u; break;
    default: {
        const double n = std::floor(16.0 * x);
        const double r = std::sin(12.9898 * n + 78.233) * 43758.5453;
        v = 2.0 * (r - std::floor(r)) - 1.0;
    }
    }
    return v * (depth_ > 0.15f ? depth_ : 0.15);
}

QPointF BendableWave::bendPoint(QSizeF size) const
{
    return QPointF(0.25 * size.width(), size.height() / 2 - 0.38 * size.height() * sample(0.25));
}

QPainterPath BendableWave::stroke(QSizeF size) const
{
    QPainterPath path;
    for (int i = 0; i <= 80; ++i) {
        const double x = i / 80.0;
        const QPointF pt(x * size.width(), size.height() / 2 - 0.38 * size.height() * sample(x));
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    return path;
}

void BendableWave::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = size();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.fillPath(clip, withOpacity(ZelvarColors::bgInset(), 0.5));
    const bool lfo = kind_ == Kind::lfo;
    const QPainterPath line = stroke(s);
    QPainterPath fill = line;
    fill.lineTo(s.width(), s.height() / 2);
    fill.lineTo(0, s.height() / 2);
    fill.closeSubpath();
    const qreal d = std::clamp<qreal>(depth_, 0, 1);
    p.fillPath(fill, withOpacity(color_, lfo ? 0.04 + 0.08 * d : 0.06));
    p.setPen(QPen(withOpacity(color_, lfo ? 0.3 + 0.7 * d : 1.0), 1.5));
    p.drawPath(line);
    p.setPen(QPen(withOpacity(color_, 0.08), 0.5));
    p.drawLine(QPointF(0, s.height() / 2), QPointF(s.width(), s.height() / 2));
    if (lfo) {
        const QPointF c = bendPoint(s);
        const bool active = mode_ == 1;
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(color_, 0.4 * (active ? 0.5 : 0.35)));
        p.drawEllipse(c, active ? 7.0 : 5.5, active ? 7.0 : 5.5);
        p.save();
        p.translate(c);
        p.rotate(45);
        p.setBrush(withOpacity(color_, active ? 1.0 : 0.6));
        p.drawRect(QRectF(-4, -4, 8, 8));
        p.restore();
    }
    if (std::abs(bend_) > 0.05f) {
        p.setFont(ZelvarFonts::themed(6, QFont::Bold));
        p.setPen(withOpacity(color_, 0.5));
        const QString text = lfo ? QString::asprintf("BEND %+.0f", double(bend_) * 100)
                                 : QString::asprintf("BEND %+.0f%%", double(bend_) * 100);
        const qreal cx = s.width() - (lfo ? 24 : 28);
        p.drawText(QRectF(cx - 30, 0, 60, 14), Qt::AlignCenter, text);
    }
}

void BendableWave::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    start_ = e->position();
}

void BendableWave::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return;
    const QPointF t = e->position() - start_;
    if (!mode_) {
        if (std::hypot(t.x(), t.y()) < 2) return;
        const QPointF h = bendPoint(size());
        mode_ = kind_ == Kind::oscillator || std::hypot(start_.x() - h.x(), start_.y() - h.y()) < 16 ? 1 : 0;
        startBend_ = bend_;
        startDepth_ = depth_;
        update();
    }
    const float w = std::max(1, width()), h = std::max(1, height());
    if (*mode_ == 1)
        emit bendEdited(std::clamp(startBend_ + 2.0f * static_cast<float>(t.x()) / w, -1.0f, 1.0f));
    else
        emit depthEdited(std::clamp(startDepth_ - static_cast<float>(t.y()) / h, 0.0f, 1.0f));
}

void BendableWave::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    if (mode_) {
        mode_.reset();
        update();
    }
}

void BendableWave::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit bendEdited(0.0f);
}

} // namespace zv
