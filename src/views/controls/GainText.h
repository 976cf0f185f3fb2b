#pragma once
// The gain read-out of the mixer: "-inf dB" at or below 0.001 (or not a number), otherwise
// 20·log10 of the linear gain with one decimal ("0.0 dB", "-6.0 dB", "6.0 dB").
#include <QString>

namespace zv {

QString linearToDb(float linear);

} // namespace zv
