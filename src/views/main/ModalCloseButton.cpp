#include "views/main/ModalCloseButton.h"

#include <QPainter>

#include "views/theme/SymbolImage.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

ModalCloseButton::ModalCloseButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ModalCloseButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(ZelvarColors::bgElevated());
    p.drawEllipse(r);
    const qreal s = SymbolImage::sideFor(11);
    QRectF glyph(0, 0, s, s);
    glyph.moveCenter(r.center());
    SymbolImage::paint(p, glyph, QStringLiteral("xmark"), ZelvarColors::textSecondary(), QFont::DemiBold);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ZelvarColors::metalDark(), 1));
    p.drawEllipse(r);
}

} // namespace zv
