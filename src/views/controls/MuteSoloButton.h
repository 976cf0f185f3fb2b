#pragma once
// The strips' 24 × 18 mute and solo buttons: a raised face lit in its active colour, the label
// in the active text colour while lit. A click emits clicked(); the owner decides what it lights.
#include <QAbstractButton>

#include "views/theme/ZelvarColors.h"

namespace zv {

class MuteSoloButton : public QAbstractButton {
    Q_OBJECT
public:
    MuteSoloButton(const QString& label, ColorRef activeColor, ColorRef activeTextColor, QWidget* parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    bool isHovered() const { return hovered_; }
    // The label colour for the present state.
    QColor labelColor() const;

    QSize sizeHint() const override { return {24, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ColorRef activeColor_, activeTextColor_;
    bool active_ = false;
    bool hovered_ = false;
};

} // namespace zv
