#pragma once
// The drag read-out of the poly-synth editor: a caption over a value, changed by dragging
// vertically anywhere on it (200 points of travel for the whole range, up raises, clamped).
// It owns no value: it emits edited() and shows what setValue() gives it.
#include <QColor>
#include <QWidget>

#include "views/controls/DragValue.h"

namespace zv {

class SmoothDragText : public QWidget {
    Q_OBJECT
public:
    SmoothDragText(const QString& label, float lower, float upper, const QString& unit, QColor accent,
                   QWidget* parent = nullptr);

    void setValue(float v);
    float value() const { return value_; }
    QString valueText() const;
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
    QString label_, unit_;
    float lower_, upper_, value_;
    QColor accent_;
    DragValue drag_;
    bool pressed_ = false, dragging_ = false;
};

} // namespace zv
