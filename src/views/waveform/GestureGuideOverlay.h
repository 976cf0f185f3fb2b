#pragma once
// The gesture guide over the wave area: a dimmed backdrop (a click on it closes the guide) and
// a card listing the bend directions and the other pointer gestures.
#include <QWidget>

#include <functional>

namespace zv {

class GestureGuideOverlay : public QWidget {
    Q_OBJECT
public:
    GestureGuideOverlay(QWidget* parent, std::function<void()> dismiss);
    // The card's rectangle in the overlay.
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::function<void()> dismiss_;
};

} // namespace zv
