#pragma once
// A strip's send knob: a 26 × 26 knob with a 270° track and an accent arc up to the level, its
// label beneath. A vertical drag reports the level the drag began at plus the whole range per
// 80 points upwards; the owner hands the value back with setLevel.
#include <QWidget>

#include "views/controls/DragValue.h"

namespace zv {

class SendKnobView : public QWidget {
    Q_OBJECT
public:
    explicit SendKnobView(const QString& label, QWidget* parent = nullptr);

    void setLevel(float level);
    float level() const { return level_; }
    QString label() const { return label_; }
    // The knob square within the widget (the label lies below it).
    QRectF knobRect() const { return {(width() - 26) / 2.0, 0, 26, 26}; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void gestureBegan();
    void edited(float level);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void paintFace(QPainter& p, const QRectF& area) const;

    QString label_;
    float level_ = 0;
    PressDrag drag_;
};

} // namespace zv
