#pragma once
// One parameter of an insert effect: its label and value above a 10-point track whose fill and
// knob show the slider position 0...1. A press or drag sets the position under the pointer
// (left 0, right 1) and reports it; the owner hands the new state back with setState.
#include <QWidget>

#include <functional>

namespace zv {

class InsertParamSlider : public QWidget {
    Q_OBJECT
public:
    explicit InsertParamSlider(const QString& label, QWidget* parent = nullptr);

    // The value shown as text (two decimals) and the position of the bar.
    void setState(float value, float position);
    float value() const { return value_; }
    float position() const { return position_; }
    QString valueText() const;
    QRectF track() const;

    std::function<void(float)> onValueChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void dragTo(qreal x);
    QString label_;
    float value_ = 0;
    float position_ = 0;
    bool dragging_ = false;
};

} // namespace zv
