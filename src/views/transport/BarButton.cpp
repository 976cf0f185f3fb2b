#include "views/transport/BarButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "views/theme/ShadowLayer.h"
#include "views/theme/ZelvarAnimation.h"
#include "views/transport/KeyHintBadge.h"

namespace zv {

BarButton::BarButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    ShadowLayer::cast(this, [this](QPainter& p, const QRectF& g) { paintAround(p, g); }, reach_);
}

void BarButton::setFaceSize(QSizeF size) {
    if (size == faceSize_) return;
    faceSize_ = size;
    updateGeometry();
    restyle();
}

void BarButton::setPressFeedback(bool scales, bool pointingHand) {
    scales_ = scales;
    if (pointingHand) setCursor(Qt::PointingHandCursor);
    else unsetCursor();
}

void BarButton::setReach(QMarginsF reach) {
    reach_ = reach;
    ShadowLayer::cast(this, [this](QPainter& p, const QRectF& g) { paintAround(p, g); }, reach_);
}

void BarButton::setKeyHint(std::optional<QString> hint) {
    if (hint == keyHint_) return;
    const bool had = keyHint_.has_value();
    keyHint_ = std::move(hint);
    if (keyHint_) shownHint_ = *keyHint_;
    if (had != keyHint_.has_value()) {
        // The badge scales and fades in or out.
        if (!hintAnimation_) {
            hintAnimation_ = new QVariantAnimation(this);
            hintAnimation_->setDuration(200);
            hintAnimation_->setEasingCurve(easeOutCurve());
            connect(hintAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                hintPresence_ = v.toReal();
                restyle();
            });
        }
        hintAnimation_->stop();
        hintAnimation_->setStartValue(hintPresence_);
        hintAnimation_->setEndValue(keyHint_ ? 1.0 : 0.0);
        if (isVisible()) {
            hintAnimation_->start();
        } else {
            hintPresence_ = keyHint_ ? 1 : 0;
        }
    }
    restyle();
}

void BarButton::setOpacity(qreal opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    restyle();
}

QSize BarButton::sizeHint() const { return QSize(int(std::ceil(faceSize_.width())), int(std::ceil(faceSize_.height()))); }

void BarButton::restyle() {
    update();
    ShadowLayer::refresh(this);
}

QRectF BarButton::hintRect(const QRectF& face, const QString& hint) const {
    return KeyHintBadge::atBottomTrailing(face, hint, QPointF(2, 2));
}

void BarButton::transform(QPainter& p) const {
    if (scale_ == 1) return;
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(scale_, scale_);
    p.translate(-c);
}

void BarButton::paintOverhang(QPainter& p, const QRectF& face) {
    paintOver(p, face);
    if (hintPresence_ <= 0) return;
    const QRectF r = hintRect(face, shownHint_);
    p.save();
    if (hintPresence_ < 1) {
        p.setOpacity(p.opacity() * hintPresence_);
        p.translate(r.center());
        p.scale(hintPresence_, hintPresence_);
        p.translate(-r.center());
    }
    KeyHintBadge::paint(p, r.topLeft(), shownHint_);
    p.restore();
}

void BarButton::paintAround(QPainter& p, const QRectF& geometry) {
    p.save();
    p.translate(geometry.topLeft());
    const QRectF face(QPointF(), geometry.size());
    transform(p);
    p.setOpacity(opacity_);
    paintBeneath(p, face);
    p.restore();
    if (hintPresence_ <= 0 && !hasMarksOver()) return;
    // What overhangs the face is painted here only outside the button; inside, the button
    // paints it over its face.
    p.save();
    p.translate(geometry.topLeft());
    const QRect reach = face.marginsAdded(reach_).toAlignedRect();
    p.setClipRegion(QRegion(reach).subtracted(QRegion(face.toAlignedRect())), Qt::IntersectClip);
    transform(p);
    p.setOpacity(opacity_);
    paintOverhang(p, face);
    p.restore();
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    transform(p);
    p.setOpacity(opacity_);
    const QRectF face(rect());
    paintFace(p, face);
    paintOverhang(p, face);
}

void BarButton::enterEvent(QEnterEvent* e) {
    hovered_ = true;
    restyle();
    QAbstractButton::enterEvent(e);
}

void BarButton::leaveEvent(QEvent* e) {
    hovered_ = false;
    restyle();
    QAbstractButton::leaveEvent(e);
}

void BarButton::animateScale(qreal to) {
    if (!scales_) return;
    if (!scaleAnimation_) {
        scaleAnimation_ = new QVariantAnimation(this);
        scaleAnimation_->setDuration(100);
        scaleAnimation_->setEasingCurve(easeOutCurve());
        connect(scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            scale_ = v.toReal();
            restyle();
        });
    }
    scaleAnimation_->stop();
    scaleAnimation_->setStartValue(scale_);
    scaleAnimation_->setEndValue(to);
    scaleAnimation_->start();
}

void BarButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        pressed_ = true;
        animateScale(0.96);
        restyle();
    }
    QAbstractButton::mousePressEvent(e);
}

void BarButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        animateScale(1);
        restyle();
    }
    QAbstractButton::mouseReleaseEvent(e);
}

void BarButton::changeEvent(QEvent* e) {
    // The theme's type design changes the badge's width.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::ApplicationPaletteChange) restyle();
    QAbstractButton::changeEvent(e);
}

} // namespace zv
