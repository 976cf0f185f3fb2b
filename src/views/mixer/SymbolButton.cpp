#include "views/mixer/SymbolButton.h"

#include <QPainter>
#include <cmath>

#include "views/theme/SymbolImage.h"

namespace zv {

SymbolButton::SymbolButton(const QString& symbol, qreal size, ColorRef color, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), size_(size), color_(color)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize SymbolButton::sizeHint() const
{
    const int side = int(std::ceil(SymbolImage::sideFor(size_))) + 4;
    return {side, side};
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = SymbolImage::sideFor(size_);
    SymbolImage::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), symbol_, color_.resolve());
}

} // namespace zv
