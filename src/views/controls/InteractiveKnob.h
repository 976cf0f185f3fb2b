#pragma once
// The rotary knob of the on-screen controller replicas: a 270° track with its gap at the
// bottom, the value arc and a dot in the knob's colour, a caption and a 0...127 readout.
// 150 points of vertical drag cover the range.
#include "views/controls/VerticalDragControl.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

class InteractiveKnob : public VerticalDragControl {
    Q_OBJECT
public:
    static constexpr qreal dialSide = 44;
    static constexpr qreal pointsPerRange = 150;

    InteractiveKnob(ColorRef color, QString label, double startAngle = 135, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    // "%.0f" of value × 127: the controller-message scale.
    static QString readout(float v);
    // Degrees, y down, clockwise from +x.
    double valueAngle() const { return startAngle_ + 270.0 * double(value()); }
    // The indicator dot's centre.
    QPointF dotCentre() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ColorRef color_;
    QString label_;
    double startAngle_;
};

} // namespace zv
