#include "views/controls/PanText.h"

#include <algorithm>
#include <cmath>

namespace zv {

QString panText(float pan)
{
    if (std::isnan(pan) || std::fabs(pan) < 0.01f) return QStringLiteral("C");
    const float percent = std::fabs(pan) * 100.0f;
    const long whole = std::isfinite(percent) ? long(std::min(percent, 1.0e6f)) : 100;
    return (pan < 0 ? QStringLiteral("L") : QStringLiteral("R")) + QString::number(whole);
}

} // namespace zv
