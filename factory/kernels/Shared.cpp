// Helpers shared by several kernels, out of line so the blob holds them once.
#include "KernelCommon.h"
using namespace zvk;

namespace {
// floor for any finite float; values beyond 2^23 are already integral.
inline float floorf_(float x) {
    if (!(absf(x) < 8388608.0f)) return x;
    float t = static_cast<float>(static_cast<int32_t>(x));
    return t > x ? t - 1.0f : t;
}
} // namespace

ZVK_EXPORT float zvk_sin_cycles(float t) {
    if (!finite(t)) return 0.0f;
    t = phase01(t - floorf_(t));
    // fold to [-0.25, 0.25] cycles around the nearest zero crossing
    float x = t;
    if (x > 0.75f) x = x - 1.0f;
    else if (x > 0.25f) x = 0.5f - x;
    float z = x * kTwoPi;
    float z2 = z * z;
    // Taylor series to z^11: error below 6e-8 on the quarter wave
    float p = -2.5052108e-8f;
    p = p * z2 + 2.7557319e-6f;
    p = p * z2 - 1.9841270e-4f;
    p = p * z2 + 8.3333333e-3f;
    p = p * z2 - 1.6666667e-1f;
    return z + z * z2 * p;
}

// Residual S(x) - H(x) of the integrated cubic B-spline at x = f-1, f, f+1 (the part at f-2,
// at most 1/24 of the jump and already output, is left out).
ZVK_EXPORT void zvk_edge_add(float* c, float jump, float f) {
    float f2 = f * f;
    float f3 = f2 * f;
    float f4 = f2 * f2;
    float g = 1.0f - f;
    float g2 = g * g;
    // S(-u) for u = 1-f in [0, 1]: 1/2 - 2u/3 + u^3/3 - u^4/8
    float u = g, u2 = g2;
    float rPrev = 0.5f - u * (2.0f / 3.0f) + u2 * u * (1.0f / 3.0f) - u2 * u2 * 0.125f;
    float rNow = -(0.5f - f * (2.0f / 3.0f) + f3 * (1.0f / 3.0f) - f4 * 0.125f);
    float rNext = -(g2 * g2) * (1.0f / 24.0f);
    c[0] += jump * rPrev;
    c[1] += jump * rNow;
    c[2] += jump * rNext;
}
