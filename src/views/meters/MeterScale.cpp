#include "views/meters/MeterScale.h"

#include <algorithm>
#include <cmath>

namespace zv::meterscale {

double decibels(float level) { return 20.0 * std::log10(std::max(double(level), 1e-10)); }

double barWidth(float level, double width)
{
    const double n = std::clamp((decibels(level) + 60.0) / 60.0, 0.0, 1.0);
    return n * std::max(width, 0.0);
}

bool isHot(float level) { return decibels(level) > -1.0; }

QString readoutText(float level)
{
    const double db = decibels(level);
    if (db < -60.0) return QStringLiteral("-inf");
    return QString::asprintf("%.1f", db);
}

} // namespace zv::meterscale
