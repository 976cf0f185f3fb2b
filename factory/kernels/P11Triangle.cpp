// P11 triangle: |2p-1| * (-2 amp) + amp. Context: freq, -2*amp, 1/sr, amp, phase.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p11_triangle) {
    float inc = phaseIncrement(ctx[0], ctx[2]);
    float p = phase01(ctx[4]) + inc;
    if (p >= 1.0f) p -= 1.0f;
    ctx[4] = p;
    float v = absf(2.0f * p - 1.0f) * ctx[1] + ctx[3];
    return splat(v);
}
