#pragma once
// The waterfall spectrum's settings: colour map, frequency scale, FFT size and hop size, each a
// small enumeration whose raw value is its identity, listed in the order of their controls.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace zv {

enum class WaterfallColorMap { magma, viridis, inferno, plasma, grayscale };
enum class WaterfallFreqScale { linear, log };
enum class WaterfallFFTSize { s2048 = 2048, s4096 = 4096 };
enum class WaterfallHopSize { h256 = 256, h512 = 512, h1024 = 1024 };

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb8&) const = default;
};

namespace waterfall {

constexpr std::array<WaterfallColorMap, 5> kColorMaps{WaterfallColorMap::magma, WaterfallColorMap::viridis,
                                                      WaterfallColorMap::inferno, WaterfallColorMap::plasma,
                                                      WaterfallColorMap::grayscale};
constexpr std::array<WaterfallFreqScale, 2> kFreqScales{WaterfallFreqScale::linear, WaterfallFreqScale::log};
constexpr std::array<WaterfallFFTSize, 2> kFFTSizes{WaterfallFFTSize::s2048, WaterfallFFTSize::s4096};
constexpr std::array<WaterfallHopSize, 3> kHopSizes{WaterfallHopSize::h256, WaterfallHopSize::h512,
                                                    WaterfallHopSize::h1024};

QString rawValue(WaterfallColorMap m);  // "Magma" …
QString rawValue(WaterfallFreqScale s); // "Linear", "Log"
QString label(WaterfallFreqScale s);    // "LINEAR", "LOG"
std::optional<WaterfallColorMap> colorMapFromRaw(const QString& raw);
std::optional<WaterfallFreqScale> freqScaleFromRaw(const QString& raw);
std::optional<WaterfallFFTSize> fftSizeFromRaw(int raw);
std::optional<WaterfallHopSize> hopSizeFromRaw(int raw);

// The colour of a level normalised to 0 … 1 (clamped; not a number counts as 1). No state,
// no allocation.
Rgb8 color(WaterfallColorMap map, float v);

} // namespace waterfall
} // namespace zv
