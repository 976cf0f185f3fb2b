#pragma once
// A compact horizontal slider: a thin track and a small thumb that snaps to a step. A press or
// drag sets the value from the pointer across the track (the width less the thumb, from half a
// thumb in); the slider reports the value and never keeps it. A double click runs its reset.
#include <QColor>
#include <QWidget>

#include <functional>

namespace zv {

class BendSlider : public QWidget {
    Q_OBJECT
public:
    BendSlider(double lower, double upper, double step, QColor trackColor, QColor thumbColor,
               std::function<double()> value, QWidget* parent = nullptr);

    // The value for a pointer at x across a slider `width` wide; the lower limit when the
    // track has no usable width (under 8 points) or the step is not positive.
    static double valueAt(double x, double width, double lower, double upper, double step);

    bool isDragging() const { return dragging_; }

signals:
    void edited(double value);
    void doubleTapped();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    double lower_, upper_, step_;
    QColor track_, thumb_;
    std::function<double()> value_;
    bool dragging_ = false;
};

} // namespace zv
