#include "views/transport/TransportButton.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

#include "views/controls/GlyphGlow.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarIcons.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kRadius = 4;
constexpr qreal kIconSize = 12;

// Ease in and out (control points (0.42, 0), (0.58, 1)).
QEasingCurve easeInOut() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return c;
}

} // namespace

TransportButton::TransportButton(const QString& icon, ColorRef activeColor, TransportGlowStyle style, QWidget* parent)
    : BarButton(parent), icon_(icon), activeColor_(activeColor), style_(style) {
    setFaceSize(QSizeF(38, 32));
    // The halo at its widest (radius 14) and the drop shadow.
    setReach(QMarginsF(24, 24, 24, 24));
}

void TransportButton::setIcon(const QString& icon) {
    if (icon == icon_) return;
    icon_ = icon;
    restyle();
}

void TransportButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) startGlow();
    else stopGlow();
    restyle();
}

bool TransportButton::isBreathing() const { return glow_ && glow_->state() == QAbstractAnimation::Running; }

void TransportButton::startGlow() {
    glowRadius_ = restGlowRadius;
    if (!isVisible()) return;
    if (!glow_) {
        // One cycle swells and shrinks; the easing applies to each half.
        glow_ = new QVariantAnimation(this);
        glow_->setStartValue(0.0);
        glow_->setEndValue(2.0);
        glow_->setLoopCount(-1);
        connect(glow_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            static const QEasingCurve curve = easeInOut();
            const qreal t = v.toReal();
            const qreal half = t <= 1 ? t : 2 - t;
            // Steps of a quarter point: the halo's blurred face is reused from the cache.
            const qreal r = std::round((restGlowRadius + (fullGlowRadius - restGlowRadius) * curve.valueForProgress(half)) * 4) / 4;
            if (r == glowRadius_) return;
            glowRadius_ = r;
            restyle();
        });
    }
    glow_->stop();
    glow_->setDuration(int(glowDuration() * 2000));
    glow_->start();
}

void TransportButton::stopGlow() {
    if (glow_) glow_->stop();
    glowRadius_ = restGlowRadius;
}

void TransportButton::showEvent(QShowEvent* e) {
    BarButton::showEvent(e);
    if (active_ && !isBreathing()) startGlow();
}

void TransportButton::hideEvent(QHideEvent* e) {
    BarButton::hideEvent(e);
    stopGlow();
}

QColor TransportButton::iconColor() const {
    if (active_) return activeColor_.resolve();
    return style_ == TransportGlowStyle::record ? ZelvarColors::recordRed() : ZelvarColors::metalHighlight();
}

qreal TransportButton::shineOpacity() const { return active_ ? 0.15 : isHovered() ? 0.08 : 0.04; }

void TransportButton::paintBeneath(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.button-shadow"));
    FaceCache::paint(
        p, face, FaceKey{{kind, FaceCache::sizePart(face.size())}},
        [](QPainter& fp, const QRectF& r) {
            shadows::paintOuter(fp, r, kRadius, QColor::fromRgbF(0, 0, 0, 0.5f), 2, QPointF(0, 1),
                                shadows::Shape::roundedRect, true);
        },
        QMarginsF(4, 4, 4, 4));
    if (active_) shadows::paintOuter(p, face, kRadius, withOpacity(activeColor_.resolve(), glowOpacity), glowRadius_);
}

void TransportButton::paintFace(QPainter& p, const QRectF& face) {
    const QColor active = activeColor_.resolve();
    const bool hovered = !active_ && isHovered();
    const qreal shine = shineOpacity();
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.button"));
    const FaceKey key{{kind, active_ ? 1 + qint64(style_) : hovered ? 10 : 11, active_ ? qint64(active.rgba()) : 0,
                       FaceCache::sizePart(face.size()),
                       FaceCache::themePart()}};
    FaceCache::paint(p, face, key, [&](QPainter& fp, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (active_) {
            switch (style_) {
            case TransportGlowStyle::play:
                g.setColorAt(0, QColor::fromRgbF(0.102f, 0.42f, 0.239f));
                g.setColorAt(1, QColor::fromRgbF(0.051f, 0.239f, 0.133f));
                break;
            case TransportGlowStyle::record:
                g.setColorAt(0, QColor::fromRgbF(0.42f, 0.102f, 0.102f));
                g.setColorAt(1, QColor::fromRgbF(0.239f, 0.051f, 0.051f));
                break;
            case TransportGlowStyle::none:
                g.setColorAt(0, ZelvarColors::metalMid());
                g.setColorAt(1, ZelvarColors::metalDark());
                break;
            }
        } else if (hovered) {
            g.setColorAt(0, ZelvarColors::metalDark());
            g.setColorAt(0.4, ZelvarColors::bgElevated());
            g.setColorAt(1, ZelvarColors::bgSurface());
        } else {
            g.setColorAt(0, ZelvarColors::bgElevated());
            g.setColorAt(0.4, ZelvarColors::bgSurface());
            g.setColorAt(1, ZelvarColors::bgPanel());
        }
        fp.fillPath(continuousRoundedRect(r, kRadius), g);
        ZelvarEffects::shineTop(fp, r, shine, kRadius);
        const QColor normal = active_ ? active : hovered ? ZelvarColors::metalMid() : ZelvarColors::metalDark();
        const QColor top = active_ ? active : hovered ? ZelvarColors::metalLight() : ZelvarColors::metalMid();
        ZelvarEffects::chromeStroke(fp, r, normal, top, kRadius, 1);
    });

    const QRectF glyph(face.center() - QPointF(kIconSize / 2, kIconSize / 2), QSizeF(kIconSize, kIconSize));
    if (active_) {
        GlyphGlow::paint(p, glyph, FaceCache::part(QStringLiteral("transport:") + icon_), withOpacity(active, 0.3), 3,
                         [this](QPainter& gp, const QRectF& f) { TransportIconCanvas::paint(gp, f, icon_, Qt::white, kIconSize); });
    }
    TransportIconCanvas::paint(p, face, icon_, iconColor(), kIconSize);
}

} // namespace zv
