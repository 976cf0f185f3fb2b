#include "views/mixer/InsertParamSlider.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
QFont textFont() { return ZelvarFonts::themed(8, QFont::Medium); }
constexpr qreal kTrackHeight = 10;
} // namespace

InsertParamSlider::InsertParamSlider(const QString& label, QWidget* parent) : QWidget(parent), label_(label) {}

QSize InsertParamSlider::sizeHint() const
{
    return {160, int(std::ceil(QFontMetricsF(textFont()).height() + 2 + kTrackHeight))};
}

void InsertParamSlider::setState(float value, float position)
{
    if (value == value_ && position == position_) return;
    value_ = value;
    position_ = position;
    update();
}

QString InsertParamSlider::valueText() const
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", double(value_));
    return QString::fromLatin1(text);
}

QRectF InsertParamSlider::track() const { return {0, height() - kTrackHeight, qreal(width()), kTrackHeight}; }

void InsertParamSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont f = textFont();
    p.setFont(f);
    const QRectF text(0, 0, width(), QFontMetricsF(f).height());
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label_);
    p.setPen(ZelvarColors::lcdText());
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, valueText());
    const QRectF t = track();
    p.fillPath(continuousRoundedRect(t, 2), ZelvarColors::bgInset());
    const qreal fw = t.width() * std::clamp(qreal(position_), 0.0, 1.0);
    if (fw > 0)
        p.fillPath(continuousRoundedRect(QRectF(t.left(), t.top(), fw, t.height()), 2),
                   withOpacity(ZelvarColors::accentPrimary(), 0.35));
    const qreal h = t.height();
    const qreal cx = std::max(h / 2, std::min(fw, t.width() - h / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::metalLight());
    p.drawEllipse(QPointF(t.left() + cx, t.center().y()), h / 2, h / 2);
}

void InsertParamSlider::dragTo(qreal x)
{
    const qreal w = track().width();
    if (w <= 0) return;
    const float v = float(std::clamp(x / w, 0.0, 1.0));
    if (onValueChange) onValueChange(v);
}

void InsertParamSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !track().contains(e->position())) return QWidget::mousePressEvent(e);
    dragging_ = true;
    dragTo(e->position().x());
}

void InsertParamSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) dragTo(e->position().x());
}

void InsertParamSlider::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

} // namespace zv
