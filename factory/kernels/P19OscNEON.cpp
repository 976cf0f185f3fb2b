// P19 four-lane saw: band-limited like P5, one lane per voice. Context: 4 x freq (Hz), 4 x 2*amp,
// 4 x 1/sr, 4 x -amp. The context is all parameters, so the phases and edge corrections live in
// the register state (P29 has its own part of it).
#include "KernelCommon.h"
using namespace zvk;

// Four band-limited saws: ctx as above, ph the four phases, st the edge state (the previous
// naive samples, then the corrections owed to the next two outputs, four lanes each).
ZVK_EXPORT zv_v4 zvk_saw4(const float* ctx, float* ph, float* st) {
    zv_v4 inc = sane4(load4(ctx) * load4(ctx + 8), 0.0f, 0.49f);
    // amplitudes are not clamped: the bus is bounded after every stage, and garbage in the edge
    // state leaves within three samples
    zv_v4 twoAmp = load4(ctx + 4);
    zv_v4 e0 = load4(st);
    zv_v4 c[3] = {load4(st + 4), load4(st + 8), splat(0.0f)};
    zv_v4 p = phase01x4(load4(ph)) + inc;
    auto wrap = p >= 1.0f;
    p = wrap ? p - 1.0f : p;
    zv_v4 f = sane4(inc > 0.0f ? p / inc : 0.0f, 0.0f, 0.999999f);
    zvk_edge_add4(c, wrap ? -twoAmp : 0.0f, f);
    store4(ph, p);
    store4(st, p * twoAmp + load4(ctx + 12));
    store4(st + 4, c[1]);
    store4(st + 8, c[2]);
    return e0 + c[0];
}

ZVK_KERNEL(zvk_p19_oscNEON) {
    float* r = env->regs;
    return r ? zvk_saw4(ctx, r + ZV_REG_PHASE_A, r + ZV_REG_EDGE_A) : splat(0.0f);
}
