#pragma once
// A widget drawn by a function over its whole rectangle, antialiased: a background behind its
// children, a text row, a small face. Sizes and layouts are the owner's.
#include <QPainter>
#include <QWidget>
#include <functional>

namespace zv {

class PaintedWidget : public QWidget {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    explicit PaintedWidget(Paint paint, QWidget* parent = nullptr) : QWidget(parent), paint_(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paint_(p, QRectF(rect()));
    }

private:
    Paint paint_;
};

} // namespace zv
