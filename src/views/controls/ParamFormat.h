#pragma once
// The value line under a panel knob, chosen by the knob's unit: "st"/"ct" whole numbers with a
// sign, "Hz" one decimal (k above 1000), "s" milliseconds below a second, "dB", "ms", "bpm";
// any other unit (the empty one included) a whole percent of the value.
#include <QString>

namespace zv {

class ParamFormat {
public:
    ParamFormat() = delete;
    static QString formatValue(float value, const QString& unit);
};

} // namespace zv
