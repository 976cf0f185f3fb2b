#pragma once
// The ring of a parameter knob: a 270° track from the lower left over the top to the lower
// right, the value arc in the controller accent colour (or the theme accent), a pointer dot and
// a centre cap. normalized() is not clamped, so a value outside the range shows as such.
#include <QColor>
#include <QRectF>

#include <optional>

class QPainter;

namespace zv {

class KnobArc {
public:
    KnobArc() = delete;

    static double normalized(float value, float lower, float upper);
    // Degrees, y down, clockwise from +x: 135 at the lower bound, 405 at the upper.
    static double pointerAngle(double normalized) { return 135.0 + 270.0 * normalized; }
    static void paint(QPainter& p, const QRectF& r, float value, float lower, float upper,
                      std::optional<QColor> ccColor);
};

} // namespace zv
