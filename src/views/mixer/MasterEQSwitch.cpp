#include "views/mixer/MasterEQSwitch.h"

#include <QPainter>

#include "views/theme/ZelvarColors.h"

namespace zv {

MasterEQSwitch::MasterEQSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setFixedSize(26, 14);
    setFocusPolicy(Qt::NoFocus);
}

void MasterEQSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(ZelvarColors::metalMid(), 1));
    p.setBrush(isChecked() ? ZelvarColors::accentPrimary() : ZelvarColors::bgInset());
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const qreal d = r.height() - 3;
    const qreal x = isChecked() ? r.right() - 1.5 - d : r.left() + 1.5;
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::chromeBright());
    p.drawEllipse(QRectF(x, r.top() + 1.5, d, d));
}

} // namespace zv
