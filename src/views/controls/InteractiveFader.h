#pragma once
// The vertical fader of the on-screen controller replicas: a thin track, a level fill in the
// fader's colour, a thumb with a coloured line and a caption below. It takes the height its
// parent gives; 120 points of vertical drag cover the range.
#include "views/controls/VerticalDragControl.h"
#include "views/theme/ZelvarColors.h"

namespace zv {

class InteractiveFader : public VerticalDragControl {
    Q_OBJECT
public:
    static constexpr qreal pointsPerRange = 120;

    InteractiveFader(ColorRef color, QString label, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    // The fader canvas (the widget less its caption row).
    QRectF canvas() const;
    // The thumb's centre line for the shown value: 4 points above the canvas bottom at 0,
    // 4 below its top at 1.
    qreal thumbY() const;

    QSize sizeHint() const override { return {32, 120}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    ColorRef color_;
    QString label_;
};

} // namespace zv
