// P37 four-lane formant bank: five band-pass biquads (b1 = 0, b2 = -b0) per lane, run in
// parallel on main and summed. Context: b0, a1, a2 of formant k at floats 3k..3k+2. The filter
// states (z1, z2 of each formant and lane) live at the start of the stage's own arena part.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT zv_v4 zvk_biquad4(zv_v4 x, const float* c, float* z);

ZVK_KERNEL(zvk_p37_formantBankNEON) {
    float* st = env->arena;
    if (!st) return bus->main;
    zv_v4 sum = splat(0.0f);
    for (int k = 0; k < 5; ++k, ctx += 3, st += 8) {
        const float c[5] = {ctx[0], 0.0f, -ctx[0], ctx[1], ctx[2]};
        sum += zvk_biquad4(bus->main, c, st);
    }
    return sum;
}
