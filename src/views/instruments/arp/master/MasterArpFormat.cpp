#include "views/instruments/arp/master/MasterArpFormat.h"

#include <algorithm>
#include <cmath>

namespace zv::masterarp {

int64_t truncated(double v)
{
    // Fields are whole numbers; a value that is none (or out of range) stays at the nearest end.
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(std::trunc(v), -9.0e18, 9.0e18));
}

QString wholePercent(double v) { return QString::number(truncated(v)) + "%"; }

QString detune(double v) { return QString::number(truncated(v)) + "c"; }

QString milliseconds(double v) { return QString::asprintf("%.0fms", v); }

QString cutoff(double hz)
{
    return hz < 10000 ? QString::asprintf("%.0f Hz", hz) : QString::asprintf("%.1fk", hz / 1000);
}

QString lfoRate(double hz) { return hz < 0.01 ? QStringLiteral("OFF") : QString::asprintf("%.1f Hz", hz); }

QString percentOrOff(double v) { return v < 1 ? QStringLiteral("OFF") : wholePercent(v); }

QString accentDecay(double v)
{
    if (v < 20) return QStringLiteral("SNAPPY");
    if (v > 70) return QStringLiteral("BLOOM");
    return wholePercent(v);
}

QString transpose(int64_t semitones, const char* unit)
{
    return (semitones >= 1 ? "+" : "") + QString::number(semitones) + unit;
}

QString gatePercent(double fraction) { return QString::asprintf("%.0f%%", fraction * 100); }

QString tempo(double bpm) { return QString::asprintf("%.0f", bpm); }

QString pageLabel(int64_t scrollOffset, int64_t patternLength)
{
    const int64_t p = scrollOffset / 16 + 1;
    const int64_t q = std::max<int64_t>(0, (patternLength - 1) / 16) + 1;
    return QStringLiteral("PAGE %1/%2").arg(p).arg(q);
}

QString shapeMark(int64_t shape)
{
    static const char* marks[] = {"S", "~", "^", "#"};
    return shape < 0 ? QString() : QString(marks[std::min<int64_t>(shape, 3)]);
}

std::vector<bool> euclideanPulses(int64_t steps, int64_t pulses, int64_t rotation)
{
    const int64_t n = std::max<int64_t>(steps, 1);
    const int64_t k = std::clamp<int64_t>(pulses, 0, n);
    std::vector<bool> on(static_cast<std::size_t>(n), false);
    if (k > 0) {
        const float q = static_cast<float>(k) / static_cast<float>(n);
        int64_t previous = -1;
        for (int64_t i = 0; i < n; ++i) {
            const auto b = static_cast<int64_t>(std::floor(q * static_cast<float>(i)));
            if (b != previous) on[static_cast<std::size_t>(i)] = true;
            previous = b;
        }
    }
    if (rotation > 0) {
        const int64_t s = (n + rotation % n) % n;
        std::vector<bool> turned(on.size());
        for (int64_t i = 0; i < n; ++i) turned[static_cast<std::size_t>(i)] = on[static_cast<std::size_t>((i + s) % n)];
        on = std::move(turned);
    }
    return on;
}

} // namespace zv::masterarp
