#include "views/midi/GroupPalette.h"

namespace zv {

const std::array<QColor, 8>& GroupPalette::colors()
{
    static const std::array<QColor, 8> c{
        QColor::fromRgbF(1.00f, 0.25f, 0.25f), QColor::fromRgbF(1.00f, 0.60f, 0.15f), QColor::fromRgbF(1.00f, 0.85f, 0.15f),
        QColor::fromRgbF(0.15f, 0.85f, 0.35f), QColor::fromRgbF(0.25f, 0.50f, 1.00f), QColor::fromRgbF(0.70f, 0.30f, 1.00f),
        QColor::fromRgbF(0.20f, 0.85f, 0.85f), QColor::fromRgbF(1.00f, 0.40f, 0.60f)};
    return c;
}

} // namespace zv
