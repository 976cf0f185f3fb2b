#pragma once
// The master level fader of the toggles row: a recessed track, a fill from the left end to the
// knob and a metal knob. A press jumps the level to the pointer and a drag follows it; the
// slider never owns the level: it emits edited() and shows what it is given back.
#include <QWidget>

namespace zv {

class VolumeSliderView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal knobWidth = 8, knobHeight = 16, trackHeight = 3;

    explicit VolumeSliderView(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }
    bool isHovered() const { return hovered_; }
    bool isDragging() const { return dragging_; }

    // The knob's centre for a value in a slider `width` points wide (not limited to the ends).
    static qreal knobCentre(qreal width, double value) { return (width - knobWidth) * value + knobWidth / 2; }
    // The value under a pointer at `x`: 0 … 1 (0 where it cannot be told).
    static double valueAt(qreal x, qreal width);

    QSize sizeHint() const override { return QSize(100, 16); }

signals:
    void gestureBegan();
    void edited(double value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QRectF knobRect() const;
    void paintKnobShadows(QPainter& p, const QRectF& geometry);

    double value_ = 0;
    bool hovered_ = false;
    bool dragging_ = false;
};

} // namespace zv
