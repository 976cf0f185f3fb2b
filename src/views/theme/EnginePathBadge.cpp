#include "views/theme/EnginePathBadge.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

QFont badgeFont() { return ZelvarFonts::themed(8, QFont::Bold, 0.5); }

} // namespace

EnginePathBadge::EnginePathBadge(EngineState& state, QWidget* parent)
    : StateView<EnginePathBadgeSnapshot>(state, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

EnginePathBadgeSnapshot EnginePathBadge::read(const EngineState& s) const {
    return {s.audioPath(), s.audioEngineLabel()};
}

void EnginePathBadge::apply(const EnginePathBadgeSnapshot& now, const EnginePathBadgeSnapshot& was) {
    if (now.label != was.label) updateGeometry();
    update();
}

QSize EnginePathBadge::sizeHint() const {
    const QFontMetricsF m(badgeFont());
    const QString label = QString::fromStdString(snapshot().label);
    return QSize(int(std::ceil(m.horizontalAdvance(label) + 12)), int(std::ceil(m.height() + 4)));
}

void EnginePathBadge::changeEvent(QEvent* e) {
    // The theme's type design changes the badge's width.
    if (e->type() == QEvent::ApplicationPaletteChange || e->type() == QEvent::PaletteChange) updateGeometry();
    QWidget::changeEvent(e);
}

void EnginePathBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = ZelvarColors::pathColor(snapshot().path);
    const QRectF r(rect());
    p.fillPath(continuousRoundedRect(r, 3), withOpacity(c, 0.12));
    strokeInside(p, r, 3, 0.5, withOpacity(c, 0.25));
    const QFont f = badgeFont();
    const QFontMetricsF m(f);
    const QString label = QString::fromStdString(snapshot().label);
    p.setFont(f);
    p.setPen(c);
    const qreal x = r.center().x() - m.horizontalAdvance(label) / 2;
    p.drawText(QPointF(x, r.center().y() - m.height() / 2 + m.ascent()), label);
}

} // namespace zv
