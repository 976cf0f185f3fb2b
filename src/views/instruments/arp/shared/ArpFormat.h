#pragma once
// The read-outs the arpeggiator editors share.
#include <QString>

#include <cmath>
#include <cstdint>

namespace zv::arpformat {

// The whole part (cut toward zero) and "%": 20.9 reads "20%".
inline QString percent(double v) { return QString::number(static_cast<int64_t>(std::trunc(v))) + "%"; }
// "OFF" below 1, else the percent form.
inline QString percentOrOff(double v) { return v < 1 ? QStringLiteral("OFF") : percent(v); }
inline QString ms(double v) { return QString::asprintf("%.0fms", v); }
// "%.0f Hz" below `kiloFrom`, "%.1fk" from there.
inline QString hertz(double hz, double kiloFrom)
{
    return hz >= kiloFrom ? QString::asprintf("%.1fk", hz / 1000) : QString::asprintf("%.0f Hz", hz);
}
// A fraction shown as a whole percent, the product taken in single precision.
inline QString fractionPercent(double f)
{
    return QString::number(static_cast<int64_t>(static_cast<float>(f) * 100.0f)) + "%";
}

} // namespace zv::arpformat

namespace zv::arpformat {

// "GAIN  50%": the single-page editors' gain read-out, rounded.
inline QString gainLabel(double g) { return QString::asprintf("GAIN  %.0f%%", double(static_cast<float>(g) * 100.0f)); }

} // namespace zv::arpformat
