#pragma once
// The small up/down stepper of the editors: two halves with a chevron each on a faint rounded
// face. A click on the upper half emits stepped(+1), on the lower half stepped(-1); a half whose
// end of the range is reached is dimmed and emits nothing. The owner keeps the value and its
// limits.
#include <QColor>
#include <QWidget>

namespace zv {

class StepperArrows : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor line, chevron;
    };
    explicit StepperArrows(const Look& look, QWidget* parent = nullptr);

    void setLook(const Look& look);
    // Whether a step up or down is possible (both by default).
    void setLimits(bool canUp, bool canDown);
    bool canStepUp() const { return canUp_; }
    bool canStepDown() const { return canDown_; }

    // The face in `r` (the tempo box draws it inside its own face).
    static void paint(QPainter& p, const QRectF& r, const Look& look, bool canUp = true, bool canDown = true);

    QSize sizeHint() const override { return {14, 20}; }

signals:
    void stepped(int delta);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    Look look_;
    bool canUp_ = true, canDown_ = true;
};

} // namespace zv
