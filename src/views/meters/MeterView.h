#pragma once
// The main window's output strip, 40 points high: the title "OUT", one horizontal bar per
// channel (RMS as a gradient bar, peak as a thin glowing marker) and the peak of each channel
// in decibels. It draws the engine's level fields exactly as the poll left them: no smoothing,
// no hold, no state of its own.
#include <QRectF>

#include "views/StateView.h"

namespace zv {

struct MeterLevels {
    float leftPeak = 0, rightPeak = 0, leftRMS = 0, rightRMS = 0;
    bool operator==(const MeterLevels&) const = default;
};

class MeterView : public StateView<MeterLevels> {
public:
    explicit MeterView(EngineState& state, QWidget* parent = nullptr);

    static constexpr qreal kHeight = 40;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Geometry of the parts, for painting and tests: the meter track of each channel and the
    // column of the two readouts.
    struct Layout {
        QRectF title, leftTrack, rightTrack, readouts;
    };
    Layout layout() const;

protected:
    MeterLevels read(const EngineState& s) const override;
    void apply(const MeterLevels&, const MeterLevels&) override { update(); }
    void paintEvent(QPaintEvent*) override;
};

} // namespace zv
