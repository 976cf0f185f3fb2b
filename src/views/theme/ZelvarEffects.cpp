#include "views/theme/ZelvarEffects.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "views/theme/DecorationOverlay.h"
#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarShapes.h"

namespace zv {

namespace {

bool light() { return ThemeManager::shared().isLight(); }

QLinearGradient vertical(const QRectF& r) {
    return QLinearGradient(r.topLeft(), r.bottomLeft());
}

// Fills the part of `band` (along the top edge) that lies inside the rounded rectangle. Only
// the top of the shape is used as the clip: a clip the size of a tall card costs far more
// than the line.
void fillInside(QPainter& p, const QRectF& band, const QRectF& shape, qreal radius, const QBrush& brush) {
    const qreal capHeight = std::min(shape.height(), band.bottom() - shape.top() + 2 * 1.53 * radius + 2);
    p.save();
    p.setClipPath(continuousRoundedRect(QRectF(shape.left(), shape.top(), shape.width(), capHeight), radius),
                  Qt::IntersectClip);
    p.fillRect(band, brush);
    p.restore();
}

} // namespace

// ---- insets ---------------------------------------------------------------------------------

void ZelvarEffects::insetShadow(QPainter& p, const QRectF& r, const QColor& color, qreal radius,
                                qreal yOffset, qreal cornerRadius) {
    shadows::paintInset(p, r, color, radius, yOffset, cornerRadius);
}

void ZelvarEffects::controlInset(QPainter& p, const QRectF& r, qreal cornerRadius) {
    if (light()) {
        strokeInside(p, r, cornerRadius, 0.5, black(0.12));
        return;
    }
    insetShadow(p, r, black(0.5), 3, 1, cornerRadius);
    insetShadow(p, r, black(0.3), 0.5, 0, cornerRadius);
}

void ZelvarEffects::slotInset(QPainter& p, const QRectF& r, qreal cornerRadius) {
    if (light()) {
        insetShadow(p, r, black(0.2), 0.5, 0.25, cornerRadius);
    } else {
        insetShadow(p, r, black(0.4), 1, 0.5, cornerRadius);
    }
}

void ZelvarEffects::lcdInset(QPainter& p, const QRectF& r, qreal cornerRadius) {
    if (light()) {
        insetShadow(p, r, black(0.15), 2, 0.5, cornerRadius);
        return;
    }
    insetShadow(p, r, black(0.8), 4, 1, cornerRadius);
    insetShadow(p, r, black(0.3), 10, 0, cornerRadius);
}

// ---- lines and borders ----------------------------------------------------------------------

void ZelvarEffects::shineTop(QPainter& p, const QRectF& r, qreal opacity, qreal cornerRadius) {
    if (light()) return;
    const QColor c = withOpacity(ZelvarColors::shineColor(), opacity);
    if (cornerRadius > 0) {
        const qreal inset = std::max(cornerRadius * 0.3, 1.0);
        fillInside(p, QRectF(r.left() + inset, r.top(), r.width() - 2 * inset, 1), r, cornerRadius, c);
    } else {
        // Zero, negative or not a number: the full width, unclipped.
        p.fillRect(topLine(r), c);
    }
}

void ZelvarEffects::chromeStroke(QPainter& p, const QRectF& r, const QColor& normal, const QColor& top,
                                 qreal cornerRadius, qreal lineWidth) {
    if (light()) {
        strokeInside(p, r, cornerRadius, 0.5, black(0.15));
        return;
    }
    strokeInside(p, r, cornerRadius, lineWidth, normal);
    fillInside(p, topLine(r, lineWidth), r, cornerRadius, top);
}

void ZelvarEffects::copperGlowLine(QPainter& p, const QRectF& r, qreal opacity, qreal horizontalPadding) {
    if (light()) return;
    const QRectF line(r.left() + horizontalPadding, r.bottom() - 1, r.width() - 2 * horizontalPadding, 1);
    if (line.width() <= 0) return;
    const QColor accent = withOpacity(ZelvarColors::accentPrimary(), opacity);
    QColor clear = accent;
    clear.setAlpha(0);
    QLinearGradient g(line.topLeft(), line.topRight());
    g.setColorAt(0, clear);
    g.setColorAt(0.5, accent);
    g.setColorAt(1, clear);
    p.fillRect(line, g);
}

// ---- raised button --------------------------------------------------------------------------

QMarginsF ZelvarEffects::raisedButtonShadowReach() {
    // The glow's blur (radius 8) and the drop shadow (radius 2, one point down).
    return QMarginsF(13, 13, 13, 13);
}

void ZelvarEffects::raisedButtonShadows(QPainter& p, const QRectF& r, bool isActive,
                                        const QColor& activeColor, qreal cornerRadius) {
    if (light()) return;
    // The dark face is opaque: what lies under it need not be drawn.
    if (isActive) shadows::paintOuter(p, r, cornerRadius, withOpacity(activeColor, 0.15), 8, {}, shadows::Shape::roundedRect, true);
    shadows::paintOuter(p, r, cornerRadius, black(0.5), 2, QPointF(0, 1), shadows::Shape::roundedRect, true);
}

void ZelvarEffects::raisedButtonFace(QPainter& p, const QRectF& r, bool isActive, bool isHovered,
                                     const QColor& activeColor, qreal cornerRadius) {
    const bool hovered = !isActive && isHovered;
    const FaceKey key{{10, isActive, hovered, isActive ? qint64(activeColor.rgba()) : 0, qint64(std::lround(cornerRadius * 64)),
                       FaceCache::themePart()}};
    FaceCache::paint(p, r, key, [&](QPainter& fp, const QRectF& fr) { drawRaisedFace(fp, fr, isActive, hovered, activeColor, cornerRadius); });
}

void ZelvarEffects::drawRaisedFace(QPainter& p, const QRectF& r, bool isActive, bool hovered, const QColor& activeColor,
                                   qreal cornerRadius) {
    const QPainterPath shape = continuousRoundedRect(r, cornerRadius);
    if (light()) {
        const QColor fill = isActive ? withOpacity(activeColor, 0.12)
                            : hovered ? ZelvarColors::bgElevated()
                                      : ZelvarColors::bgSurface();
        p.fillPath(shape, fill);
        const QColor border = isActive ? withOpacity(activeColor, 0.3) : hovered ? black(0.18) : black(0.12);
        strokeInside(p, r, cornerRadius, 0.5, border);
        return;
    }
    QLinearGradient g = vertical(r);
    if (isActive) {
        g.setColorAt(0, ZelvarColors::metalMid());
        g.setColorAt(1, ZelvarColors::metalDark());
    } else if (hovered) {
        g.setColorAt(0, ZelvarColors::metalDark());
        g.setColorAt(0.4, ZelvarColors::bgElevated());
        g.setColorAt(1, ZelvarColors::bgSurface());
    } else {
        g.setColorAt(0, ZelvarColors::bgElevated());
        g.setColorAt(0.4, ZelvarColors::bgSurface());
        g.setColorAt(1, ZelvarColors::bgPanel());
    }
    p.fillPath(shape, g);
    shineTop(p, r, isActive ? 0.12 : hovered ? 0.08 : 0.04, cornerRadius);
    if (isActive) {
        const QColor c = withOpacity(activeColor, 0.3);
        chromeStroke(p, r, c, c, cornerRadius, 1);
    } else if (hovered) {
        chromeStroke(p, r, ZelvarColors::metalMid(), ZelvarColors::metalLight(), cornerRadius, 1);
    } else {
        chromeStroke(p, r, ZelvarColors::metalDark(), ZelvarColors::metalMid(), cornerRadius, 1);
    }
}

void ZelvarEffects::raisedButton(QPainter& p, const QRectF& r, bool isActive, bool isHovered,
                                 const QColor& activeColor, qreal cornerRadius) {
    raisedButtonShadows(p, r, isActive, activeColor, cornerRadius);
    raisedButtonFace(p, r, isActive, isHovered, activeColor, cornerRadius);
}

// ---- panel header ---------------------------------------------------------------------------

void ZelvarEffects::panelHeaderBackground(QPainter& p, const QRectF& r) {
    FaceCache::paint(p, r, FaceKey{{11, FaceCache::themePart()}}, [](QPainter& fp, const QRectF& fr) { drawHeaderBackground(fp, fr); });
}

void ZelvarEffects::drawHeaderBackground(QPainter& p, const QRectF& r) {
    if (light()) {
        p.fillRect(r, ZelvarColors::bgElevated());
        return;
    }
    QLinearGradient g = vertical(r);
    g.setColorAt(0, ZelvarColors::bgElevated());
    g.setColorAt(1, ZelvarColors::bgPanel());
    p.fillRect(r, g);
}

void ZelvarEffects::panelHeaderOverlay(QPainter& p, const QRectF& r) {
    FaceCache::paint(p, r, FaceKey{{12, FaceCache::themePart()}}, [](QPainter& fp, const QRectF& fr) { drawHeaderOverlay(fp, fr); });
}

void ZelvarEffects::drawHeaderOverlay(QPainter& p, const QRectF& r) {
    if (light()) {
        p.fillRect(bottomLine(r), black(0.12));
        return;
    }
    p.fillRect(bottomLine(r), black(0.5));
    shineTop(p, r, 0.04, 0);
    copperGlowLine(p, r, 0.1, 0);
}

// ---- channel strip --------------------------------------------------------------------------

QMarginsF ZelvarEffects::channelStripShadowReach() { return QMarginsF(3, 3, 3, 4); }

void ZelvarEffects::channelStripShadow(QPainter& p, const QRectF& r) {
    // The card's fill is opaque in both themes.
    shadows::paintOuter(p, r, channelStripRadius, light() ? black(0.06) : black(0.2), 1, QPointF(0, 1),
                        shadows::Shape::roundedRect, true);
}

void ZelvarEffects::channelStripBackground(QPainter& p, const QRectF& r, bool isMaster) {
    FaceCache::paint(p, r, FaceKey{{13, isMaster, FaceCache::themePart()}},
                     [&](QPainter& fp, const QRectF& fr) { drawStripBackground(fp, fr, isMaster); });
}

void ZelvarEffects::drawStripBackground(QPainter& p, const QRectF& r, bool isMaster) {
    const QPainterPath shape = continuousRoundedRect(r, channelStripRadius);
    if (light()) {
        p.fillPath(shape, ZelvarColors::bgPanel());
        return;
    }
    QLinearGradient g = vertical(r);
    g.setColorAt(0, isMaster ? ZelvarColors::bgSurface() : ZelvarColors::bgPanel());
    g.setColorAt(1, isMaster ? ZelvarColors::bgInset() : ZelvarColors::bgPrimary());
    p.fillPath(shape, g);
}

void ZelvarEffects::channelStripOverlay(QPainter& p, const QRectF& r, qreal hover, bool isMaster) {
    const auto look = [&](bool hovered) {
        return FaceCache::Layer{FaceKey{{14, hovered, isMaster, FaceCache::themePart()}},
                                [=](QPainter& fp, const QRectF& fr) { drawStripOverlay(fp, fr, hovered, isMaster); },
                                hovered ? hover : 1 - hover};
    };
    // The centred border reaches half a point outside.
    FaceCache::paintBlend(p, r, {look(false), look(true)}, QMarginsF(1, 1, 1, 1));
}

void ZelvarEffects::drawStripOverlay(QPainter& p, const QRectF& r, bool isHovered, bool isMaster) {
    constexpr qreal radius = channelStripRadius;
    if (light()) {
        strokeInside(p, r, radius, 0.5, black(isHovered ? 0.18 : 0.1));
        return;
    }
    p.save();
    QPen pen(isHovered ? ZelvarColors::metalMid() : black(0.4), 1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(continuousRoundedRect(r, radius)); // centred on the outline
    p.restore();
    fillInside(p, topLine(r), r, radius,
               isMaster ? withOpacity(ZelvarColors::accentPrimary(), 0.06) : withOpacity(ZelvarColors::shineColor(), 0.03));
    insetShadow(p, r, black(0.12), 1.5, -1, radius);
    copperGlowLine(p, r, isMaster ? 0.12 : 0.06, 4);
}

// ---- synth section --------------------------------------------------------------------------

void ZelvarEffects::synthSectionDivider(QPainter& p, const QRectF& padded) {
    p.fillRect(bottomLine(padded), withOpacity(ZelvarColors::metalDark(), 0.5));
}

void ZelvarEffects::applySynthSectionPadding(QWidget* section) {
    section->setContentsMargins(synthSectionPadding());
    new DecorationOverlay(section, [](QPainter& p, const QRectF& r) { synthSectionDivider(p, r); });
}

void ZelvarEffects::tooltip(QWidget* w, const QString& text) { w->setToolTip(text); }

} // namespace zv
