#include "views/meters/StereoField.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv::stereofield {

namespace {

float ratio(double lr, double ll, double rr)
{
    const double d = std::sqrt(ll * rr);
    return d > 1e-10 ? float(lr / d) : 0.0f;
}

} // namespace

float correlation(std::span<const float> interleaved, int channels)
{
    if (channels < 1) return 0;
    const size_t stride = size_t(channels), right = channels >= 2 ? 1 : 0;
    double ll = 0, rr = 0, lr = 0;
    for (size_t i = 0; i + stride <= interleaved.size(); i += stride) {
        const double l = interleaved[i], r = interleaved[i + right];
        ll += l * l;
        rr += r * r;
        lr += l * r;
    }
    return ratio(lr, ll, rr);
}

QPointF plotPoint(float left, float right, bool goniometer, QPointF centre, double r)
{
    const double a = goniometer ? std::numbers::pi / 4 : 0.0;
    const double c = std::cos(a), s = std::sin(a);
    const double l = std::clamp(double(left), -1.0, 1.0), rt = std::clamp(double(right), -1.0, 1.0);
    return {centre.x() + r * (c * l - s * rt), centre.y() - r * (s * l + c * rt)};
}

Thinned thin(std::span<const float> interleaved, int channels)
{
    Thinned t;
    if (channels < 1) return t;
    const size_t frames = interleaved.size() / size_t(channels);
    const size_t step = frames >= 8192 ? frames >> 13 : 1;
    t.left.reserve(frames / step + 1);
    t.right.reserve(frames / step + 1);
    for (size_t f = 0; f < frames; f += step) {
        const float l = interleaved[f * size_t(channels)];
        t.left.push_back(l);
        t.right.push_back(channels >= 2 ? interleaved[f * size_t(channels) + 1] : l);
    }
    return t;
}

} // namespace zv::stereofield
