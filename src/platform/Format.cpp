#include "platform/Format.h"

#include <QString>
#include <cstdio>

namespace zv::format {

namespace {

// The shortest 'g' text of value that reads back as the same T.
template <class T>
std::string shortest(T value, int maxDigits, T (QString::*read)(bool*) const)
{
    QString num = QString::number(double(value), 'g', maxDigits);
    for (int prec = 1; prec <= maxDigits; ++prec) {
        const QString s = QString::number(double(value), 'g', prec);
        if ((s.*read)(nullptr) == value) {
            num = s;
            break;
        }
    }
    if (!num.contains('.') && !num.contains('e') && !num.contains("inf") && !num.contains("nan"))
        num += ".0";
    return num.toStdString();
}

} // namespace

std::string shortestDecimal(double value) { return shortest(value, 17, &QString::toDouble); }

std::string shortestDecimal(float value) { return shortest(value, 9, &QString::toFloat); }

std::string printf1(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace zv::format
