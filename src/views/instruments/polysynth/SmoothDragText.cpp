#include "views/instruments/polysynth/SmoothDragText.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "views/controls/ParamKnobView.h"
#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

namespace {
QFont captionFont() { return ZelvarFonts::themed(9, QFont::Bold); }
QFont valueFont() { return ZelvarFonts::themed(8, QFont::Medium); }
} // namespace

SmoothDragText::SmoothDragText(const QString& label, float lower, float upper, const QString& unit, QColor accent,
                               QWidget* parent)
    : QWidget(parent), label_(label), unit_(unit), lower_(lower), upper_(upper), value_(lower), accent_(accent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::SizeVerCursor);
}

void SmoothDragText::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

QString SmoothDragText::valueText() const { return RiroDurevFormat::fmtDragText(value_, unit_); }

QSize SmoothDragText::sizeHint() const
{
    const QFontMetricsF c(captionFont()), v(valueFont());
    const qreal w = std::max(c.horizontalAdvance(label_), v.horizontalAdvance(QStringLiteral("999ms")));
    return QSize(int(std::ceil(w)) + 4, int(std::ceil(c.height() + 1 + v.height())));
}

void SmoothDragText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetricsF c(captionFont()), v(valueFont());
    const qreal top = (height() - c.height() - 1 - v.height()) / 2;
    p.setFont(captionFont());
    p.setPen(withOpacity(accent_, 0.6));
    p.drawText(QRectF(0, top, width(), c.height()), Qt::AlignCenter, label_);
    p.setFont(valueFont());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(QRectF(0, top + c.height() + 1, width(), v.height()), Qt::AlignCenter, valueText());
}

void SmoothDragText::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    pressed_ = true;
    drag_.begin(e->position(), value_);
}

void SmoothDragText::mouseMoveEvent(QMouseEvent* e)
{
    if (!pressed_) return;
    const QPointF t = drag_.translation(e->position());
    if (!dragging_ && std::hypot(t.x(), t.y()) < 1) return;
    if (!dragging_) {
        dragging_ = true;
        emit gestureBegan();
    }
    emit edited(ParamKnobView::dragged(static_cast<float>(drag_.startValue()), static_cast<float>(t.y()), lower_, upper_));
}

void SmoothDragText::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = false;
    drag_.end();
    if (dragging_) {
        dragging_ = false;
        emit gestureEnded();
    }
}

} // namespace zv
