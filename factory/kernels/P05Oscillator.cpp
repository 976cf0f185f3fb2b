// P5 oscillator: band-limited saw. Context: freq (Hz), 2*amp, 1/sr, -amp, phase, then three
// floats of edge state (one sample of latency). Lane 0 of the four-lane saw, which has the same
// arithmetic.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT zv_v4 zvk_saw4(const float* ctx, float* ph, float* st);

ZVK_KERNEL(zvk_p05_oscillator) {
    float lanes[16], ph[4], st[12];
    for (int i = 0; i < 4; ++i) {
        store4(lanes + 4 * i, splat(ctx[i]));
        ph[i] = ctx[4];
        st[i] = ctx[5];
        st[4 + i] = ctx[6];
        st[8 + i] = ctx[7];
    }
    zv_v4 v = zvk_saw4(lanes, ph, st);
    ctx[4] = ph[0];
    ctx[5] = st[0];
    ctx[6] = st[4];
    ctx[7] = st[8];
    return v;
}
