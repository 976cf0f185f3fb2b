#pragma once
// The level arithmetic of the output strip: decibels, bar positions and readout texts of
// linear amplitudes (1.0 is full scale). Pure functions, tested by tables.
#include <QString>

namespace zv::meterscale {

// 20 · log10 of the level, in double; silence reads −200 dB, never minus infinity.
double decibels(float level);
// The bar's width in `width`: linear in decibels from −60 dB (0) to 0 dB (the full width),
// pinned at both ends.
double barWidth(float level, double width);
// A peak above −1 dB is shown hot.
bool isHot(float level);
// "-inf" below −60 dB, else the decibels with one decimal.
QString readoutText(float level);

} // namespace zv::meterscale
