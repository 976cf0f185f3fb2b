#include "views/midi/PartitionMode.h"

namespace zv::partitionmode {

namespace {
struct Entry {
    const char* raw;
    const char* detail;
    int dots;
};
const Entry& entry(PartitionMode m)
{
    static const std::array<Entry, 8> table{{
        {"MONO", "48K + 16F + 32B → 1 instrument", 1},
        {"DUAL", "24K + 8F + 16B × 2 (per controller)", 2},
        {"QUAD", "12K + 4F + 8B × 4 (L/R per controller)", 4},
        {"8-CH", "6K + 2F + 4B × 8 (paired columns)", 8},
        {"16-CH", "3K + 1F + 2B × 16 (per column)", 8},
        {"3 LAYER", "16K + 5F + 10B × 3 (by row)", 3},
        {"6 BAND", "8K + 2F + 5B × 6 (by row per ctrl)", 6},
        {"SPECTRAL", "48K harmonics · 16F amplitude · 32B toggle", 3},
    }};
    return table[size_t(m)];
}
} // namespace

QString rawValue(PartitionMode m) { return QString::fromUtf8(entry(m).raw); }
QString detail(PartitionMode m) { return QString::fromUtf8(entry(m).detail); }
int glyphDots(PartitionMode m) { return entry(m).dots; }

std::optional<PartitionMode> fromRawValue(const QString& raw)
{
    for (PartitionMode m : allCases)
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

} // namespace zv::partitionmode
