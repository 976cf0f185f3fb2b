#pragma once
// The strips' pan knob (34 × 34): a ring, a 270° track, an accent arc from the centre to the
// pan and a pointer at ±135° for ±1. A horizontal drag reports the pan the drag began at plus
// one unit per 50 points; the owner hands the value back with setPan.
#include <QWidget>

#include "views/controls/DragValue.h"

namespace zv {

class PanKnobView : public QWidget {
    Q_OBJECT
public:
    explicit PanKnobView(QWidget* parent = nullptr);

    void setPan(float pan);
    float pan() const { return pan_; }
    // Ends of the drawn track in degrees, clockwise from 12 o'clock.
    void setTrackAngles(double startDeg, double endDeg);
    // Screen angle of the pointer for the shown pan, in degrees clockwise from 12 o'clock.
    double pointerAngleDeg() const;

    QSize sizeHint() const override { return {34, 34}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void gestureBegan();
    void edited(float pan);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void paintFace(QPainter& p, const QRectF& area) const;

    float pan_ = 0;
    double startDeg_ = -135, endDeg_ = 135;
    PressDrag drag_;
};

} // namespace zv
