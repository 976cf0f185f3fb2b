#include "views/theme/PanelHeader.h"

#include <QPainter>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/ZelvarEffects.h"

namespace zv {

PanelHeader::PanelHeader(QWidget* parent) : QWidget(parent) {
    new DecorationOverlay(this, [](QPainter& p, const QRectF& r) { ZelvarEffects::panelHeaderOverlay(p, r); });
}

void PanelHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    ZelvarEffects::panelHeaderBackground(p, QRectF(rect()));
}

} // namespace zv
