#include "views/theme/InsetWell.h"

#include <QPainter>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

InsetWell::InsetWell(Kind kind, qreal cornerRadius, QWidget* parent)
    : QWidget(parent), kind_(kind), cornerRadius_(cornerRadius) {
    new DecorationOverlay(this, [this](QPainter& p, const QRectF& r) { paintInset(p, r, kind_, cornerRadius_); });
}

void InsetWell::paintInset(QPainter& p, const QRectF& r, Kind kind, qreal cornerRadius) {
    switch (kind) {
    case Kind::control: ZelvarEffects::controlInset(p, r, cornerRadius); break;
    case Kind::slot: ZelvarEffects::slotInset(p, r, cornerRadius); break;
    case Kind::lcd: ZelvarEffects::lcdInset(p, r, cornerRadius); break;
    }
}

void InsetWell::setFill(std::optional<ColorRef> fill) {
    fill_ = fill;
    update();
}

void InsetWell::setBorder(std::optional<ColorRef> border, qreal width) {
    border_ = border;
    borderWidth_ = width;
    update();
}

void InsetWell::paintEvent(QPaintEvent*) {
    if (!fill_ && !border_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (fill_) p.fillPath(continuousRoundedRect(r, cornerRadius_), fill_->resolve());
    if (border_) strokeInside(p, r, cornerRadius_, borderWidth_, border_->resolve());
}

} // namespace zv
