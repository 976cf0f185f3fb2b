#pragma once
// The strips' vertical fader: a recessed track, an accent fill up to the value and a metal
// thumb centred on the value's height. A press or drag sets the value under the pointer
// (top 1, bottom 0) and reports it; the owner hands the value back with setValue.
#include <QWidget>

namespace zv {

class VerticalFaderView : public QWidget {
    Q_OBJECT
public:
    explicit VerticalFaderView(QWidget* parent = nullptr);

    void setValue(float v);
    float value() const { return value_; }
    bool isDragging() const { return dragging_; }
    // Centre of the thumb for the shown value (clamped to 0...1).
    QPointF thumbCentre() const;

    QSize sizeHint() const override { return {32, 180}; }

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
    void paintFace(QPainter& p, const QRectF& r) const;
    void dragTo(qreal y);
    float value_ = 0;
    bool dragging_ = false;
};

} // namespace zv
