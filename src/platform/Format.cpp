#include "platform/Format.h"

#include <QString>
#include <cstdio>

namespace zv::format {

std::string shortestDecimal(double value)
{
    QString num = QString::number(value, 'g', 17);
    for (int prec = 1; prec <= 17; ++prec) {
        const QString s = QString::number(value, 'g', prec);
        if (s.toDouble() == value) {
            num = s;
            break;
        }
    }
    if (!num.contains('.') && !num.contains('e') && !num.contains("inf") && !num.contains("nan"))
        num += ".0";
    return num.toStdString();
}

std::string printf1(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace zv::format
