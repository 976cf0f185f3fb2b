#pragma once
// Ways in which the controller surface builds the sound. A presentation choice of the
// controller panel only.
#include <QString>

#include <array>
#include <optional>

namespace zv {

enum class WaveConstructor { waveShaper, splits, fullSynth };

namespace waveconstructor {

inline constexpr std::array<WaveConstructor, 3> allCases{WaveConstructor::waveShaper, WaveConstructor::splits,
                                                         WaveConstructor::fullSynth};
QString rawValue(WaveConstructor c);
std::optional<WaveConstructor> fromRawValue(const QString& raw); // exact, case-sensitive
QString icon(WaveConstructor c);
QString subtitle(WaveConstructor c); // two lines
QString mapping(WaveConstructor c);

} // namespace waveconstructor
} // namespace zv
