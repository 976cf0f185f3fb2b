#include "views/scene/SceneLineRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zv {

namespace {

// Only called on clipped values, well within the range of int.
int floorOf(float v)
{
    const int i = int(v);
    return i - (v < float(i));
}

// Each channel of `x` times a / 255, rounded; two channels per multiplication.
uint byteMul(uint x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = ((t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8) & 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = (x + ((x >> 8) & 0xff00ffu) + 0x800080u) & 0xff00ff00u;
    return x | t;
}

// Limits the segment to the box, one axis after the other; false when nothing of it lies
// inside. Where a line is cut changes the pixels of its steps, so every line is cut the same
// way (in double precision, as the painter cuts its own).
bool clip(double& x1, double& y1, double& x2, double& y2, double lo, double xHi, double yHi)
{
    const auto axis = [](double& u1, double& v1, double& u2, double& v2, double low, double high) {
        if (u1 < low || u1 > high) {
            const double edge = u1 < low ? low : high;
            if (u1 < low ? u2 <= low : u2 >= high) return false;
            v1 += (v2 - v1) / (u2 - u1) * (edge - u1);
            u1 = edge;
        }
        if (u2 < low || u2 > high) {
            const double edge = u2 < low ? low : high;
            v2 += (v2 - v1) / (u2 - u1) * (edge - u2);
            u2 = edge;
        }
        return true;
    };
    return axis(x1, y1, x2, y2, lo, xHi) && axis(y1, x1, y2, x2, lo, yHi);
}

// 26.6 fixed point, truncated as the painter truncates.
int fixed(double v) { return int(v * 64); }

} // namespace

SceneLineRaster::SceneLineRaster(QImage& target)
    : bits_(target.bits()), bytesPerLine_(target.bytesPerLine()), imageWidth_(target.width()),
      imageHeight_(target.height())
{
}

void SceneLineRaster::setColour(QColor colour) { colour_ = colour.rgba64().premultiplied().toArgb32(); }

void SceneLineRaster::draw(float x1, float y1, float x2, float y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || !bits_) return;
    if (x1 == x2 && y1 == y2 && width_ <= 1) {
        // A cosmetic segment of no length is its one nearest pixel; a wider one, its square.
        if (std::fabs(x1) < 1e8f && std::fabs(y1) < 1e8f) blend(int(std::lround(x1)), int(std::lround(y1)), 255);
        return;
    }
    // Beyond the margin a line leaves no pixel, squared-off ends included.
    const double m = width_ <= 1 ? 1 : width_ + 2;
    double cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    if (!clip(cx1, cy1, cx2, cy2, -m, imageWidth_ + m, imageHeight_ + m)) return;
    if (width_ <= 1) {
        const int fx1 = fixed(cx1), fy1 = fixed(cy1), fx2 = fixed(cx2), fy2 = fixed(cy2);
        if (std::abs(fx2 - fx1) < std::abs(fy2 - fy1)) stepCosmetic<true>(fy1, fx1, fy2, fx2);
        else if (fx2 != fx1) stepCosmetic<false>(fx1, fy1, fx2, fy2);
        return;
    }
    x1 = float(cx1), y1 = float(cy1), x2 = float(cx2), y2 = float(cy2);
    if (std::fabs(x2 - x1) >= std::fabs(y2 - y1)) stepWide<false>(x1, y1, x2, y2);
    else stepWide<true>(y1, x1, y2, x2);
}

// Along the major axis a (26.6), one step per pixel; b, the minor axis, in 16.16 holds the line
// half a pixel back, so its whole part names the nearer of the two pixels sharing the step.
template <bool Steep>
void SceneLineRaster::stepCosmetic(int a1, int b1, int a2, int b2)
{
    const int64_t inc = (int64_t(b2 - b1) * 65536) / (a2 - a1);
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    int64_t b = int64_t(b1 - 32) * 1024 - ((int64_t((a1 & 63) - 32) * inc) >> 6);
    // The squared-off ends. The minor axis moves back by half a step whether or not the first
    // pixel does, as the painter's own lines do.
    a1 -= 32;
    a2 += 32;
    b -= inc >> 1;
    int a = a1 >> 6;
    const int last = a2 >> 6;
    const bool one = a == last;
    blendPair<Steep>(a, b, one ? a2 - a1 : 64 - (a1 & 63));
    if (one) return;
    for (++a, b += inc; a < last; ++a, b += inc) blendPair<Steep>(a, b, 64);
    if (a2 & 63) blendPair<Steep>(a, b, a2 & 63);
}

template <bool Steep>
void SceneLineRaster::blendPair(int a, int64_t b, int coverage)
{
    const auto share = uint((b >> 8) & 0xff);
    const int near = int(b >> 16);
    const uint first = ((255 - share) * uint(coverage)) >> 6, second = (share * uint(coverage)) >> 6;
    if constexpr (Steep) {
        blend(near, a, first);
        blend(near + 1, a, second);
    } else {
        blend(a, near, first);
        blend(a, near + 1, second);
    }
}

// Along the major axis a, one column of pixels per step, each pixel covered by its share of the
// line's cross-section there.
template <bool Steep>
void SceneLineRaster::stepWide(float a1, float b1, float a2, float b2)
{
    if (a2 < a1) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const float da = a2 - a1, db = b2 - b1;
    const float slope = da > 0 ? db / da : 0;
    const float across = width_ * (da > 0 ? std::sqrt(da * da + db * db) / da : 1);
    const float from = a1 - width_ / 2, to = a2 + width_ / 2;
    const int last = floorOf(to);
    for (int c = floorOf(from); c <= last; ++c) {
        const float along = std::min(to, float(c) + 1) - std::max(from, float(c));
        if (!(along > 0)) continue;
        const float centre = b1 + (float(c) + 0.5f - a1) * slope;
        const float lo = centre - across / 2, hi = centre + across / 2;
        const int top = floorOf(hi);
        for (int r = floorOf(lo); r <= top; ++r) {
            const float share = std::min(hi, float(r) + 1) - std::max(lo, float(r));
            if (!(share > 0)) continue;
            const auto coverage = uint(std::min(along * share, 1.0f) * 255 + 0.5f);
            if constexpr (Steep) blend(r, c, coverage);
            else blend(c, r, coverage);
        }
    }
}

void SceneLineRaster::blend(int x, int y, uint coverage)
{
    if (unsigned(x) >= unsigned(imageWidth_) || unsigned(y) >= unsigned(imageHeight_) || coverage == 0) return;
    auto* p = reinterpret_cast<QRgb*>(bits_ + qsizetype(y) * bytesPerLine_) + x;
    const uint s = byteMul(colour_, coverage);
    *p = s + byteMul(*p, 255 - qAlpha(s));
}

} // namespace zv
