#pragma once
// The one pointer gesture of the wave area: a click seeks, a double click deletes the nearest
// bend point, an Alt-drag selects a range and zooms to it on release, and any other drag is
// the 360-degree bend of the point under the press. Times are seconds on a clock the caller
// gives, so the rules can be driven without waiting.
#include <QPointF>

#include <optional>

#include "state/EngineTypes.h"
#include "views/waveform/WaveformEditorState.h"

namespace zv {

class EngineState;

class BendGesture {
public:
    BendGesture(EngineState& engine, WaveformEditorState& state) : engine_(engine), s_(state) {}

    void dragChanged(QPointF press, QPointF current, bool alt, double now);
    // True when the view range changed through a selection zoom.
    void dragEnded(QPointF press, QPointF release, double now);
    // Hover over the area at p; none when the pointer left.
    void hover(std::optional<QPointF> p);

    double positionAt(double x) const;
    std::optional<int> findNearestBendPoint(double x, double threshold) const;
    void deleteBendPoint(int index);
    void seekTo(double x);
    void updateCursorReadout(QPointF p);
    QPointF dotPosition(const VuzuVedaPoint& p) const;

    // The bend of the three-dimensional view: it starts at normalized time t (picking the point
    // within 0.02 / zoom of it, or adding one), each update carries the whole drag's angle and
    // magnitude, and the end closes it.
    void start3DBend(float t);
    void update3DBend(float angle, float magnitude);
    void end3DBend();

private:
    void startBend(QPointF press);
    void updateBend(QPointF press, QPointF current);
    // Makes the point within `tolerance` of p active (or a new one there), after an undo step.
    void beginBendAt(float p, float tolerance);
    void applyBend(float angle, float magnitude);

    EngineState& engine_;
    WaveformEditorState& s_;
};

} // namespace zv
