#include "views/meters/LoudnessScale.h"

#include <algorithm>
#include <cmath>

#include "views/theme/ZelvarColors.h"

namespace zv::loudnessscale {

QString lufsText(double lufs)
{
    if (!(lufs > kFloorLUFS)) return QStringLiteral("-\u221E");
    return QString::asprintf("%.1f", lufs);
}

QColor lufsColor(double lufs)
{
    if (lufs > -8) return ZelvarColors::muteActive();
    if (lufs > -14) return ZelvarColors::accentWarm();
    if (lufs > -24) return ZelvarColors::meterGreen();
    return ZelvarColors::textDisabled();
}

double truePeakDecibels(double linear)
{
    if (!(linear > 0)) return kFloorLUFS;
    return std::max(20.0 * std::log10(linear), kFloorLUFS);
}

QString truePeakText(double linear)
{
    const double d = truePeakDecibels(linear);
    if (d <= kFloorLUFS) return QStringLiteral("-\u221E");
    return QString::asprintf("%.1f", d);
}

bool truePeakIsHot(double linear) { return truePeakDecibels(linear) > -0.1; }

} // namespace zv::loudnessscale
