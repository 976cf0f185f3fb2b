#pragma once
// Texts and colours of the loudness meter's figures. Pure functions of the value; the colours
// are read from the active theme at each call.
#include <QColor>
#include <QString>

namespace zv::loudnessscale {

// Loudness values at or below this read "-∞".
constexpr double kFloorLUFS = -70;

// "-∞" at or below the floor (and for minus infinity), else one decimal.
QString lufsText(double lufs);
// Hot above −8, warm above −14, in range above −24, dim below.
QColor lufsColor(double lufs);
// A held true peak (linear) in dBTP: "-∞" for 0 or at or below −70 dB, else one decimal.
double truePeakDecibels(double linear);
QString truePeakText(double linear);
// Above −0.1 dBTP the peak is over the usual ceiling.
bool truePeakIsHot(double linear);

} // namespace zv::loudnessscale
