#include "views/meters/WaterfallSettings.h"

#include <algorithm>
#include <cmath>

namespace zv::waterfall {

namespace {

struct Point {
    float r, g, b;
};
using Ramp = std::array<Point, 5>;

constexpr Ramp kMagma{{{0, 0, 0}, {0.32f, 0, 0.42f}, {0.8f, 0.08f, 0.5f}, {0.95f, 0.4f, 0.2f}, {1.0f, 0.95f, 0.7f}}};
constexpr Ramp kViridis{{{0.267f, 0.004f, 0.329f},
                         {0.257f, 0.174f, 0.509f},
                         {0.137f, 0.394f, 0.449f},
                         {0.417f, 0.614f, 0.229f},
                         {0.997f, 0.874f, 0.099f}}};
constexpr Ramp kInferno{{{0, 0, 0}, {0.3f, 0, 0.45f}, {0.8f, 0.05f, 0.35f}, {0.95f, 0.45f, 0.05f}, {0.99f, 0.95f, 0.6f}}};
constexpr Ramp kPlasma{
    {{0.05f, 0, 0.53f}, {0.4f, 0, 0.67f}, {0.75f, 0.04f, 0.57f}, {0.9f, 0.4f, 0.22f}, {0.98f, 0.95f, 0.07f}}};

uint8_t channel(float start, float end, float t)
{
    const float v = std::clamp(start + (end - start) * t, 0.0f, 1.0f);
    return uint8_t(v * 255.0f);
}

} // namespace

QString rawValue(WaterfallColorMap m)
{
    switch (m) {
    case WaterfallColorMap::magma: return QStringLiteral("Magma");
    case WaterfallColorMap::viridis: return QStringLiteral("Viridis");
    case WaterfallColorMap::inferno: return QStringLiteral("Inferno");
    case WaterfallColorMap::plasma: return QStringLiteral("Plasma");
    case WaterfallColorMap::grayscale: return QStringLiteral("Grayscale");
    }
    return {};
}

QString rawValue(WaterfallFreqScale s) { return s == WaterfallFreqScale::log ? QStringLiteral("Log") : QStringLiteral("Linear"); }
QString label(WaterfallFreqScale s) { return rawValue(s).toUpper(); }

std::optional<WaterfallColorMap> colorMapFromRaw(const QString& raw)
{
    for (WaterfallColorMap m : kColorMaps)
        if (rawValue(m) == raw) return m;
    return std::nullopt;
}

std::optional<WaterfallFreqScale> freqScaleFromRaw(const QString& raw)
{
    for (WaterfallFreqScale s : kFreqScales)
        if (rawValue(s) == raw) return s;
    return std::nullopt;
}

std::optional<WaterfallFFTSize> fftSizeFromRaw(int raw)
{
    for (WaterfallFFTSize s : kFFTSizes)
        if (int(s) == raw) return s;
    return std::nullopt;
}

std::optional<WaterfallHopSize> hopSizeFromRaw(int raw)
{
    for (WaterfallHopSize s : kHopSizes)
        if (int(s) == raw) return s;
    return std::nullopt;
}

Rgb8 color(WaterfallColorMap map, float v)
{
    v = std::isnan(v) ? 1.0f : std::min(v, 1.0f);
    if (v < 0) v = 0;
    if (map == WaterfallColorMap::grayscale) {
        const uint8_t g = uint8_t(v * 255.0f);
        return {g, g, g};
    }
    const Ramp& ramp = map == WaterfallColorMap::magma     ? kMagma
                       : map == WaterfallColorMap::viridis ? kViridis
                       : map == WaterfallColorMap::inferno ? kInferno
                                                           : kPlasma;
    const int k = v < 0.25f ? 0 : v < 0.5f ? 1 : v < 0.75f ? 2 : 3;
    const float t = (v - 0.25f * float(k)) * 4.0f;
    const Point& a = ramp[size_t(k)];
    const Point& b = ramp[size_t(k + 1)];
    return {channel(a.r, b.r, t), channel(a.g, b.g, t), channel(a.b, b.b, t)};
}

} // namespace zv::waterfall
