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
constexpr qreal kKnob = 36;
constexpr qreal kSpacing = 3;
QFont labelFont() { return ZelvarFonts::themed(9, QFont::Medium); }
QFont valueFont() { return ZelvarFonts::themed(8, QFont::Medium); }
} // namespace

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

QString ParamKnobView::valueText() const { return ParamFormat::formatValue(value_, unit_); }

float ParamKnobView::dragged(float start, float dy, float lower, float upper)
{
    const float v = start + ((upper - lower) / -200.0f) * dy;
    return std::min(std::max(lower, v), upper);
}

QSize ParamKnobView::sizeHint() const
{
    const QFontMetricsF l(labelFont()), v(valueFont());
    const qreal w = std::max({kKnob, l.horizontalAdvance(label_), v.horizontalAdvance(QStringLiteral("-100.0 dB"))});
    return QSize(int(std::ceil(w)) + 2, int(std::ceil(l.height() + v.height() + kKnob + 2 * kSpacing)));
}

QRectF ParamKnobView::knobRect() const
{
    const QFontMetricsF l(labelFont());
    return QRectF((width() - kKnob) / 2, l.height() + kSpacing, kKnob, kKnob);
}

void ParamKnobView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF l(labelFont()), v(valueFont());
    p.setFont(labelFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(0, 0, width(), l.height()), Qt::AlignCenter, label_);
    const QRectF k = knobRect();
    KnobArc::paint(p, k, value_, lower_, upper_, ControllerAccent::color(this));
    p.setFont(valueFont());
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(0, k.bottom() + kSpacing, width(), v.height()), Qt::AlignCenter, valueText());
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
