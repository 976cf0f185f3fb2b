#include "views/instruments/drums/DrumArcKnob.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "views/controls/KnobArc.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

DrumArcKnob::DrumArcKnob(const QString& label, float min, float max, QWidget* parent)
    : QWidget(parent), label_(label), min_(min), max_(max), value_(min)
{
    setFixedSize(44, 58);
    setCursor(Qt::SizeVerCursor);
}

void DrumArcKnob::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

QString DrumArcKnob::displayValue() const
{
    return QString::asprintf(max_ - min_ > 10 ? "%.0f" : "%.1f", double(value_));
}

float DrumArcKnob::dragged(float startValue, float min, float max, qreal dy)
{
    return std::clamp(float(DragValue::at(startValue, -dy, double(max - min) / 100.0)), min, max);
}

void DrumArcKnob::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF canvas((width() - 32) / 2.0, 0, 32, 32);
    const QPointF c = canvas.center();
    const qreal r = 32 / 2.0 - 3;
    const QRectF ring(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double n = KnobArc::normalized(value_, min_, max_);
    const double t = KnobArc::pointerAngle(n);
    // Qt's angles run counter-clockwise from +x in 1/16 degrees; ours run clockwise (y down).
    p.setPen(QPen(isEnabled() ? ZelvarColors::metalDark() : withOpacity(ZelvarColors::metalDark(), 0.5), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, int(-135 * 16), int(-270 * 16));
    if (isEnabled()) {
        p.setPen(QPen(ZelvarColors::accentPrimary(), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(ring, int(-135 * 16), int(-(t - 135) * 16));
        const double rad = t * std::numbers::pi / 180.0;
        p.setPen(Qt::NoPen);
        p.setBrush(ZelvarColors::textBright());
        p.drawEllipse(QPointF(c.x() + (r - 1) * std::cos(rad), c.y() + (r - 1) * std::sin(rad)), 2, 2);
    }
    p.setFont(ZelvarFonts::themed(8, QFont::Bold));
    p.setPen(!isEnabled() ? ZelvarColors::textDisabled() : drag_.active() ? ZelvarColors::accentPrimary() : ZelvarColors::textPrimary());
    p.drawText(QRectF(0, 34, width(), 11), Qt::AlignCenter, displayValue());
    p.setFont(ZelvarFonts::themed(7, QFont::Medium));
    p.setPen(isEnabled() ? ZelvarColors::textSecondary() : ZelvarColors::textDisabled());
    p.drawText(QRectF(0, 46, width(), 10), Qt::AlignCenter, label_);
}

void DrumArcKnob::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) drag_.press(e->position(), value_);
}

void DrumArcKnob::mouseMoveEvent(QMouseEvent* e)
{
    QPointF moved;
    bool began = false;
    if (!drag_.move(e->position(), moved, began)) return;
    if (began) emit gestureBegan();
    emit edited(dragged(float(drag_.startValue()), min_, max_, moved.y()));
    update();
}

void DrumArcKnob::mouseReleaseEvent(QMouseEvent*)
{
    const bool ended = drag_.release();
    update();
    if (ended) emit gestureEnded();
}

} // namespace zv
