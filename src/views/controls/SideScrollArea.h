#pragma once
// A row that scrolls sideways when its window is narrower than it, without scroll bars: the
// wheel (either direction) moves it. Its content is laid out at its full width and the row asks
// for no width of its own, so a long row never forces the window wider than the screen.
#include <QScrollArea>

namespace zv {

class SideScrollArea : public QScrollArea {
    Q_OBJECT
public:
    // Takes ownership of `content`, which stays transparent (what lies under the row shows).
    explicit SideScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* e) override;
};

} // namespace zv
