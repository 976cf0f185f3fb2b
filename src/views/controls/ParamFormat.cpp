#include "views/controls/ParamFormat.h"

#include <cmath>

namespace zv {

QString ParamFormat::formatValue(float value, const QString& unit)
{
    if (!std::isfinite(value)) return QStringLiteral("--");
    const double v = value;
    if (unit == QLatin1String("st") || unit == QLatin1String("ct")) {
        const long long n = std::llround(v);
        return (n >= 0 ? QStringLiteral("+") : QString()) + QString::number(n) + unit;
    }
    if (unit == QLatin1String("Hz"))
        return v >= 1000 ? QString::asprintf("%.1fk", v / 1000) : QString::asprintf("%.1f", v);
    if (unit == QLatin1String("s"))
        return v < 1 ? QString::asprintf("%dms", static_cast<int>(v * 1000)) : QString::asprintf("%.1fs", v);
    if (unit == QLatin1String("dB")) return QString::asprintf("%.1f dB", v);
    if (unit == QLatin1String("ms")) return QString::asprintf("%.0f ms", v);
    if (unit == QLatin1String("bpm")) return QString::asprintf("%.0f", v);
    return QString::asprintf("%.0f%%", v * 100);
}

} // namespace zv
