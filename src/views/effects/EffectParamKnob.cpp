#include "views/effects/EffectParamKnob.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
constexpr qreal kFace = 48;
constexpr qreal kSpacing = 2;
QFont nameFont() { return ZelvarFonts::system(9, QFont::Medium, FontDesign::standard, 1); }
QFont valueFont() { return ZelvarFonts::themed(10); }

QPointF onCircle(QPointF c, qreal r, double deg)
{
    const double a = deg * std::numbers::pi / 180.0;
    return {c.x() + r * std::cos(a), c.y() + r * std::sin(a)};
}

} // namespace

EffectParamKnob::EffectParamKnob(const EffectParam& param, QWidget* parent) : QWidget(parent), param_(param)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void EffectParamKnob::setParam(const EffectParam& param)
{
    if (param == param_) return;
    param_ = param;
    update();
}

float EffectParamKnob::normalized(const EffectParam& p)
{
    if (p.max == p.min) return 0.0f;
    return (p.value - p.min) / (p.max - p.min);
}

QString EffectParamKnob::formattedValue(const EffectParam& p)
{
    return QString::asprintf("%.1f", double(p.value)) + QString::fromStdString(p.unit);
}

double EffectParamKnob::valueAngle(const EffectParam& p) { return 135.0 + 270.0 * double(normalized(p)); }

float EffectParamKnob::dragged(const EffectParam& p, float startNormalized, float dy, bool fine)
{
    const float sensitivity = fine ? 0.001f : 0.005f;
    // Up (negative dy) raises the value.
    const float n = std::clamp(startNormalized - sensitivity * dy, 0.0f, 1.0f);
    float v = p.min + n * (p.max - p.min);
    if (p.step > 0) v = p.step * std::round(v / p.step);
    return std::clamp(v, std::min(p.min, p.max), std::max(p.min, p.max));
}

void EffectParamKnob::resetToDefault() { emit edited((param_.min + param_.max) * 0.5f); }

QSize EffectParamKnob::sizeHint() const
{
    const QFontMetricsF n(nameFont()), v(valueFont());
    return QSize(int(kFace) + 16, int(std::ceil(kFace + n.height() + v.height() + 2 * kSpacing)));
}

QRectF EffectParamKnob::knobRect() const { return QRectF((width() - kFace) / 2, 0, kFace, kFace); }

void EffectParamKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF k = knobRect();
    const QPointF c = k.center();
    const auto at = [&](qreal x, qreal y) { return QPointF(k.left() + x, k.top() + y); };

    // Track and inlay.
    const QRectF track(at(6, 6), QSizeF(36, 36));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::bgInset(), 4));
    p.drawEllipse(track);
    p.setPen(QPen(withOpacity(ZelvarColors::metalDark(), 0.7), 3));
    p.drawEllipse(track);

    // Value arc: a soft wider stroke under the sharp one stands in for the glow.
    const float n = normalized(param_);
    const double angle = valueAngle(param_);
    if (param_.max != param_.min && n > 0.01f) {
        const int start = int(std::lround(-135.0 * 16));
        const int span = int(std::lround(-(angle - 135.0) * 16));
        p.setPen(QPen(withOpacity(ZelvarColors::accentPrimary(), 0.35), 5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawArc(track, start, span);
        p.setPen(QPen(ZelvarColors::accentPrimary(), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        p.drawArc(track, start, span);
    }

    // Body, cap and sheen.
    QRadialGradient body(c, 11);
    body.setColorAt(0, ZelvarColors::metalDark());
    body.setColorAt(0.8, ZelvarColors::metalDark());
    body.setColorAt(1, ZelvarColors::bgInset());
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawEllipse(QRectF(at(13, 13), QSizeF(22, 22)));
    QRadialGradient cap(at(21.72, 20.58), 9.5);
    cap.setColorAt(0, ZelvarColors::metalHighlight());
    cap.setColorAt(0.45, ZelvarColors::metalMid());
    cap.setColorAt(1, ZelvarColors::metalDark());
    p.setBrush(cap);
    p.setPen(QPen(QColor(0, 0, 0, 102), 0.5));
    p.drawEllipse(QRectF(at(14.5, 14.5), QSizeF(19, 19)));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(ZelvarColors::shineColor(), 0.08), 0.5));
    p.drawEllipse(QRectF(at(16, 15.5), QSizeF(14, 14)));

    // Pointer.
    p.setPen(QPen(hovered_ ? ZelvarColors::accentWarm() : ZelvarColors::chromeBright(), 1.5, Qt::SolidLine,
                  Qt::RoundCap, Qt::MiterJoin));
    p.drawLine(onCircle(c, 3, angle), onCircle(c, 9, angle));

    // Name and value.
    const QFontMetricsF nm(nameFont()), vm(valueFont());
    const QRectF nameBox(0, k.bottom() + kSpacing, width(), nm.height());
    p.setFont(nameFont());
    p.setPen(withOpacity(ZelvarColors::metalLight(), 0.8));
    p.drawText(nameBox, Qt::AlignCenter,
               nm.elidedText(QString::fromStdString(param_.name).toUpper(), Qt::ElideRight, width()));
    p.setFont(valueFont());
    p.setPen(hovered_ ? ZelvarColors::accentWarm() : ZelvarColors::chrome());
    p.drawText(QRectF(0, nameBox.bottom() + kSpacing, width(), vm.height()), Qt::AlignCenter,
               formattedValue(param_));
}

void EffectParamKnob::mousePressEvent(QMouseEvent* e)
{
    const QRectF k = knobRect();
    const QPointF d = e->position() - k.center();
    if (e->button() != Qt::LeftButton || std::hypot(d.x(), d.y()) > kFace / 2) return QWidget::mousePressEvent(e);
    pressed_ = true;
    drag_.begin(e->position(), 0);
}

void EffectParamKnob::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return;
    const QPointF t = drag_.translation(e->position());
    if (!dragging_) {
        if (std::hypot(t.x(), t.y()) < 1) return;
        dragging_ = true;
        dragStartValue_ = normalized(param_);
        emit gestureBegan();
    }
    const bool fine = e->modifiers().testFlag(Qt::ShiftModifier);
    emit edited(dragged(param_, dragStartValue_, float(t.y()), fine));
}

void EffectParamKnob::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    drag_.end();
    if (dragging_) {
        dragging_ = false;
        emit gestureEnded();
    }
}

void EffectParamKnob::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && knobRect().contains(e->position())) resetToDefault();
}

void EffectParamKnob::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void EffectParamKnob::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

} // namespace zv
