// P3 biquad, direct form I. Context: b0 b1 b2 a1 a2, state x1 x2 y1 y2. Coefficients that put a
// pole on or outside the unit circle pass the signal through and clear the state.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p03_biquad) {
    float x = bus->main[0];
    float b0 = ctx[0], b1 = ctx[1], b2 = ctx[2], a1 = ctx[3], a2 = ctx[4];
    // NaN fails every comparison, so NaN coefficients count as unstable
    bool stable = absf(a2) < 1.0f && absf(a1) < 1.0f + a2 && absf(b0) < 1e6f &&
                  absf(b1) < 1e6f && absf(b2) < 1e6f;
    float y;
    if (!stable) {
        ctx[5] = ctx[6] = ctx[7] = ctx[8] = 0.0f;
        y = x;
    } else {
        float x1 = ctx[5], x2 = ctx[6], y1 = ctx[7], y2 = ctx[8];
        y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        if (!(absf(y) <= 1e4f)) {
            // runaway state: start again from silence
            ctx[5] = ctx[6] = ctx[7] = ctx[8] = 0.0f;
            y = 0.0f;
        } else {
            ctx[6] = x1;
            ctx[5] = sane(x, -1e4f, 1e4f);
            ctx[8] = y1;
            ctx[7] = y;
        }
    }
    return splat(y);
}
