#pragma once
// The sequence tab's sixteen steps: the grid of cells (on, accent, playing step, transposition,
// ratchets and probability at a glance) over the five lanes (accent, tie, transpose, ratchet,
// probability), every lane cell lined up with its step's column. A tap goes to the editor.
#include <QWidget>

#include <functional>
#include <optional>

#include "views/instruments/arp/analog/AnalogArpEditor.h"

namespace zv {

class AnalogStepGrid : public QWidget {
    Q_OBJECT
public:
    using Lane = AnalogArpEditor::Lane;
    AnalogStepGrid(AnalogArpEditor& editor, std::function<void()> edited, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {480, int(kHeight)}; }
    QSize minimumSizeHint() const override { return {240, int(kHeight)}; }

    // Geometry, for taps and tests: the grid cell of a step and the cell of a lane.
    QRectF columnRect(int step) const;
    QRectF gridCell(int step) const;
    QRectF laneCell(Lane lane, int step) const;
    static constexpr qreal kHeight = 46 + 5 * 8 + 20 + 16 + 26 + 20 + 26;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    qreal laneTop(Lane lane) const;
    static qreal laneCellHeight(Lane lane);
    void paintGrid(QPainter& p) const;
    void paintLane(QPainter& p, Lane lane) const;

    AnalogArpEditor& editor_;
    std::function<void()> edited_;
};

} // namespace zv
