#pragma once
// One cycle of an oscillator shape over a centre line, on a transparent face (the owner gives
// it its background). Shapes in the panel's order: sine, saw, square, triangle.
#include <QPainterPath>
#include <QWidget>

namespace zv {

class WaveformPreview : public QWidget {
public:
    enum class Shape { sine, saw, square, triangle };

    explicit WaveformPreview(QWidget* parent = nullptr);

    void setShape(Shape s);
    Shape shape() const { return shape_; }
    // A sample of the shape at a phase in radians, in -1...1.
    static double sample(double phase, Shape shape);
    // The drawn cycle for a face of size w × h (empty for a width below one point).
    static QPainterPath cycle(qreal w, qreal h, Shape shape);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    Shape shape_ = Shape::sine;
    QPainterPath path_; // rebuilt on resize and shape change
};

} // namespace zv
