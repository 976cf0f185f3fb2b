#pragma once
// The strips' 24 × 18 mute and solo buttons: a raised face lit in its active colour, the label
// in the active text colour while lit. Hovering fades its look in over 0.12 s, lighting over
// 0.15 s. A click emits clicked(); the owner decides what it lights.
#include <QAbstractButton>

#include "views/theme/ZelvarColors.h"

namespace zv {

class EasedFlag;

class MuteSoloButton : public QAbstractButton {
    Q_OBJECT
public:
    MuteSoloButton(const QString& label, ColorRef activeColor, ColorRef activeTextColor, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const;
    bool isHovered() const;
    // The label colour for the present state (where a fade is heading).
    QColor labelColor() const;
    const EasedFlag& activeFade() const { return *active_; }
    const EasedFlag& hoverFade() const { return *hover_; }

    QSize sizeHint() const override { return {24, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    enum class Look { rest, hovered, lit };
    QColor labelColor(Look look) const;
    void paintLook(QPainter& p, const QRectF& r, Look look) const;

    ColorRef activeColor_, activeTextColor_;
    EasedFlag* active_;
    EasedFlag* hover_;
};

} // namespace zv
