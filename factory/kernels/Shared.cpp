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
ZVK_EXPORT void zvk_edge_add4(zv_v4* c, zv_v4 jump, zv_v4 f) {
    zv_v4 f2 = f * f, f3 = f2 * f, f4 = f2 * f2;
    zv_v4 u = 1.0f - f, u2 = u * u;
    zv_v4 rPrev = 0.5f - u * (2.0f / 3.0f) + u2 * u * (1.0f / 3.0f) - u2 * u2 * 0.125f;
    zv_v4 rNow = -(0.5f - f * (2.0f / 3.0f) + f3 * (1.0f / 3.0f) - f4 * 0.125f);
    zv_v4 rNext = -(u2 * u2) * (1.0f / 24.0f);
    c[0] += jump * rPrev;
    c[1] += jump * rNow;
    c[2] += jump * rNext;
}

// Each segment lands on its target on the sample where the next step would come within half a
// step of it; a rate of zero or below (or not finite) makes its segment instant.
ZVK_EXPORT float zvk_adsr(const float* rates, float sus, uint32_t gate, float level,
                          uint32_t* stageIo) {
    uint32_t stage = *stageIo;
    if (stage > 4u) stage = 0u;
    if (gate && (stage == 0u || stage == 4u)) stage = 1u;
    if (!gate && stage >= 1u && stage <= 3u) stage = 4u;
    if (stage == 1u) {
        float atk = rates[0];
        float next = level + atk;
        if (!(atk > 0.0f && atk < 1e30f) || next >= 1.0f - atk * 0.5f) {
            level = 1.0f;
            stage = 2u;
        } else {
            level = next;
        }
    } else if (stage == 2u) {
        float dcy = rates[1];
        float next = level - dcy;
        if (!(dcy > 0.0f && dcy < 1e30f) || next <= sus + dcy * 0.5f) {
            level = sus;
            stage = 3u;
        } else {
            level = next;
        }
    } else if (stage == 3u) {
        level = sus;
    } else if (stage == 4u) {
        float rel = rates[3];
        float next = level - rel;
        if (!(rel > 0.0f && rel < 1e30f) || next <= rel * 0.5f) {
            level = 0.0f;
            stage = 0u;
        } else {
            level = next;
        }
    }
    *stageIo = stage;
    return level;
}

// 2^k * e^r with |r| <= ln2/2: a degree-5 series keeps the error within a few ulp.
ZVK_EXPORT float zvk_exp(float x) {
    if (!(x > -87.0f)) return 0.0f;
    x = clamp(x, -87.0f, 88.0f);
    float k = floorf_(x * 1.44269504f + 0.5f);
    float r = x - k * 0.693145752f - k * 1.42860677e-6f;
    float p = 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    union { float f; uint32_t u; } s;
    s.u = static_cast<uint32_t>(static_cast<int32_t>(k) + 127) << 23;
    return p * s.f;
}
