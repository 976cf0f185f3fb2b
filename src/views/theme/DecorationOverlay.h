#pragma once
// A transparent layer over a widget and all its children that paints a decoration (an inset,
// a border, a divider) on top of them. It covers its parent exactly, stays the topmost child,
// and lets every mouse event through to what lies beneath.
#include <QWidget>

#include <functional>

namespace zv {

class DecorationOverlay : public QWidget {
    Q_OBJECT
public:
    using Painter = std::function<void(QPainter&, const QRectF&)>;

    // Owned by `host`; paints `paint` over the host's rectangle.
    DecorationOverlay(QWidget* host, Painter paint);

    void setPainter(Painter paint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    Painter paint_;
};

} // namespace zv
