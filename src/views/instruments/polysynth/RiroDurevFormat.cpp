#include "views/instruments/polysynth/RiroDurevFormat.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {
// Whole milliseconds (the product in single precision), truncated toward zero; kept within int
// so the cast is defined.
int wholeMs(float seconds) { return static_cast<int>(std::clamp(double(seconds * 1000.0f), -2e9, 2e9)); }
} // namespace

QString RiroDurevFormat::time(float seconds)
{
    if (!std::isfinite(seconds)) return QStringLiteral("--");
    if (seconds < 1) return QString::asprintf("%dms", wholeMs(seconds));
    return QString::asprintf("%.1fs", seconds);
}

QString RiroDurevFormat::percent(float v)
{
    if (!std::isfinite(v)) return QStringLiteral("--");
    return QString::asprintf("%.0f%%", double(v) * 100);
}

QString RiroDurevFormat::signedWhole(float v)
{
    if (!std::isfinite(v)) return QStringLiteral("--");
    return QString::asprintf("%+.0f", double(v));
}

QString RiroDurevFormat::hertz(float v)
{
    if (!std::isfinite(v)) return QStringLiteral("--");
    return QString::asprintf("%.1f Hz", double(v));
}

QString RiroDurevFormat::glide(float seconds)
{
    if (!std::isfinite(seconds)) return QStringLiteral("--");
    if (seconds < 0.001f) return QStringLiteral("Off");
    return QString::asprintf("%dms", wholeMs(seconds));
}

QString RiroDurevFormat::formatValue(float value, const QString& unit)
{
    if (!std::isfinite(value)) return QStringLiteral("--");
    const double v = value;
    if (unit == QLatin1String("st") || unit == QLatin1String("ct")) {
        const long long n = std::llround(std::clamp(v, -1e12, 1e12));
        return (n >= 0 ? QStringLiteral("+") : QString()) + QString::number(n) + unit;
    }
    if (unit == QLatin1String("Hz"))
        return v >= 1000 ? QString::asprintf("%.1fk", v / 1000) : QString::asprintf("%.1f", v);
    if (unit == QLatin1String("s")) return time(value);
    if (unit == QLatin1String("dB")) return QString::asprintf("%.1fdB", v);
    if (unit == QLatin1String("ms")) return QString::asprintf("%.0fms", v);
    if (unit == QLatin1String("%")) return percent(value);
    return QString::asprintf("%.1f", v);
}

QString RiroDurevFormat::fmtDragText(float value, const QString& unit)
{
    if (!std::isfinite(value)) return QStringLiteral("--");
    if (unit == QLatin1String("t")) return time(value);
    if (unit == QLatin1String("%")) return percent(value);
    return QString::asprintf("%.2f", double(value));
}

double RiroDurevFormat::waveSampleDiscrete(int shape, double t)
{
    switch (shape) {
    case 1: return t < 0.5 ? 1.0 : -1.0;
    case 2: return 4.0 * std::abs(t - 0.5) - 1.0;
    case 3: return std::sin(2.0 * M_PI * t);
    default: return 1.0 - 2.0 * t;
    }
}

double RiroDurevFormat::waveSample(double shape, double t)
{
    const double s = std::isnan(shape) ? 0.0 : std::clamp(shape, 0.0, 3.0);
    const int i = static_cast<int>(s);
    const double f = s - i;
    const double a = waveSampleDiscrete(i, t);
    if (f < 0.001) return a;
    return a + f * (waveSampleDiscrete(std::min(i + 1, 3), t) - a);
}

double RiroDurevFormat::warp(double t, double bend)
{
    if (!(std::abs(bend) >= 0.01)) return t;
    if (bend > 0) return std::pow(t, 2 * bend + 1);
    return 1.0 - std::pow(1.0 - t, 2 * std::abs(bend) + 1);
}

} // namespace zv
