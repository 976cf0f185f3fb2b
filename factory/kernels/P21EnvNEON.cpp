// P21 four-lane envelope: the ADSR of P6 per lane. Context: attack, decay, sustain, release
// (per-sample rates, shared), 4 gates, 4 velocities, mode, state offset (raw u32 byte offset of
// 16 state words in the block; 0 = the start of the stage's own arena part). State words:
// 4 levels, 4 stages. Modes (as the panel numbers them): 9 (pluck) decays to silence while held,
// 2-4 (retrigger, repeat, loop) start the attack again once the sustain is reached; the others
// run the plain ADSR.
// main = main * level * velocity per lane.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p21_envNEON) {
    uint32_t off = bitsOf(ctx + 13);
    float* st;
    if (off == 0u) st = env->arena;
    else if (blockRangeAllowed(off, 64)) st = reinterpret_cast<zvk_f32_alias*>(env->block + off);
    else st = nullptr;
    if (!st) return bus->main;
    // the mode arrives as a float from the builder or as raw u32 bits from the panel
    uint32_t mode = bitsOf(ctx + 12);
    if (mode > 15u) mode = static_cast<uint32_t>(sane(ctx[12], 0.0f, 15.0f));
    float sus = mode == 9u ? 0.0f : sane(ctx[2], 0.0f, 1.0f);
    zv_v4 out = bus->main;
    for (int l = 0; l < 4; ++l) {
        uint32_t stage = bitsOf(st + 4 + l);
        float level = zvk_adsr(ctx, sus, ctx[4 + l] > 0.5f, sane(st[l], 0.0f, 1.0f), &stage);
        if (stage == 3u && mode - 2u < 3u) stage = 1u;
        st[l] = level;
        setBits(st + 4 + l, stage);
        out[l] *= level * sane(ctx[8 + l], 0.0f, 1.0f);
    }
    return out;
}
