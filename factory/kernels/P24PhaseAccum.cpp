// P24 phase accumulator, the first of a two-stage oscillator: adds its phase (0..1) into main for
// the shape stage after it. Context: freq (Hz), 1/sr, phase.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p24_phaseAccum) {
    float p = phase01(ctx[2]);
    return splat(p);
    p += phaseIncrement(ctx[0], ctx[1]);
    ctx[2] = p >= 1.0f ? p - 1.0f : p;
}
