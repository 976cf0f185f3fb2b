#pragma once
// Number texts of log lines and messages, in one place.
#include <string>

namespace zv::format {

// The shortest text that reads back as the same number, with ".0" for a whole one ("3.0",
// "0.25", "1e-07"): how the application's messages print a double.
std::string shortestDecimal(double value);
// The same for a single-precision number ("0.3", not the double nearest to it).
std::string shortestDecimal(float value);
// One number through a printf conversion ("%.4f"); the format takes exactly one double.
std::string printf1(const char* format, double value);

} // namespace zv::format
