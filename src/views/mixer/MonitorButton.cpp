#include "views/mixer/MonitorButton.h"

#include <QPainter>

#include "views/theme/Shadows.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

MonitorButton::MonitorButton(QWidget* parent) : QAbstractButton(parent)
{
    setText(QStringLiteral("M"));
    setFixedSize(54, 18);
    setFocusPolicy(Qt::NoFocus);
}

void MonitorButton::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    update();
}

QColor MonitorButton::textColor() const { return on_ ? ZelvarColors::midiGreen() : ZelvarColors::textDisabled(); }

QColor MonitorButton::fillColor() const
{
    return on_ ? withOpacity(ZelvarColors::midiGreen(), 0.2) : ZelvarColors::bgSurface();
}

void MonitorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    if (on_) shadows::paintOuter(p, r, 3, withOpacity(ZelvarColors::midiGreen(), 0.2), 6);
    p.fillPath(continuousRoundedRect(r, 3), fillColor());
    p.setPen(QPen(on_ ? withOpacity(ZelvarColors::midiGreen(), 0.4) : ZelvarColors::metalDark(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    p.setFont(ZelvarFonts::themed(8, QFont::DemiBold));
    p.setPen(textColor());
    p.drawText(r, Qt::AlignCenter, text());
}

} // namespace zv
