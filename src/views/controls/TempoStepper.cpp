#include "views/controls/TempoStepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

TempoStepper::TempoStepper(const Look& look, QWidget* parent) : QWidget(parent), look_(look)
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

void TempoStepper::setTempo(double bpm)
{
    if (bpm == bpm_) return;
    bpm_ = bpm;
    update();
}

QString TempoStepper::valueText() const { return QString::asprintf("%.0f", bpm_); }

QRectF TempoStepper::stepperRect() const { return {width() - 30.0, 1, 30, height() - 2.0}; }

void TempoStepper::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = height();
    p.setFont(ZelvarFonts::system(8, QFont::Medium, FontDesign::monospaced));
    p.setPen(look_.caption);
    const QRectF caption(0, 0, 28, h);
    p.drawText(caption, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("BPM"));
    const QRectF badge(32, 2, 44, h - 4);
    p.fillPath(continuousRoundedRect(badge, 2), QColor(255, 255, 255, 13));
    p.setFont(ZelvarFonts::system(11, QFont::DemiBold, FontDesign::monospaced));
    p.setPen(look_.value);
    p.drawText(badge, Qt::AlignCenter, valueText());
    // The stepper: two halves with a chevron each.
    const QRectF s = stepperRect();
    p.fillPath(continuousRoundedRect(s, 3), QColor(255, 255, 255, 18));
    p.setPen(QPen(withOpacity(look_.caption, 0.5), 0.5));
    p.drawLine(QPointF(s.left() + 4, s.center().y()), QPointF(s.right() - 4, s.center().y()));
    QPen chevron(look_.value, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(chevron);
    const qreal cx = s.center().x();
    const qreal up = s.top() + s.height() * 0.25, down = s.top() + s.height() * 0.75;
    QPainterPath a;
    a.moveTo(cx - 3, up + 1.5);
    a.lineTo(cx, up - 1.5);
    a.lineTo(cx + 3, up + 1.5);
    QPainterPath b;
    b.moveTo(cx - 3, down - 1.5);
    b.lineTo(cx, down + 1.5);
    b.lineTo(cx + 3, down - 1.5);
    p.drawPath(a);
    p.drawPath(b);
}

void TempoStepper::mousePressEvent(QMouseEvent* e)
{
    const QRectF s = stepperRect();
    if (e->button() != Qt::LeftButton || !s.contains(e->position())) return;
    emit stepped(e->position().y() < s.center().y() ? 1 : -1);
}

} // namespace zv
