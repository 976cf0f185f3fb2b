#include "views/mixer/channelstrip/SectionBox.h"

#include <QLinearGradient>
#include <QPainter>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {
constexpr qreal kRadius = 4;
}

SectionBox::SectionBox(QWidget* parent) : QWidget(parent), body_(new QVBoxLayout(this))
{
    body_->setContentsMargins(8, 8, 8, 8);
    body_->setSpacing(6);
    new DecorationOverlay(this, [](QPainter& p, const QRectF& r) { ZelvarEffects::controlInset(p, r, kRadius); });
}

void SectionBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, withOpacity(ZelvarColors::bgSurface(), 0.6));
    g.setColorAt(1, withOpacity(ZelvarColors::bgInset(), 0.8));
    p.fillPath(continuousRoundedRect(r, kRadius), g);
    ZelvarEffects::chromeStroke(p, r, black(0.3), QColor::fromRgbF(1, 1, 1, 0.04f), kRadius, 1);
}

} // namespace zv
