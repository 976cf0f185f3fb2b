#include "views/transport/SmallTransportButton.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "views/controls/GlyphGlow.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

constexpr qreal kRadius = 4;

} // namespace

SmallTransportButton::SmallTransportButton(const QString& icon, QWidget* parent) : BarButton(parent), icon_(icon) {}

void SmallTransportButton::setIcon(const QString& icon) {
    if (icon == icon_) return;
    icon_ = icon;
    restyle();
}

void SmallTransportButton::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    restyle();
}

void SmallTransportButton::setActiveOverrideColor(std::optional<ColorRef> color) {
    if (color == activeOverride_) return;
    activeOverride_ = color;
    restyle();
}

void SmallTransportButton::setPermanentTint(std::optional<ColorRef> color) {
    if (color == permanentTint_) return;
    permanentTint_ = color;
    restyle();
}

void SmallTransportButton::setStatusDot(bool on) {
    if (on == dot_) return;
    dot_ = on;
    restyle();
}

SmallTransportButton::Look SmallTransportButton::look() const {
    return active_ ? Look::active : isHovered() ? Look::hovered : Look::idle;
}

QColor SmallTransportButton::activeColor() const {
    return activeOverride_ ? activeOverride_->resolve() : ZelvarColors::accentPrimary();
}

QColor SmallTransportButton::iconColor() const {
    if (active_) return activeColor();
    if (permanentTint_) return permanentTint_->resolve();
    return isHovered() ? ZelvarColors::chrome() : ZelvarColors::metalHighlight();
}

qreal SmallTransportButton::shineOpacity() const {
    switch (look()) {
    case Look::active: return 0.12;
    case Look::hovered: return 0.08;
    case Look::idle: break;
    }
    return isPressed() ? 0.02 : 0.04;
}

void SmallTransportButton::drawFace(QPainter& p, const QRectF& r, Look look, bool pressed, const QColor& active,
                                    qreal shine) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    switch (look) {
    case Look::active:
        g.setColorAt(0, withOpacity(active, 0.18));
        g.setColorAt(1, withOpacity(active, 0.08));
        break;
    case Look::hovered:
        g.setColorAt(0, ZelvarColors::metalDark());
        g.setColorAt(0.4, ZelvarColors::bgElevated());
        g.setColorAt(1, ZelvarColors::bgSurface());
        break;
    case Look::idle:
        g.setColorAt(0, ZelvarColors::bgElevated());
        g.setColorAt(0.4, ZelvarColors::bgSurface());
        g.setColorAt(1, ZelvarColors::bgPanel());
        break;
    }
    const QPainterPath shape = continuousRoundedRect(r, kRadius);
    p.fillPath(shape, g);
    if (pressed) p.fillPath(shape, withOpacity(ZelvarColors::bgInset(), 0.5));
    ZelvarEffects::shineTop(p, r, shine, kRadius);
    const QColor normal = look == Look::active    ? withOpacity(active, 0.4)
                          : look == Look::hovered ? ZelvarColors::metalMid()
                                                  : ZelvarColors::metalDark();
    const QColor top = look == Look::active    ? withOpacity(active, 0.5)
                       : look == Look::hovered ? ZelvarColors::metalLight()
                                               : ZelvarColors::metalMid();
    ZelvarEffects::chromeStroke(p, r, normal, top, kRadius, 1);
}

void SmallTransportButton::paintBeneath(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.small-button-shadow"));
    const bool active = active_;
    const QColor glow = active ? withOpacity(activeColor(), 0.1) : QColor();
    const FaceKey key{{kind, active, active ? qint64(glow.rgba()) : 0,
                       FaceCache::sizePart(face.size())}};
    // The drop shadow, and the glow while active; both reach 12 points at most.
    FaceCache::paint(
        p, face, key,
        [&](QPainter& fp, const QRectF& r) {
            shadows::paintOuter(fp, r, kRadius, QColor::fromRgbF(0, 0, 0, 0.5f), 2, QPointF(0, 1),
                                shadows::Shape::roundedRect, !active);
            if (active) shadows::paintOuter(fp, r, kRadius, glow, 8);
        },
        QMarginsF(12, 12, 12, 12));
}

void SmallTransportButton::paintFace(QPainter& p, const QRectF& face) {
    static const qint64 kind = FaceCache::part(QStringLiteral("transport.small-button"));
    const Look l = look();
    const QColor active = activeColor();
    const qreal shine = shineOpacity();
    const FaceKey key{{kind, qint64(l), isPressed(), l == Look::active ? qint64(active.rgba()) : 0,
                       FaceCache::sizePart(face.size()),
                       qint64(std::lround(shine * 100)), FaceCache::themePart()}};
    FaceCache::paint(p, face, key, [&](QPainter& fp, const QRectF& r) { drawFace(fp, r, l, isPressed(), active, shine); });

    const QColor ink = iconColor();
    if (active_) {
        const QRectF glyph(face.center() - QPointF(TabIconCanvas::side / 2, TabIconCanvas::side / 2),
                           QSizeF(TabIconCanvas::side, TabIconCanvas::side));
        GlyphGlow::paint(p, glyph, FaceCache::part(icon_), withOpacity(active, 0.25), 4,
                         [this](QPainter& gp, const QRectF& f) { TabIconCanvas::paint(gp, f, icon_, Qt::white); });
    }
    TabIconCanvas::paint(p, face, icon_, ink);
}

void SmallTransportButton::paintOver(QPainter& p, const QRectF& face) {
    if (!dot_) return;
    // 5 × 5 at the top-trailing corner, moved 1 right and 1 up.
    const QRectF dot(face.right() - 4, face.top() - 1, 5, 5);
    const QColor green = ZelvarColors::playGreen();
    shadows::paintOuter(p, dot, 2.5, withOpacity(green, 0.6), 3, {}, shadows::Shape::ellipse);
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawEllipse(dot);
}

} // namespace zv
