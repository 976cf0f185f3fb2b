#pragma once
// The read-outs of the poly-synth editor: the knob line by unit key ("st"/"ct" signed whole
// numbers, "Hz" with k above 1000, "s" milliseconds below a second, "dB", "ms", "%", else one
// decimal), the drag read-out line ("t" times, "%", else two decimals) and the wave shapes the
// oscillator and LFO displays draw.
#include <QString>

namespace zv {

class RiroDurevFormat {
public:
    RiroDurevFormat() = delete;
    static QString formatValue(float value, const QString& unit);
    static QString fmtDragText(float value, const QString& unit);
    // A time as the envelope labels show it: "%.1fs" from a second, else whole milliseconds.
    static QString time(float seconds);
    // The sidebar's read-outs: "%.0f%%" of v x 100, "%+.0f", "%.1f Hz", and the glide time in
    // whole milliseconds or "Off" below a millisecond. A value that is no number reads "--".
    static QString percent(float v);
    static QString signedWhole(float v);
    static QString hertz(float v);
    static QString glide(float seconds);

    // One cycle of shape i at phase t (0 saw, 1 square, 2 triangle, 3 sine, else saw).
    static double waveSampleDiscrete(int shape, double t);
    // The continuous shape position 0...3: a fraction of 0.001 or more blends into the next.
    static double waveSample(double shape, double t);
    // The phase bend of the displays: t^(2b+1) for b > 0, mirrored for b < 0, none near 0.
    static double warp(double t, double bend);
};

} // namespace zv
