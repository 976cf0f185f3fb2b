#include "views/controls/MuteSoloButton.h"

#include <QPainter>

#include "views/theme/EasedFlag.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarFonts.h"

namespace zv {

MuteSoloButton::MuteSoloButton(const QString& label, ColorRef activeColor, ColorRef activeTextColor, QWidget* parent)
    : QAbstractButton(parent), activeColor_(activeColor), activeTextColor_(activeTextColor),
      active_(new EasedFlag(this, 150)), hover_(new EasedFlag(this, 120))
{
    setText(label);
    setFixedSize(24, 18);
    setFocusPolicy(Qt::NoFocus);
}

void MuteSoloButton::setActive(bool active) { active_->set(active); }
bool MuteSoloButton::isActive() const { return active_->isOn(); }
bool MuteSoloButton::isHovered() const { return hover_->isOn(); }

QColor MuteSoloButton::labelColor() const
{
    return labelColor(isActive() ? Look::lit : isHovered() ? Look::hovered : Look::rest);
}

QColor MuteSoloButton::labelColor(Look look) const
{
    switch (look) {
    case Look::lit: return activeTextColor_.resolve();
    case Look::hovered: return ZelvarColors::textSecondary();
    case Look::rest: break;
    }
    return ZelvarColors::textDisabled();
}

void MuteSoloButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    static const qint64 kind = FaceCache::part(QStringLiteral("controls.mute-solo"));
    const QColor active = activeColor_.resolve(), activeText = activeTextColor_.resolve();
    const auto look = [&](Look l, qreal weight) {
        return FaceCache::Layer{FaceKey{{kind, qint64(l), FaceCache::part(text()), qint64(active.rgba()),
                                         qint64(activeText.rgba()), isEnabled(), FaceCache::themePart()}},
                                [this, l](QPainter& fp, const QRectF& fr) { paintLook(fp, fr, l); }, weight};
    };
    // A lit face ignores the hover; the lit look fades over the other two.
    const qreal lit = active_->amount(), hovered = hover_->amount();
    FaceCache::paintBlend(p, r, {look(Look::rest, (1 - lit) * (1 - hovered)), look(Look::hovered, (1 - lit) * hovered),
                                 look(Look::lit, lit)});
}

void MuteSoloButton::paintLook(QPainter& p, const QRectF& r, Look look) const
{
    // A control without an engine behind it is shown faded.
    if (!isEnabled()) p.setOpacity(0.45);
    const bool lit = look == Look::lit;
    // Only a lit mute casts its dark shadow.
    if (lit && text() == QLatin1String("M")) shadows::paintOuter(p, r, 3, black(0.3), 1, {0, 1});
    ZelvarEffects::raisedButtonFace(p, r, lit, look == Look::hovered, activeColor_.resolve(), 3);
    p.setFont(ZelvarFonts::themed(9, QFont::DemiBold));
    p.setPen(labelColor(look));
    p.drawText(r, Qt::AlignCenter, text());
}

void MuteSoloButton::enterEvent(QEnterEvent* e)
{
    hover_->set(true);
    QAbstractButton::enterEvent(e);
}

void MuteSoloButton::leaveEvent(QEvent* e)
{
    hover_->set(false);
    QAbstractButton::leaveEvent(e);
}

} // namespace zv
