#include "views/mixer/RadialPresetButton.h"

#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarFonts.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

RadialPresetButton::RadialPresetButton(const QString& label, QWidget* parent) : QAbstractButton(parent)
{
    setText(label);
    setFixedSize(28, 22);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("Click = recall, Alt+click = save"));
}

void RadialPresetButton::setActive(bool active)
{
    if (active == active_) return;
    active_ = active;
    update();
}

void RadialPresetButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.fillPath(continuousRoundedRect(r, 4), active_ ? withOpacity(ZelvarColors::accentPrimary(), 0.2) : ZelvarColors::bgSecondary());
    p.setPen(QPen(active_ ? withOpacity(ZelvarColors::accentPrimary(), 0.5) : ZelvarColors::borderSubtle(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4));
    p.setFont(ZelvarFonts::system(11, active_ ? QFont::Bold : QFont::Medium, FontDesign::monospaced));
    p.setPen(active_ ? ZelvarColors::accentPrimary() : ZelvarColors::textSecondary());
    p.drawText(r, Qt::AlignCenter, text());
}

} // namespace zv
