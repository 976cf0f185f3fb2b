#include "views/transport/MuteButton.h"

#include <QPainter>

#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarIcons.h"
#include "views/transport/KeyHintBadge.h"

namespace zv {

MuteButton::MuteButton(QWidget* parent) : BarButton(parent) {
    setFaceSize(QSizeF(14, 14));
    setPressFeedback(false, false);
}

void MuteButton::setMuted(bool muted) {
    if (muted == muted_) return;
    muted_ = muted;
    restyle();
}

void MuteButton::setLevel(float level) {
    if (level == level_) return;
    level_ = level;
    update();
}

QColor MuteButton::iconColor() const { return muted_ ? ZelvarColors::textDisabled() : ZelvarColors::metalLight(); }

QRectF MuteButton::hintRect(const QRectF& face, const QString& hint) const {
    return KeyHintBadge::atBottomTrailing(face, hint, QPointF(6, 6));
}

void MuteButton::paintFace(QPainter& p, const QRectF& face) { SpeakerIconCanvas::paint(p, face, iconColor(), shownLevel()); }

} // namespace zv
