#pragma once
// The controller panel's summary of its control surface: the counts of knobs, faders, pads and
// buttons in group colours, and "ONE WAVE" in the accent at the right.
#include <QColor>
#include <QWidget>

namespace zv {

class ControllerSummaryBar : public QWidget {
public:
    explicit ControllerSummaryBar(QColor accent, QWidget* parent = nullptr);
    // The texts left to right and their colours (read at call time, so theme colours follow).
    static QStringList texts();
    QRectF textRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color(int index) const;
    QColor accent_;
};

} // namespace zv
