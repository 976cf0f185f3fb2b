#include "views/controls/GainText.h"

#include <cmath>
#include <cstdio>

namespace zv {

QString linearToDb(float linear)
{
    if (!(linear > 0.001f)) return QStringLiteral("-inf dB");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20.0 * std::log10(double(linear)));
    return QString::fromLatin1(text);
}

} // namespace zv
