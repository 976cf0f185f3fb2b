#pragma once
// The round close button of the window's modal cards and overlays: an "xmark" on a small
// elevated disc with a metal ring, 24 × 24.
#include <QAbstractButton>

namespace zv {

class ModalCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int side = 24;
    explicit ModalCloseButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
