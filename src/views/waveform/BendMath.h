#pragma once
// The four bend directions of a drag on the waveform and what they do to a bend point: up
// raises the amplitude scale (gold), right the time-warp rate (green), down the drive (orange),
// left lowers the spectral alpha (blue); a diagonal blends its two neighbours. Also the texts
// and tints that show a point's bend.
#include <QColor>
#include <QString>

#include "state/EngineTypes.h"

namespace zv {

class BendMath {
public:
    BendMath() = delete;

    struct Weights {
        float amp = 0, spd = 0, drv = 0, spect = 0;
    };
    static Weights bendWeights(float angle);

    // The point's four values from the values at the start of the bend, a drag angle and a
    // magnitude 0…1, each recomputed from the start values.
    static void apply(VuzuVedaPoint& p, const VuzuVedaPoint::Factors& start, float angle, float magnitude);

    static QString formatBendValue(const VuzuVedaPoint& p);
    static QColor bendTintedColor(const VuzuVedaPoint& p);
    static QColor copperColor(double amplitude);
    // The colour of a drag direction: the dimension colours mixed by their weights; white when
    // no weight counts.
    static QColor blendColor(float angle);

    static QColor gold() { return QColor::fromRgbF(1, 0.85f, 0.15f); }
    static QColor green() { return QColor::fromRgbF(0.2f, 0.9f, 0.4f); }
    static QColor orange() { return QColor::fromRgbF(1, 0.35f, 0.1f); }
    static QColor blue() { return QColor::fromRgbF(0.25f, 0.4f, 1); }
};

} // namespace zv
