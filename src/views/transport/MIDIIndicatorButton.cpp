#include "views/transport/MIDIIndicatorButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarIcons.h"
#include "views/theme/ZelvarShapes.h"
#include "views/transport/KeyHintBadge.h"

namespace zv {

namespace {

constexpr qreal kRadius = 4;

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

MIDIIndicatorButton::MIDIIndicatorButton(QWidget* parent) : BarButton(parent) {
    // No press feedback and the ordinary pointer.
    setPressFeedback(false, false);
}

void MIDIIndicatorButton::setMidiFlash(bool flash) {
    if (flash == flash_) return;
    flash_ = flash;
    if (!dotAnimation_) {
        dotAnimation_ = new QVariantAnimation(this);
        dotAnimation_->setDuration(100);
        dotAnimation_->setEasingCurve(easeOutCurve());
        connect(dotAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            dotFlash_ = v.toReal();
            update();
        });
    }
    dotAnimation_->stop();
    if (isVisible()) {
        dotAnimation_->setStartValue(dotFlash_);
        dotAnimation_->setEndValue(flash_ ? 1.0 : 0.0);
        dotAnimation_->start();
    } else {
        dotFlash_ = flash_ ? 1 : 0;
    }
    restyle();
}

void MIDIIndicatorButton::setConnected(bool connected) {
    if (connected == connected_) return;
    connected_ = connected;
    restyle();
}

QColor MIDIIndicatorButton::iconColor() const {
    if (flash_) return ZelvarColors::midiFlash();
    if (connected_) return ZelvarColors::midiGreen();
    return isHovered() ? ZelvarColors::chrome() : ZelvarColors::metalHighlight();
}

QColor MIDIIndicatorButton::outlineColor() const {
    if (flash_) return withOpacity(ZelvarColors::midiFlash(), 0.35);
    return isHovered() ? ZelvarColors::metalMid() : ZelvarColors::metalDark();
}

QColor MIDIIndicatorButton::dotColor() const {
    if (flash_) return ZelvarColors::midiFlash();
    return connected_ ? withOpacity(ZelvarColors::midiGreen(), 0.6) : ZelvarColors::textDisabled();
}

QRectF MIDIIndicatorButton::hintRect(const QRectF& face, const QString& hint) const {
    // From the top-trailing corner, 2 points left and 20 down.
    const QSizeF s = KeyHintBadge::size(hint);
    return QRectF(QPointF(face.right() - 2 - s.width(), face.top() + 20), s);
}

void MIDIIndicatorButton::paintBeneath(QPainter& p, const QRectF& face) {
    if (flash_) shadows::paintOuter(p, face, kRadius, withOpacity(ZelvarColors::midiFlash(), 0.3), 12);
}

void MIDIIndicatorButton::paintFace(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.midi-button"));
    const bool hovered = isHovered();
    const QColor outline = outlineColor();
    FaceCache::paint(p, face, FaceKey{{kind, hovered, qint64(outline.rgba()), FaceCache::sizePart(face.size()), FaceCache::themePart()}},
                     [&](QPainter& fp, const QRectF& r) {
                         QLinearGradient g(r.topLeft(), r.bottomLeft());
                         g.setColorAt(0, hovered ? ZelvarColors::metalDark() : ZelvarColors::bgSurface());
                         g.setColorAt(1, hovered ? ZelvarColors::bgSurface() : ZelvarColors::bgPanel());
                         fp.fillPath(continuousRoundedRect(r, kRadius), g);
                         strokeInside(fp, r, kRadius, 1, outline);
                     });

    const QRectF icon(face.center() - QPointF(7, 7), QSizeF(14, 14));
    MidiIconCanvas::paint(p, icon, iconColor());

    // The activity dot: top-trailing, 2 points in from the side and 3 down.
    const QRectF dot(face.right() - 2 - 5, face.top() + 3, 5, 5);
    const QColor rest = connected_ ? withOpacity(ZelvarColors::midiGreen(), 0.6) : ZelvarColors::textDisabled();
    const QColor fill = mix(rest, ZelvarColors::midiFlash(), dotFlash_);
    if (dotHalo())
        shadows::paintOuter(p, dot, 2.5, withOpacity(ZelvarColors::midiGreen(), 0.8), 4, {}, shadows::Shape::ellipse);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(dot);
}

} // namespace zv
