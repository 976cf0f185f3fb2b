// P29 second four-lane saw: P19's layout and sound, its own phases and edges in the register
// state, so both oscillators run in one program.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT zv_v4 zvk_saw4(const float* ctx, float* ph, float* st);

ZVK_KERNEL(zvk_p29_oscBNEON) {
    float* r = env->regs;
    return r ? zvk_saw4(ctx, r + ZV_REG_PHASE_B, r + ZV_REG_EDGE_B) : splat(0.0f);
}
