#include "views/controls/ParamKnobView.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "views/controls/ControllerAccent.h"
#include "views/controls/KnobArc.h"
#include "views/controls/ParamFormat.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont valueFont() { return ZelvarFonts::themed(8, QFont::Medium); }
} // namespace

QFont ParamKnobView::labelFont() const { return ZelvarFonts::themed(style_.labelSize, style_.labelWeight); }

QColor ParamKnobView::tint() const { return ControllerAccent::color(this).value_or(ZelvarColors::accentPrimary()); }

void ParamKnobView::setStyle(Style style)
{
    style_ = std::move(style);
    setSizePolicy(style_.stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateGeometry();
    update();
}

ParamKnobView::ParamKnobView(const QString& label, float lower, float upper, const QString& unit, QWidget* parent)
    : QWidget(parent), label_(label), unit_(unit), lower_(lower), upper_(upper), value_(lower)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ParamKnobView::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

QString ParamKnobView::valueText() const
{
    return style_.format ? style_.format(value_, unit_) : ParamFormat::formatValue(value_, unit_);
}

float ParamKnobView::dragged(float start, float dy, float lower, float upper)
{
    const float v = start + ((upper - lower) / -200.0f) * dy;
    return std::min(std::max(lower, v), upper);
}

QSize ParamKnobView::sizeHint() const
{
    const QFontMetricsF l(labelFont()), v(valueFont());
    const qreal kKnob = style_.knob;
    const qreal w = std::max({kKnob, l.horizontalAdvance(label_), v.horizontalAdvance(QStringLiteral("-100.0 dB"))});
    return QSize(int(std::ceil(w)) + 2, int(std::ceil(l.height() + v.height() + kKnob + 2 * style_.spacing)));
}

QRectF ParamKnobView::knobRect() const
{
    const QFontMetricsF l(labelFont());
    return QRectF((width() - style_.knob) / 2, l.height() + style_.spacing, style_.knob, style_.knob);
}

void ParamKnobView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF l(labelFont()), v(valueFont());
    p.setFont(labelFont());
    p.setPen(style_.tinted ? withOpacity(tint(), 0.85) : ZelvarColors::textSecondary());
    p.drawText(QRectF(0, 0, width(), l.height()), Qt::AlignCenter, label_);
    const QRectF k = knobRect();
    KnobArc::paint(p, k, value_, lower_, upper_, ControllerAccent::color(this));
    p.setFont(valueFont());
    p.setPen(style_.tinted ? withOpacity(tint(), 0.5) : ZelvarColors::textDisabled());
    p.drawText(QRectF(0, k.bottom() + style_.spacing, width(), v.height()), Qt::AlignCenter, valueText());
    if (!isEnabled()) p.fillRect(rect(), withOpacity(ZelvarColors::bgPrimary(), 0.45));
}

void ParamKnobView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !knobRect().contains(e->position())) return QWidget::mousePressEvent(e);
    pressed_ = true;
    drag_.begin(e->position(), value_);
}

void ParamKnobView::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return;
    const QPointF t = drag_.translation(e->position());
    if (!drag_.active() || (std::abs(t.x()) < 1 && std::abs(t.y()) < 1 && !dragging_)) return;
    if (!dragging_) {
        dragging_ = true;
        emit gestureBegan();
    }
    emit edited(dragged(static_cast<float>(drag_.startValue()), static_cast<float>(t.y()), lower_, upper_));
}

void ParamKnobView::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    drag_.end();
    if (dragging_) {
        dragging_ = false;
        emit gestureEnded();
    }
}

void ParamKnobView::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

} // namespace zv
