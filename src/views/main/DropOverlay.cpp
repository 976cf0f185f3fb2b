#include "views/main/DropOverlay.h"

#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DropOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillRect(r, black(0.3));
    // Drawn inside its bounds: the 1-point line's centre half a point in from the inset edge.
    QPen dashed(withOpacity(ZelvarColors::accentPrimary(), 0.5), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dashed.setDashPattern({6, 4});
    dashed.setMiterLimit(10);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    const qreal in = outlineInset + 0.5;
    p.drawRect(r.adjusted(in, in, -in, -in));
    p.setFont(ZelvarFonts::themed(12));
    p.setPen(ZelvarColors::textSecondary());
    p.drawText(r, Qt::AlignCenter, text());
}

} // namespace zv
