#include "views/waveform/BendMath.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {
float weight(float angle, float axis)
{
    float d = angle - axis;
    // Bounded so a huge or non-finite angle cannot spin here.
    for (int i = 0; d > 3.1415925f && i < 64; ++i) d -= 6.283185f;
    for (int i = 0; d < -3.1415925f && i < 64; ++i) d += 6.283185f;
    const float c = std::cos(d);
    return c > 0 ? c * c : 0;
}
double smooth(double x) { return x * x * (3 - 2 * x); }
} // namespace

BendMath::Weights BendMath::bendWeights(float angle)
{
    if (!std::isfinite(angle)) return {};
    return {weight(angle, 1.5707963f), weight(angle, 0), weight(angle, -1.5707963f), weight(angle, 3.1415925f)};
}

void BendMath::apply(VuzuVedaPoint& p, const VuzuVedaPoint::Factors& start, float angle, float magnitude)
{
    const Weights w = bendWeights(angle);
    const float m = std::clamp(std::isfinite(magnitude) ? magnitude : 0.0f, 0.0f, 1.0f);
    p.amplitudeScale = start.amplitude + 3 * m * w.amp;
    p.timeWarpRate = std::clamp(start.timeWarp + 3 * m * w.spd, 0.25f, 4.0f);
    p.driveAmount = std::clamp(start.drive + 4 * m * w.drv, 1.0f, 5.0f);
    p.spectralAlpha = std::max(std::min(start.spectral - 2 * m * w.spect, 1.0f), 0.0f);
}

QString BendMath::formatBendValue(const VuzuVedaPoint& p)
{
    const float dA = std::fabs(p.amplitudeScale - 1), dD = std::fabs(p.driveAmount - 1),
                dS = std::fabs(p.spectralAlpha - 1), dW = std::fabs(p.timeWarpRate - 1);
    const float m = std::max({dA, dD, dS, dW});
    if (m < 0.01f) return QStringLiteral("Neutral");
    if (dA == m) return QString::asprintf("Amp: %.2fx", p.amplitudeScale);
    if (dD == m) return QString::asprintf("Drive: %.1fx", p.driveAmount);
    if (dS == m) return QString::asprintf("Filter: %.0f%%", p.spectralAlpha * 100);
    return QString::asprintf("Speed: %.2fx", p.timeWarpRate);
}

QColor BendMath::bendTintedColor(const VuzuVedaPoint& p)
{
    const float dA = std::fabs(p.amplitudeScale - 1), dD = std::fabs(p.driveAmount - 1),
                dS = std::fabs(p.spectralAlpha - 1), dW = std::fabs(p.timeWarpRate - 1);
    const float n = dA + dD + dS + dW;
    if (!(n > 0.01f) || !std::isfinite(n)) return copperColor(0.7);
    const float a = dA / n, d = dD / n, s = dS / n, w = dW / n;
    QColor c = QColor::fromRgbF(std::min(a + d + 0.25f * s + 0.2f * w, 1.0f),
                                std::min(0.85f * a + 0.35f * d + 0.4f * s + 0.9f * w, 1.0f),
                                std::min(0.15f * a + 0.1f * d + s + 0.4f * w, 1.0f));
    c.setAlphaF(std::min(2 * n, 1.0f) * 0.25f + 0.61f);
    return c;
}

QColor BendMath::copperColor(double amplitude)
{
    const double t = smooth(std::clamp(2 * amplitude, 0.0, 1.0));
    const double r = 0.784 + 0.071 * t, g = 0.533 + 0.126 * t, b = 0.471 + 0.125 * t;
    const double u = smooth(std::clamp((amplitude - 0.75) * 4, 0.0, 1.0));
    return QColor::fromRgbF(float(r + u * (1 - r)), float(g + u * (0.922 - g)), float(b + u * (0.749 - b)));
}

QColor BendMath::blendColor(float angle)
{
    const Weights w = bendWeights(angle);
    const float s = w.amp + w.spd + w.drv + w.spect;
    if (!(s > 0.001f)) return Qt::white;
    const float a = w.amp / s, v = w.spd / s, d = w.drv / s, f = w.spect / s;
    return QColor::fromRgbF(std::min(a + d + 0.2f * v + 0.25f * f, 1.0f),
                            std::min(0.85f * a + 0.9f * v + 0.35f * d + 0.4f * f, 1.0f),
                            std::min(0.15f * a + 0.4f * v + 0.1f * d + f, 1.0f));
}

} // namespace zv
