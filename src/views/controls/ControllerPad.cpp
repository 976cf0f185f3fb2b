#include "views/controls/ControllerPad.h"

#include <QPainter>

#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

ControllerPad::ControllerPad(Look look, QString label, ColorRef color, QWidget* parent)
    : QWidget(parent), look_(look), label_(std::move(label)), color_(color)
{
    setAccessibleName(label_);
}

void ControllerPad::setOn(bool on)
{
    if (on == on_) return;
    on_ = on;
    update();
}

QRectF ControllerPad::shape() const
{
    const qreal i = look_.inset;
    return QRectF(i, i, width() - 2 * i, height() - 2 * i);
}

void ControllerPad::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color_.resolve();
    const QPainterPath path = continuousRoundedRect(shape(), look_.radius);
    p.fillPath(path, on_ ? withOpacity(c, 0.35) : QColor::fromRgbF(0.13f, 0.13f, 0.13f));
    p.strokePath(path, QPen(withOpacity(c, on_ ? 0.7 : 0.15), 1.5));
    p.setFont(ZelvarFonts::themed(look_.captionSize, QFont::Bold, 0.3));
    p.setPen(on_ ? c : withOpacity(c, 0.4));
    p.drawText(shape(), Qt::AlignCenter, label_);
}

} // namespace zv
