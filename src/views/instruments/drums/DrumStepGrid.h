#pragma once
// The drum machine's step grid: sixteen voice rows of one cell per step of the current pattern.
// A click toggles a step, a press held 0.3 s (moving at most 10 points) toggles its accent, a
// click on a row's code selects the voice; while playing, the sounding step's column is lit.
#include <QColor>
#include <QTimer>
#include <QWidget>

namespace zv {

class DrumMachineState;

class DrumStepGrid : public QWidget {
    Q_OBJECT
public:
    explicit DrumStepGrid(DrumMachineState& dm, QWidget* parent = nullptr);

    static QColor stepColor(bool isActive, bool isCurrent);
    static QColor stepBorderColor(bool isActive, bool isCurrent, bool isBeat);
    // Cell size for a pattern length: 19 x 16 up to 16 steps, 14 x 14 up to 32, else 10 x 12.
    static QSizeF cellSize(int patternLength);
    // Where a cell and a row's code are drawn.
    QRectF cellRect(int voice, int step) const;
    QRectF codeRect(int voice) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    struct Hit {
        int voice = -1, step = -1;
        bool code = false;
    };
    Hit hitAt(QPointF p) const;

    DrumMachineState& dm_;
    QTimer longPress_;
    Hit pressed_;
    QPointF pressAt_;
    bool longPressed_ = false;
};

} // namespace zv
