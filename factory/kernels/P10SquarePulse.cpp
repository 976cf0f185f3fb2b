// P10 square/pulse: band-limited. Context: freq, amp, 1/sr, width, phase, three floats of edge
// state. High while phase < width. A pulse is the difference of two saws half a width apart:
// lanes 0 and 1 of the four-lane saw at phases p and p - width. The edge state is linear, so the
// pulse keeps one combined set (lane 1's, lane 0's left at zero).
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT zv_v4 zvk_saw4(const float* ctx, float* ph, float* st);

ZVK_KERNEL(zvk_p10_squarePulse) {
    float amp = sane(ctx[1], -1e6f, 1e6f);
    float width = sane(ctx[3], 0.0f, 1.0f);
    float lanes[16], st[12] = {};
    store4(lanes, splat(ctx[0]));
    store4(lanes + 4, splat(2.0f * amp));
    store4(lanes + 8, splat(ctx[2]));
    store4(lanes + 12, splat(-amp));
    float p = phase01(ctx[4]);
    float q = p - width;
    float ph[4] = {p, q < 0.0f ? q + 1.0f : q, 0.0f, 0.0f};
    st[1] = ctx[5];
    st[5] = ctx[6];
    st[9] = ctx[7];
    zv_v4 v = zvk_saw4(lanes, ph, st);
    ctx[4] = ph[0];
    // saw(p - w) - saw(p) is 2 amp w below the pulse while high and above it while low
    ctx[5] = st[1] - st[0] - amp * (1.0f - 2.0f * width);
    ctx[6] = st[5] - st[4];
    ctx[7] = st[9] - st[8];
    return splat(v[1] - v[0]);
}
