#pragma once
// Ways of dividing the controller surface (48 knobs, 16 faders, 32 buttons) among instruments
// or voices. A presentation choice of the controller panel only.
#include <QString>

#include <array>
#include <optional>

namespace zv {

enum class PartitionMode { mono, dual, quad, eightCh, sixteenCh, threeLay, sixBand, spectral };

namespace partitionmode {

inline constexpr std::array<PartitionMode, 8> allCases{PartitionMode::mono,      PartitionMode::dual,
                                                       PartitionMode::quad,      PartitionMode::eightCh,
                                                       PartitionMode::sixteenCh, PartitionMode::threeLay,
                                                       PartitionMode::sixBand,   PartitionMode::spectral};
QString rawValue(PartitionMode m);
std::optional<PartitionMode> fromRawValue(const QString& raw); // exact, case-sensitive
QString detail(PartitionMode m);
// Dots of the button glyph; sixteenCh adds a "+" after its eight.
int glyphDots(PartitionMode m);

} // namespace partitionmode
} // namespace zv
