#pragma once
// The small wave display of an oscillator (height 44) or an LFO (height 50): one cycle (two for
// an LFO) of its shape, phase-bent by `bend`. Dragging sideways bends (the whole width moves the
// bend by 2, clamped to -1...1); on the LFO display a drag that starts near the diamond handle
// bends and any other drag sets the depth (the full height is the whole range, up raises). A
// double click straightens it. It owns no value: it emits bendEdited / depthEdited.
#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <optional>

namespace zv {

class BendableWave : public QWidget {
    Q_OBJECT
public:
    enum class Kind { oscillator, lfo };
    BendableWave(Kind kind, QColor color, QWidget* parent = nullptr);

    // Oscillator: the shape position 0...3. LFO: the display index (0 sine, 1 triangle,
    // 2 square, 3 saw, else held random steps).
    void setShape(double shape);
    void setBend(float bend);
    void setDepth(float depth);
    float bend() const { return bend_; }
    float depth() const { return depth_; }

    // The curve's value at x (0...1 across the width), before the display scale.
    double sample(double x) const;
    // Where the LFO's bend handle sits for a size.
    QPointF bendPoint(QSizeF size) const;

    QSize sizeHint() const override;

signals:
    void bendEdited(float bend);
    void depthEdited(float depth);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QPainterPath stroke(QSizeF size) const;

    Kind kind_;
    QColor color_;
    double shape_ = 3;
    float bend_ = 0, depth_ = 0;
    // The drag: where it started, what it edits (0 depth, 1 bend) and the values then.
    bool pressed_ = false;
    QPointF start_;
    std::optional<int> mode_;
    float startBend_ = 0, startDepth_ = 0;
};

} // namespace zv
