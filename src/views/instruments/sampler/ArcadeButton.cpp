#include "views/instruments/sampler/ArcadeButton.h"

#include <QEnterEvent>
#include <QPainter>

namespace zv {

ArcadeButton::ArcadeButton(QSize hint, Painter painter, QWidget* parent)
    : QAbstractButton(parent), hint_(hint), painter_(std::move(painter))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ArcadeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    painter_(p, QRectF(rect()), isEnabled(), hovered_);
}

void ArcadeButton::changeEvent(QEvent* e)
{
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ArcadeButton::enterEvent(QEnterEvent* e)
{
    QAbstractButton::enterEvent(e);
    hovered_ = true;
    update();
}

void ArcadeButton::leaveEvent(QEvent* e)
{
    QAbstractButton::leaveEvent(e);
    hovered_ = false;
    update();
}

} // namespace zv
