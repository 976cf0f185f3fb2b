#include "views/instruments/polysynth/DraggableADSR.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr qreal kInset = 6;
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
} // namespace

DraggableADSR::DraggableADSR(QColor color, QWidget* parent) : QWidget(parent), color_(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DraggableADSR::setValues(Values v)
{
    if (v == v_) return;
    v_ = v;
    update();
}

std::array<QPointF, 5> DraggableADSR::points(QSizeF size) const
{
    const double w = size.width() - 2 * kInset, h = size.height() - 2 * kInset;
    // Values that are not numbers or negative draw as nothing rather than off the plot.
    const float a = std::max(0.0f, finiteOr(v_.attack, 0)), d = std::max(0.0f, finiteOr(v_.decay, 0));
    const float r = std::max(0.0f, finiteOr(v_.release, 0));
    const float s = std::clamp(finiteOr(v_.sustain, 0), 0.0f, 1.0f);
    double total = double(a + d) + 0.3 + r;
    if (total <= 0.01) total = 0.01;
    const QPointF p0(kInset, size.height() - kInset);
    const QPointF p1(kInset + w * a / total, kInset);
    const QPointF p2(p1.x() + w * d / total, kInset + h * (1.0f - s));
    const QPointF p3(p2.x() + w * 0.3 / total, p2.y());
    const QPointF p4(p3.x() + w * r / total, size.height() - kInset);
    return {p0, p1, p2, p3, p4};
}

DraggableADSR::Values DraggableADSR::dragged(const Values& start, int handle, QPointF t, QSizeF size)
{
    const double w = std::max(1.0, size.width() - 2 * kInset), h = std::max(1.0, size.height() - 2 * kInset);
    const float dx = static_cast<float>(t.x()), dy = static_cast<float>(t.y());
    Values v = start;
    switch (handle) {
    case 0: v.attack = std::clamp(start.attack + dx * static_cast<float>(2.0 / (0.35 * w)), 0.001f, 2.0f); break;
    case 1:
        v.decay = std::clamp(start.decay + dx * static_cast<float>(2.0 / (0.3 * w)), 0.001f, 2.0f);
        v.sustain = std::clamp(start.sustain - dy / static_cast<float>(h), 0.0f, 1.0f);
        break;
    case 2: v.release = std::clamp(start.release + dx * static_cast<float>(5.0 / (0.35 * w)), 0.001f, 5.0f); break;
    default: break;
    }
    return v;
}

void DraggableADSR::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = size();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 4, 4);
    p.setClipPath(clip);
    p.fillPath(clip, withOpacity(ZelvarColors::bgInset(), 0.5));
    const auto pt = points(s);
    QPainterPath curve(pt[0]);
    curve.quadTo(QPointF(pt[0].x() + 0.4 * (pt[1].x() - pt[0].x()), pt[1].y()), pt[1]);
    curve.quadTo(QPointF(pt[1].x() + 0.3 * (pt[2].x() - pt[1].x()), pt[1].y() + 0.05 * (pt[2].y() - pt[1].y())), pt[2]);
    curve.lineTo(pt[3]);
    curve.quadTo(QPointF(pt[3].x() + 0.3 * (pt[4].x() - pt[3].x()), pt[3].y() + 0.05 * (pt[4].y() - pt[3].y())), pt[4]);
    QPainterPath fill = curve;
    fill.lineTo(pt[4].x(), s.height() - kInset);
    fill.lineTo(kInset, s.height() - kInset);
    fill.closeSubpath();
    p.fillPath(fill, withOpacity(color_, 0.06));
    p.setPen(QPen(color_, 1.5));
    p.drawPath(curve);
    QPen guide(withOpacity(color_, 0.08), 1);
    guide.setDashPattern({2, 3});
    p.setPen(guide);
    p.drawLine(QPointF(pt[1].x(), 4), QPointF(pt[1].x(), s.height() - 4));
    p.drawLine(QPointF(pt[2].x(), 4), QPointF(pt[2].x(), s.height() - 4));
    if (active_ == 1) {
        QPen sus(withOpacity(color_, 0.15), 0.5);
        sus.setDashPattern({3, 3});
        p.setPen(sus);
        p.drawLine(QPointF(0, pt[2].y()), QPointF(s.width(), pt[2].y()));
    }
    const std::array<QPointF, 3> handles{pt[1], pt[2], pt[4]};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const bool on = active_ == i;
        const qreal r = on ? 6 : 4.5;
        p.setBrush(withOpacity(color_, on ? 0.3 : 0.12));
        p.drawEllipse(handles[std::size_t(i)], r + (on ? 3 : 1.5), r + (on ? 3 : 1.5));
        p.setBrush(withOpacity(color_, on ? 1.0 : 0.75));
        p.drawEllipse(handles[std::size_t(i)], r, r);
    }
    if (!active_) return;
    QString text;
    if (*active_ == 0) text = RiroDurevFormat::time(v_.attack);
    else if (*active_ == 1) text = RiroDurevFormat::time(v_.decay) + QString::asprintf(" %.0f%%", double(v_.sustain) * 100);
    else text = RiroDurevFormat::time(v_.release);
    const QFont f = ZelvarFonts::themed(7, QFont::Bold);
    const QFontMetricsF m(f);
    const QPointF h = handles[std::size_t(*active_)];
    const QSizeF box(m.horizontalAdvance(text) + 8, m.height() + 2);
    const QRectF r(QPointF(h.x() - box.width() / 2, std::max(h.y() - 14, 14.0) - box.height() / 2), box);
    p.setBrush(ZelvarColors::bgSecondary());
    p.drawRoundedRect(r, 2, 2);
    p.setFont(f);
    p.setPen(color_);
    p.drawText(r, Qt::AlignCenter, text);
}

void DraggableADSR::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    pressAt_ = e->position();
}

void DraggableADSR::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return;
    const QPointF t = e->position() - pressAt_;
    if (!active_) {
        if (std::hypot(t.x(), t.y()) < 2) return;
        const auto pt = points(size());
        const std::array<QPointF, 3> handles{pt[1], pt[2], pt[4]};
        int best = 0;
        double bestD = 1e300;
        for (int i = 0; i < 3; ++i) {
            const QPointF d = handles[std::size_t(i)] - pressAt_;
            const double dist = std::hypot(d.x(), d.y());
            if (dist < bestD) {
                bestD = dist;
                best = i;
            }
        }
        active_ = best;
        start_ = v_;
    }
    emit edited(dragged(start_, *active_, t, size()));
    update();
}

void DraggableADSR::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    if (active_) {
        active_.reset();
        update();
    }
}

} // namespace zv
