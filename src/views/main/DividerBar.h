#pragma once
// One of the two draggable dividers: the 2-point bar between the timeline and the waveform
// editor (horizontal) or the 4-point bar before the right-hand panel (vertical). Black at 0.7,
// metal while the pointer is over it, accent while it is dragged, with a small accent grip
// while hovered or dragged. The widget reaches a few points past the bar on both sides so it
// is easy to take hold of; the bar itself is drawn in its middle.
#include <QWidget>

#include <functional>

#include "views/main/ContentViewState.h"

namespace zv {

class DividerBar : public QWidget {
    Q_OBJECT
public:
    // Extra grab area on each side of the bar.
    static constexpr int grabMargin = 3;

    // `dragging` and `hovered` are the window's flags for this divider; `onDrag` gets the
    // pointer's translation since the drag began (true at its first move).
    DividerBar(Qt::Orientation orientation, ViewField<bool>& dragging, ViewField<bool>& hovered,
               std::function<void(QPointF translation, bool began)> onDrag, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return orientation_; }
    // Places the widget around the bar's rectangle (in the parent's coordinates).
    void setBarGeometry(const QRectF& bar);
    QRectF barRect() const; // in the widget's coordinates

    // The bar's fill and whether the grip shows, for the current flags.
    QColor fill() const;
    bool gripShown() const { return dragging_.get() || hovered_.get(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Qt::Orientation orientation_;
    ViewField<bool>& dragging_;
    ViewField<bool>& hovered_;
    std::function<void(QPointF, bool)> onDrag_;
    bool pressed_ = false;
    QPointF pressAt_;
};

} // namespace zv
