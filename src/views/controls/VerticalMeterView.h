#pragma once
// The strips' level meter: a linear bar 0...1 from the bottom whose gradient runs over the lit
// bar itself (its top is always the red end), under ten tick lines. No hold, no ballistics: it
// shows the level it is given and repaints only when that changes.
#include <QWidget>

namespace zv {

class VerticalMeterView : public QWidget {
    Q_OBJECT
public:
    explicit VerticalMeterView(QWidget* parent = nullptr);

    void setLevel(float level);
    float level() const { return level_; }
    // The lit bar for the shown level (empty at 0).
    QRectF barRect() const;

    QSize sizeHint() const override { return {12, 180}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    float level_ = 0;
};

} // namespace zv
