#pragma once
// A thin horizontal slider 0...1: a recessed groove, an accent fill from the left up to the
// value and a round metal knob centred on the value (at 0 half of it lies left of the groove).
// A press or drag sets the value under the pointer (left 0, right 1) and reports it; the owner
// hands the value back with setValue. Its label is the accessible name; it is never drawn.
#include <QColor>
#include <QWidget>

namespace zv {

class HorizontalSlider : public QWidget {
    Q_OBJECT
public:
    explicit HorizontalSlider(const QString& label, QWidget* parent = nullptr);

    void setValue(float v);
    // The fill and the knob's ring while dragged; the theme's accent unless an editor gives its own.
    void setTint(const QColor& c) { tint_ = c; update(); }
    float value() const { return value_; }
    bool isDragging() const { return dragging_; }
    // The knob's centre for the shown value (clamped to 0...1).
    QPointF knobCentre() const;

    QSize sizeHint() const override { return {120, 16}; }

signals:
    void gestureBegan();
    void edited(float value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QColor tint() const;
    float value_ = 0;
    QColor tint_;
    bool dragging_ = false;
};

} // namespace zv
