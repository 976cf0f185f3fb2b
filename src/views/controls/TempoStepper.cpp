#include "views/controls/TempoStepper.h"

#include <QMouseEvent>
#include <QPainter>

#include "views/controls/StepperArrows.h"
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
    StepperArrows::paint(p, stepperRect(), {look_.caption, look_.value});
}

void TempoStepper::mousePressEvent(QMouseEvent* e)
{
    const QRectF s = stepperRect();
    if (e->button() != Qt::LeftButton || !s.contains(e->position())) return;
    emit stepped(e->position().y() < s.center().y() ? 1 : -1);
}

} // namespace zv
