#pragma once
// The insert parameter panel's knob: a 48-point face with a 270-degree value arc, the name and
// the value line. A vertical drag moves the value (200 points across the range, 1000 with
// Shift held), a double click asks for the middle of the range. It owns no value: it reports
// through edited() and shows what setParam() gives it.
#include <QWidget>

#include "views/controls/DragValue.h"
#include "views/effects/EffectInstance.h"

namespace zv {

class EffectParamKnob : public QWidget {
    Q_OBJECT
public:
    explicit EffectParamKnob(const EffectParam& param, QWidget* parent = nullptr);

    void setParam(const EffectParam& param);
    const EffectParam& param() const { return param_; }
    bool isDragging() const { return dragging_; }
    bool isHovered() const { return hovered_; }
    // The 48-point face, in widget coordinates.
    QRectF knobRect() const;
    void resetToDefault();

    // (value - min) / (max - min), unclamped; 0 for an empty range.
    static float normalized(const EffectParam& p);
    // "%.1f" followed by the unit.
    static QString formattedValue(const EffectParam& p);
    // The value a drag reaches from the normalised start after dy points (down positive).
    static float dragged(const EffectParam& p, float startNormalized, float dy, bool fine);
    // Degrees, y down, from +x: 135 at min, 405 at max.
    static double valueAngle(const EffectParam& p);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void gestureBegan();
    void edited(float value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    EffectParam param_;
    DragValue drag_;
    float dragStartValue_ = 0;
    bool pressed_ = false;
    bool dragging_ = false;
    bool hovered_ = false;
};

} // namespace zv
