#pragma once
// The sixteen pads, four rows of four with the number-row keys on top (pads 12...15) and Z X C V
// at the bottom (pads 0...3). A pad shows its voice and key, lights while its voice sounds and is
// outlined while its voice is selected; a click plays it.
#include <QWidget>

namespace zv {

class DrumMachineState;

class DrumPadGrid : public QWidget {
    Q_OBJECT
public:
    explicit DrumPadGrid(DrumMachineState& dm, QWidget* parent = nullptr);

    // The pad drawn in a screen row (0 = top) and column.
    static int padAt(int row, int column) { return (3 - row) * 4 + column; }
    QRectF padRect(int pad) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    DrumMachineState& dm_;
};

} // namespace zv
