#pragma once
// The large button of the transport cluster (stop, play or pause, record): a 38 × 32 face with
// a transport glyph. Active, it fills with its style's colour and a halo breathes around it,
// swelling from 8 to 14 points and back without end (2.5 seconds each way, 1.5 for record).
#include "views/theme/ZelvarColors.h"
#include "views/transport/BarButton.h"

class QVariantAnimation;

namespace zv {

enum class TransportGlowStyle { none, play, record };

class TransportButton : public BarButton {
    Q_OBJECT
public:
    static constexpr qreal restGlowRadius = 8;
    static constexpr qreal fullGlowRadius = 14;
    static constexpr qreal glowOpacity = 0.3;

    TransportButton(const QString& icon, ColorRef activeColor, TransportGlowStyle style, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    const QString& icon() const { return icon_; }
    void setActive(bool active);
    bool isActive() const { return active_; }
    TransportGlowStyle glowStyle() const { return style_; }
    // Seconds of one swell (and of one shrink) of the halo.
    double glowDuration() const { return style_ == TransportGlowStyle::record ? 1.5 : 2.5; }
    qreal glowRadius() const { return glowRadius_; }
    bool isBreathing() const;

    QColor iconColor() const;
    qreal shineOpacity() const;

protected:
    void paintBeneath(QPainter& p, const QRectF& face) override;
    void paintFace(QPainter& p, const QRectF& face) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void startGlow();
    void stopGlow();

    QString icon_;
    ColorRef activeColor_;
    TransportGlowStyle style_;
    bool active_ = false;
    qreal glowRadius_ = restGlowRadius;
    QVariantAnimation* glow_ = nullptr;
};

} // namespace zv
