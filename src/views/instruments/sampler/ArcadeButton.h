#pragma once
// A button of the sample player that paints its whole face through a function (told whether it
// is enabled and hovered); no system chrome. The pointing hand shows while it takes clicks.
#include <QAbstractButton>

#include <functional>

namespace zv {

class ArcadeButton : public QAbstractButton {
public:
    using Painter = std::function<void(QPainter&, const QRectF&, bool enabled, bool hovered)>;
    ArcadeButton(QSize hint, Painter painter, QWidget* parent = nullptr);
    QSize sizeHint() const override { return hint_; }
    QSize minimumSizeHint() const override { return hint_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    QSize hint_;
    Painter painter_;
    bool hovered_ = false;
};

} // namespace zv
