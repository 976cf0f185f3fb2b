#pragma once
// A labelled knob of the instrument panel: the caption, a 36-point KnobArc that takes the drag,
// and the value line. Dragging up 200 points sweeps the whole range (the value when the drag
// began plus the vertical travel, clamped); horizontal travel is ignored. The knob owns no
// value: it emits edited() and shows what setValue() gives it.
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

#include "views/controls/DragValue.h"

namespace zv {

class ParamKnobView : public QWidget {
    Q_OBJECT
public:
    ParamKnobView(const QString& label, float lower, float upper, const QString& unit, QWidget* parent = nullptr);

    // How a panel dresses its knobs: the ring's size, the caption's font, whether caption and
    // value line take the knob's accent colour, and the value line's formatter.
    struct Style {
        qreal knob = 36;
        qreal spacing = 3;
        qreal labelSize = 9;
        QFont::Weight labelWeight = QFont::Medium;
        bool tinted = false;
        bool stretch = false; // takes the width its row offers
        std::function<QString(float, const QString&)> format;
    };
    void setStyle(Style style);

    void setValue(float v);
    float value() const { return value_; }
    float lower() const { return lower_; }
    float upper() const { return upper_; }
    const QString& label() const { return label_; }
    QString valueText() const;
    // The knob face, in widget coordinates.
    QRectF knobRect() const;
    // The value a drag that began at `start` reaches after `dy` points (down positive).
    static float dragged(float start, float dy, float lower, float upper);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void gestureBegan();
    void edited(float value);
    void gestureEnded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QFont labelFont() const;
    QColor tint() const;

    Style style_;
    QString label_, unit_;
    float lower_, upper_;
    float value_;
    DragValue drag_;
    bool pressed_ = false;
    bool dragging_ = false;
};

} // namespace zv
