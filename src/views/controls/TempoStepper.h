#pragma once
// The tempo box of the instrument editors' headers: a caption ("BPM"), the tempo as a whole
// number on a faint badge and a small up/down stepper. The owner keeps the tempo and its limits;
// a click on the upper or lower half of the stepper emits stepped(+1 or -1).
#include <QColor>
#include <QWidget>

namespace zv {

class TempoStepper : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor caption, value;
    };
    explicit TempoStepper(const Look& look, QWidget* parent = nullptr);

    void setTempo(double bpm);
    QString valueText() const;
    QRectF stepperRect() const;
    QSize sizeHint() const override { return {36 + 4 + 44 + 4 + 30, 22}; }

signals:
    void stepped(int delta);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    Look look_;
    double bpm_ = 120;
};

} // namespace zv
