// P20 four-lane biquad, transposed direct form II. Context: b0 b1 b2 a1 a2 shared by the lanes,
// then the state: 4 x z1 (floats 8-11), 4 x z2 (floats 12-15).
#include "KernelCommon.h"
using namespace zvk;

// One biquad over four lanes, state z1 at z, z2 at z + 4. Coefficients with a pole on or outside
// the unit circle pass the signal through and clear the state; a lane whose state runs away
// starts again from silence. Shared with the formant bank.
ZVK_EXPORT zv_v4 zvk_biquad4(zv_v4 x, const float* c, float* z) {
    float b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    zv_v4 z1 = splat(0.0f), z2 = z1, y = x;
    // NaN fails every comparison, so NaN coefficients count as unstable
    if (absf(a2) < 1.0f && absf(a1) < 1.0f + a2 && absf(b0) < 1e6f && absf(b1) < 1e6f &&
        absf(b2) < 1e6f) {
        y = x * b0 + load4(z);
        z1 = x * b1 - y * a1 + load4(z + 4);
        z2 = x * b2 - y * a2;
        auto ok = (abs4(y) <= 1e4f) & (abs4(z1) <= 1e5f) & (abs4(z2) <= 1e5f);
        y = ok ? y : 0.0f;
        z1 = ok ? z1 : 0.0f;
        z2 = ok ? z2 : 0.0f;
    }
    store4(z, z1);
    store4(z + 4, z2);
    return y;
}

ZVK_KERNEL(zvk_p20_biquadNEON) { return zvk_biquad4(bus->main, ctx, ctx + 8); }
