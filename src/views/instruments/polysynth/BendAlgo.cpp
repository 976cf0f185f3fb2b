#include "views/instruments/polysynth/BendAlgo.h"

#include <cmath>

namespace zv {

const std::array<BendAlgos::Info, 5>& BendAlgos::all()
{
    static const std::array<Info, 5> list{{
        {BendAlgo::cosine, "cosine", "Cosine", "Cosine — smooth bell curve, natural falloff", 0.15f},
        {BendAlgo::smooth, "smooth", "Smooth", "Smooth — Hermite interpolation, no sharp edges", 0.15f},
        {BendAlgo::spline, "spline", "Spline", "Spline — wide spread, gentle sculpting", 0.30f},
        {BendAlgo::soft, "soft", "Soft", "Soft — quartic falloff, very gradual", 0.15f},
        {BendAlgo::chisel, "chisel", "Chisel", "Chisel — tight, precise point edits", 0.12f},
    }};
    return list;
}

std::optional<BendAlgo> BendAlgos::fromRaw(std::string_view raw)
{
    for (const Info& i : all())
        if (raw == i.raw) return i.algo;
    return std::nullopt;
}

float BendAlgos::weight(BendAlgo a, float d, float r)
{
    const float m = d / r;
    switch (a) {
    case BendAlgo::cosine: return (1.0f + std::cos(float(M_PI) * m)) / 2.0f;
    case BendAlgo::smooth: return std::pow(1.0f - m, 4.0f) * (4.0f * m + 1.0f);
    case BendAlgo::spline: {
        const float s = 2.0f * m;
        if (s < 1.0f) return 2.0f / 3.0f - s * s + s * s * s / 2.0f;
        return std::pow(2.0f - s, 3.0f) / 6.0f;
    }
    case BendAlgo::soft: return std::pow(1.0f - m * m, 3.0f);
    case BendAlgo::chisel: return 1.0f - 3.0f * m * m + 2.0f * m * m * m;
    }
    return 0.0f;
}

const std::array<BendAlgos::MaterialInfo, 5>& BendAlgos::materials()
{
    static const std::array<MaterialInfo, 5> list{{
        {VuzuVedaMaterial::string, "string", "String", "String — piano-like decay, gentle ripple"},
        {VuzuVedaMaterial::membrane, "membrane", "Membrane", "Membrane — drum skin, wide spread, damped"},
        {VuzuVedaMaterial::bell, "bell", "Bell", "Bell — metallic, tight decay, dense ring"},
        {VuzuVedaMaterial::glass, "glass", "Glass", "Glass — crystalline, sharp harmonics"},
        {VuzuVedaMaterial::rubber, "rubber", "Rubber", "Rubber — soft, broad, zero ripple"},
    }};
    return list;
}

} // namespace zv
