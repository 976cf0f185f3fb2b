#pragma once
// The general small button of the transport bar: a metal face of a chosen size (28 × 26 unless
// told otherwise) with a drawn icon chosen by icon id. Active, it tints its face, border and
// icon in its active colour (the accent unless overridden) and glows; a permanent tint colours
// the idle icon. A tab button may also carry the green dot of the loaded instrument.
#include <optional>

#include "views/theme/ZelvarColors.h"
#include "views/transport/BarButton.h"

namespace zv {

class SmallTransportButton : public BarButton {
    Q_OBJECT
public:
    explicit SmallTransportButton(const QString& icon, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    const QString& icon() const { return icon_; }
    void setActive(bool active);
    bool isActive() const { return active_; }
    void setActiveOverrideColor(std::optional<ColorRef> color);
    void setPermanentTint(std::optional<ColorRef> color);
    // The green dot at the top-trailing corner.
    void setStatusDot(bool on);
    bool hasStatusDot() const { return dot_; }

    // The colours of the face's parts in its present state.
    QColor activeColor() const;
    QColor iconColor() const;
    qreal shineOpacity() const;

protected:
    void paintBeneath(QPainter& p, const QRectF& face) override;
    void paintFace(QPainter& p, const QRectF& face) override;
    void paintOver(QPainter& p, const QRectF& face) override;
    bool hasMarksOver() const override { return dot_; }

private:
    enum class Look { active, hovered, idle };
    Look look() const;
    static void drawFace(QPainter& p, const QRectF& r, Look look, bool pressed, const QColor& active, qreal shine);

    QString icon_;
    bool active_ = false;
    bool dot_ = false;
    std::optional<ColorRef> activeOverride_;
    std::optional<ColorRef> permanentTint_;
};

} // namespace zv
