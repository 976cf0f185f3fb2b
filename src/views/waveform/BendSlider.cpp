#include "views/waveform/BendSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "views/theme/ZelvarColors.h"

namespace zv {

BendSlider::BendSlider(double lower, double upper, double step, QColor trackColor, QColor thumbColor,
                       std::function<double()> value, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(std::max(lower, upper)), step_(step), track_(trackColor),
      thumb_(thumbColor), value_(std::move(value))
{
    setFocusPolicy(Qt::NoFocus);
}

double BendSlider::valueAt(double x, double width, double lower, double upper, double step)
{
    if (!(width - 8 > 0) || !(step > 0) || !std::isfinite(x)) return lower;
    const double t = std::clamp((x - 4) / (width - 8), 0.0, 1.0);
    const double raw = lower + t * (upper - lower);
    const double snapped = step * std::round(raw / step);
    return std::clamp(snapped, lower, upper);
}

void BendSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    const double v = value_ ? value_() : lower_;
    const double f = upper_ - lower_ > 0 ? (v - lower_) / (upper_ - lower_) : 0;
    QPainterPath track;
    track.addRoundedRect(QRectF(0, h / 2 - 1.5, w, 3), 2, 2);
    p.fillPath(track, track_);
    const QRectF thumb((w - 8) * f + 4 - 4, h / 2 - 6, 8, 12);
    if (dragging_) {
        QPainterPath glow;
        glow.addRoundedRect(thumb.adjusted(-2, -2, 2, 2), 4, 4);
        p.fillPath(glow, withOpacity(thumb_, 0.25));
    }
    QPainterPath t;
    t.addRoundedRect(thumb, 2, 2);
    p.fillPath(t, thumb_);
}

void BendSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    dragging_ = true;
    emit edited(valueAt(e->position().x(), width(), lower_, upper_, step_));
    update();
}

void BendSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (!dragging_) return;
    emit edited(valueAt(e->position().x(), width(), lower_, upper_, step_));
    update();
}

void BendSlider::mouseReleaseEvent(QMouseEvent*)
{
    dragging_ = false;
    update();
}

void BendSlider::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit doubleTapped();
}

} // namespace zv
