#include "views/controls/StepperArrows.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

StepperArrows::StepperArrows(const Look& look, QWidget* parent) : QWidget(parent), look_(look)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void StepperArrows::setLook(const Look& look)
{
    look_ = look;
    update();
}

void StepperArrows::setLimits(bool canUp, bool canDown)
{
    if (canUp == canUp_ && canDown == canDown_) return;
    canUp_ = canUp;
    canDown_ = canDown;
    update();
}

void StepperArrows::paint(QPainter& p, const QRectF& s, const Look& look, bool canUp, bool canDown)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(s, 3), QColor(255, 255, 255, 18));
    p.setPen(QPen(withOpacity(look.line, 0.5), 0.5));
    p.drawLine(QPointF(s.left() + 4, s.center().y()), QPointF(s.right() - 4, s.center().y()));
    const qreal cx = s.center().x();
    const qreal half = std::min(3.0, s.width() / 2 - 2);
    const qreal up = s.top() + s.height() * 0.25, down = s.top() + s.height() * 0.75;
    QPainterPath a;
    a.moveTo(cx - half, up + 1.5);
    a.lineTo(cx, up - 1.5);
    a.lineTo(cx + half, up + 1.5);
    QPainterPath b;
    b.moveTo(cx - half, down - 1.5);
    b.lineTo(cx, down + 1.5);
    b.lineTo(cx + half, down - 1.5);
    const auto pen = [&](bool on) {
        return QPen(on ? look.chevron : withOpacity(look.chevron, 0.3), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    };
    p.setPen(pen(canUp));
    p.drawPath(a);
    p.setPen(pen(canDown));
    p.drawPath(b);
    p.restore();
}

void StepperArrows::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()).adjusted(0, 1, 0, -1), look_, canUp_, canDown_);
}

void StepperArrows::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const bool upper = e->position().y() < height() / 2.0;
    if (upper ? canUp_ : canDown_) emit stepped(upper ? 1 : -1);
}

} // namespace zv
