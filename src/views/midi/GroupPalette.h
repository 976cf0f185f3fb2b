#pragma once
// The eight group colours of the controller surface's partitions.
#include <QColor>

#include <array>

namespace zv {

struct GroupPalette {
    GroupPalette() = delete;
    static const std::array<QColor, 8>& colors();
};

} // namespace zv
