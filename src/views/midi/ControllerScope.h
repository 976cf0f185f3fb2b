#pragma once
// The controller panel's waveform display: a faint grid and centre line, and per pixel column
// the envelope (highest and lowest sample, each bounded by zero) and the mean line of the
// scope's first channel, filled and stroked in the accent.
#include <QColor>
#include <QPolygonF>

#include <vector>

#include "views/StateView.h"

namespace zv {

class ControllerScope : public StateView<std::vector<float>> {
public:
    struct Trace {
        QPolygonF upper, lower, mean; // one point per column
    };
    ControllerScope(EngineState& state, QColor accent, QWidget* parent = nullptr);

    // The columns of a w × h display for interleaved pairs (the first of each pair is drawn);
    // empty below two values.
    static Trace trace(const std::vector<float>& pairs, qreal w, qreal h);
    // Whether anything is drawn at this size.
    static bool drawable(qreal w, qreal h) { return w > 10 && h > 10; }
    static void paint(QPainter& p, QRectF r, const std::vector<float>& pairs, const QColor& accent);

protected:
    std::vector<float> read(const EngineState& s) const override { return s.displayScopeData(); }
    void apply(const std::vector<float>&, const std::vector<float>&) override { update(); }
    void paintEvent(QPaintEvent*) override;

private:
    QColor accent_;
};

} // namespace zv
