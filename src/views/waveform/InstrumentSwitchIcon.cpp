#include "views/waveform/InstrumentSwitchIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "state/EngineState.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/transport/TransportView.h"

namespace zv {

InstrumentSwitchIcon::InstrumentSwitchIcon(EngineState& engine, std::string tabId, QString icon, QString shortLabel,
                                           Binding<std::string> rightTab, Binding<bool> panelMode, QWidget* parent)
    : QWidget(parent), engine_(engine), tabId_(std::move(tabId)), icon_(std::move(icon)), rightTab_(std::move(rightTab)),
      panelMode_(std::move(panelMode))
{
    setFixedSize(24, 22);
    setFocusPolicy(Qt::NoFocus);
    ZelvarEffects::tooltip(this, shortLabel);
}

void InstrumentSwitchIcon::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    update();
}

QColor InstrumentSwitchIcon::iconColor() const
{
    const QColor accent = TransportView::switcherAccentColor(tabId_);
    if (isViewing() || active_) return accent;
    return hovered_ ? withOpacity(accent, 0.7) : withOpacity(Qt::white, 0.35);
}

void InstrumentSwitchIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = TransportView::switcherAccentColor(tabId_);
    const bool viewing = isViewing();
    const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath shape;
    shape.addRoundedRect(r, 3, 3);
    if (active_) p.fillPath(shape, withOpacity(accent, 0.15));
    else if (viewing) p.fillPath(shape, withOpacity(accent, 0.08));
    else if (hovered_) p.fillPath(shape, withOpacity(Qt::white, 0.04));
    const QRectF icon(width() / 2.0 - 7, height() / 2.0 - 7, 14, 14);
    if (active_ || viewing) {
        // The glow: the glyph once more, wider and faint, under the glyph.
        for (qreal d : {-1.0, 1.0})
            TabIconCanvas::paint(p, icon.translated(d, 0), icon_, withOpacity(accent, 0.2));
    }
    TabIconCanvas::paint(p, icon, icon_, iconColor());
    if (active_) p.strokePath(shape, QPen(withOpacity(accent, 0.5), 0.5));
    else if (viewing) p.strokePath(shape, QPen(withOpacity(accent, 0.25), 0.5));
}

void InstrumentSwitchIcon::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void InstrumentSwitchIcon::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

void InstrumentSwitchIcon::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
    rightTab_.set(tabId_);
    panelMode_.set(true);
    engine_.activateInstrumentForTab(tabId_);
    update();
}

} // namespace zv
