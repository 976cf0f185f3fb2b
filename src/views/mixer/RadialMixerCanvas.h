#pragma once
// The radial mixer's drawing area: level rings, L and R marks, every spoke with its line, peak
// arc, handle, label and level, and the centre disc with the master level. It also takes the
// pointer: hover, drag (volume and pan of the nearest handle), click (mute), Shift-click
// (group) and double-click (solo).
#include <QWidget>

#include <functional>

namespace zv {

class RadialMixerState;

class RadialMixerCanvas : public QWidget {
    Q_OBJECT
public:
    RadialMixerCanvas(RadialMixerState& model, QWidget* parent = nullptr);

    QPointF center() const { return {width() / 2.0, height() / 2.0}; }
    qreal maxR() const;
    // The whole picture into any painter (the canvas's own paint uses it).
    static void drawRadialMixer(QPainter& p, const RadialMixerState& m, QPointF center, qreal maxR);

    // Called after every change of the model the canvas made (the header shows the group).
    std::function<void()> onModelChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void changed();

    RadialMixerState& model_;
    QPointF pressAt_;
    bool pressed_ = false;
    bool dragging_ = false;
};

} // namespace zv
