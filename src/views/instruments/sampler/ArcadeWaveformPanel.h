#pragma once
// The sample player's central display: the loaded sample's overview over a faint grid, the loop
// region between its green marks, the position mark, and a hint while nothing is loaded. A click
// on a loaded sample plays it from the start or stops it; hovering shows the glyph of that click
// on a darkened veil.
#include <QColor>
#include <QWidget>

namespace zv {

class ArcadeViewState;

class ArcadeWaveformPanel : public QWidget {
public:
    ArcadeWaveformPanel(ArcadeViewState& state, QColor accent, QWidget* parent = nullptr);

    bool hovered() const { return hover_; }
    // The overview value shown at point i of n (picked, not averaged).
    static float valueAt(const std::vector<float>& d, int i, int n);
    // x of a loop fraction on a canvas `width` points wide.
    static double loopX(double width, double fraction) { return (width - 24) * fraction + 12; }

    QSize sizeHint() const override { return {400, 160}; }
    QSize minimumSizeHint() const override { return {40, 160}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void setHover(bool on);

    ArcadeViewState& state_;
    QColor accent_;
    bool hover_ = false;
};

} // namespace zv
