#include "views/controls/AdsrSlider.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr qreal kHeight = 60;
constexpr qreal kSpacing = 3;
QFont labelFont() { return ZelvarFonts::themed(10, QFont::Bold); }
QFont valueFont() { return ZelvarFonts::themed(7, QFont::Medium); }
} // namespace

AdsrSlider::AdsrSlider(const QString& label, float lower, float upper, QWidget* parent)
    : QWidget(parent), label_(label), lower_(lower), upper_(upper), value_(lower)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AdsrSlider::setValue(float v)
{
    if (v == value_) return;
    value_ = v;
    update();
}

float AdsrSlider::valueAt(double y, double h, float lower, float upper)
{
    const double c = std::min(std::max(y, 0.0), h);
    return lower + (upper - lower) * static_cast<float>(1.0 - c / h);
}

QRectF AdsrSlider::slotArea() const
{
    return QRectF(0, QFontMetricsF(labelFont()).height() + kSpacing, width(), kHeight);
}

QSize AdsrSlider::sizeHint() const
{
    const QFontMetricsF l(labelFont()), v(valueFont());
    return QSize(30, int(std::ceil(l.height() + kHeight + v.height() + 2 * kSpacing)));
}

void AdsrSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF l(labelFont()), v(valueFont());
    p.setFont(labelFont());
    p.setPen(ZelvarColors::accentPrimary());
    p.drawText(QRectF(0, 0, width(), l.height()), Qt::AlignCenter, label_);
    const QRectF a = slotArea();
    const double norm = static_cast<double>((value_ - lower_) / (upper_ - lower_));
    const qreal cx = a.center().x();
    const QRectF slot(cx - 2, a.top(), 4, a.height());
    p.fillPath(continuousRoundedRect(slot, 2), ZelvarColors::bgInset());
    ZelvarEffects::slotInset(p, slot, 2);
    const qreal fillH = std::clamp(a.height() * norm, 0.0, a.height());
    p.fillPath(continuousRoundedRect(QRectF(cx - 2, a.bottom() - fillH, 4, fillH), 2),
               withOpacity(ZelvarColors::accentPrimary(), 0.6));
    p.fillPath(continuousRoundedRect(QRectF(cx - 7, a.bottom() - a.height() * norm - 3, 14, 6), 2),
               ZelvarColors::accentPrimary());
    p.setFont(valueFont());
    p.setPen(ZelvarColors::textDisabled());
    p.drawText(QRectF(0, a.bottom() + kSpacing, width(), v.height()), Qt::AlignCenter,
               QString::asprintf("%.2f", static_cast<double>(value_)));
}

void AdsrSlider::track(double y) { emit edited(valueAt(y - slotArea().top(), kHeight, lower_, upper_)); }

void AdsrSlider::mousePressEvent(QMouseEvent* e)
{
    // The whole column takes the pointer; its height above or below the slot is held at the ends.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    dragging_ = true;
    emit gestureBegan();
    track(e->position().y());
}

void AdsrSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (dragging_) track(e->position().y());
}

void AdsrSlider::mouseReleaseEvent(QMouseEvent*)
{
    if (!dragging_) return;
    dragging_ = false;
    emit gestureEnded();
}

} // namespace zv
