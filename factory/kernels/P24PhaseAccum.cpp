// P24 phase accumulator, the first of a two-stage oscillator: adds its phase (0..1) into main for
// the shape stage after it. Context: freq (Hz), 1/sr, phase.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p24_phaseAccum) {
    float p = phase01(ctx[2]);
    float q = p + phaseIncrement(ctx[0], ctx[1]);
    ctx[2] = q >= 1.0f ? q - 1.0f : q;
    return splat(p);
}
