// EngineState: the glottal source of the choir and voice code, after the Liljencrants-Fant model.
// The shape comes from the one parameter Rd (Fant's regression) or from open, speed and return
// quotients; both give the instants tp, te and ta, from which the shared model (the one the choir
// code uses for each voice's own Rd) solves the pulse that integrates to zero over its period.
#include <cmath>

#include "choir/LFModel.h"
#include "state/EngineState.h"

namespace zv {

namespace {

struct StateMath {
    static float exp(float x) { return std::exp(x); }
    static float sinPi(float x) { return std::sin(3.1415925f * x); }
};

// Rd within its regression's range; a value that is not a number is the laxest voice.
float clampRd(float rd) { return std::isnan(rd) ? 2.7f : std::clamp(rd, 0.3f, 2.7f); }

lfmodel::Shape rdShape(float rd) { return lfmodel::solve<StateMath>(lfmodel::fromRd(rd)); }

void writeShape(EngineState& s, const lfmodel::Shape& g)
{
    const float values[7] = {g.te, g.alpha, g.eps, g.e0, g.invTp, g.endValue, g.k};
    for (int64_t i = 0; i < 7; ++i) s.setUniversalParam(66 + i, values[i]);
}

} // namespace

void EngineState::writeLFParams(float rd)
{
    const float r = clampRd(rd);
    setUniversalParam(19, r);
    writeShape(*this, rdShape(r));
    setDynamicLFParams(r, 0.15f, 0.0005f, 0.0001f);
}

void EngineState::setDynamicLFParams(float rdBase, float modDepth, float effortAttack, float effortRelease)
{
    setUniversalParam(258, rdBase);
    setUniversalParam(259, modDepth);
    setUniversalParam(260, effortAttack);
    setUniversalParam(261, effortRelease);
}

void EngineState::computeExtendedLFParams(float oq, float sq, float ra)
{
    const float o = std::isnan(oq) ? 0.001f : std::max(oq, 0.001f);
    const float r = std::isnan(ra) ? 0.001f : std::max(ra, 0.001f);
    writeShape(*this, lfmodel::solve<StateMath>(lfmodel::fromQuotients(o, std::isnan(sq) ? 0.0f : sq, r)));
}

void EngineState::updateLFFromDimensions()
{
    const auto& v = voiceVector.get();
    computeExtendedLFParams(v[2], v[3], 0.05f);
}

std::vector<std::pair<float, float>> EngineState::lfWaveformPoints(float rd, int64_t pointCount)
{
    std::vector<std::pair<float, float>> points;
    if (pointCount <= 0) return points;
    const lfmodel::Shape g = rdShape(clampRd(rd));
    points.reserve(static_cast<std::size_t>(pointCount));
    // A single point is the start of the period.
    const float last = pointCount > 1 ? static_cast<float>(pointCount - 1) : 1.0f;
    for (int64_t i = 0; i < pointCount; ++i) {
        const float x = static_cast<float>(i) / last;
        points.emplace_back(x, lfmodel::pulse<StateMath>(x, g));
    }
    return points;
}

} // namespace zv
