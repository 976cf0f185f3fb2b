#pragma once
// A vertical envelope slider: the label, a 60-point slot whose fill and thumb show the value,
// and the value with two decimals. The pointer's height sets the value directly (top = upper,
// bottom = lower), from the press on.
#include <QWidget>

namespace zv {

class AdsrSlider : public QWidget {
    Q_OBJECT
public:
    AdsrSlider(const QString& label, float lower, float upper, QWidget* parent = nullptr);

    void setValue(float v);
    float value() const { return value_; }
    // The slot area in widget coordinates.
    QRectF slotArea() const;
    // The value for a pointer at height y of an area of height h.
    static float valueAt(double y, double h, float lower, float upper);

    QSize sizeHint() const override;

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
    void track(double y);

    QString label_;
    float lower_, upper_, value_;
    bool dragging_ = false;
};

} // namespace zv
