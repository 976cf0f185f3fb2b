#pragma once
// Scrolling, zooming and rotating over the wave area, acting once per gesture: a wheel scrolls
// the view (a horizontal or vertical wheel alike), Alt+wheel scales the vertical gain by 1.15
// a step within 0.5…20, Ctrl+wheel or a pinch zooms about the pointer, Shift+Alt+wheel or a
// rotation turns the spectral setting of the first bend point, a smart-zoom gesture fits the
// view to the bend points (or to the whole file), and the right click's menu deletes the
// nearest bend point or clears them all. Pressure is ignored.
#include <optional>

namespace zv {

class EngineState;

class ScrollZoom {
public:
    ScrollZoom() = delete;

    // `delta` in points of travel, positive towards the start of the file (a wheel turned up
    // or a swipe to the right).
    static void scroll(EngineState& e, double delta);
    static void verticalGainStep(EngineState& e, bool up);
    // `m` the magnification (positive: in), `anchor` the pointer's fraction of the width.
    static void magnify(EngineState& e, double m, std::optional<double> anchor);
    static void smartMagnify(EngineState& e);
    // `degrees` positive counter-clockwise.
    static void rotate(EngineState& e, double degrees);
    // The bend point the right click at x (of width W) would delete: the nearest within 8.
    static std::optional<int> menuPoint(const EngineState& e, double x, double width);
};

} // namespace zv
