#include "views/controls/MuteSoloButton.h"

#include <QPainter>

#include "views/theme/Shadows.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

MuteSoloButton::MuteSoloButton(const QString& label, ColorRef activeColor, ColorRef activeTextColor, QWidget* parent)
    : QAbstractButton(parent), activeColor_(activeColor), activeTextColor_(activeTextColor)
{
    setText(label);
    setFixedSize(24, 18);
    setFocusPolicy(Qt::NoFocus);
}

void MuteSoloButton::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    update();
}

QColor MuteSoloButton::labelColor() const
{
    if (active_) return activeTextColor_.resolve();
    return hovered_ ? ZelvarColors::textSecondary() : ZelvarColors::textDisabled();
}

void MuteSoloButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A control without an engine behind it is shown faded.
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF r = QRectF(rect());
    // Only a lit mute casts its dark shadow.
    if (active_ && text() == QLatin1String("M")) shadows::paintOuter(p, r, 3, black(0.3), 1, {0, 1});
    ZelvarEffects::raisedButtonFace(p, r, active_, hovered_, activeColor_.resolve(), 3);
    p.setFont(ZelvarFonts::themed(9, QFont::DemiBold));
    p.setPen(labelColor());
    p.drawText(r, Qt::AlignCenter, text());
}

void MuteSoloButton::enterEvent(QEnterEvent* e)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(e);
}

void MuteSoloButton::leaveEvent(QEvent* e)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(e);
}

} // namespace zv
