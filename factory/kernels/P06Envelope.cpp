// P6 envelope: ADSR with per-sample rates. Context: attack, decay, sustain, release rates, gate,
// level (state), stage (state, raw u32: 0 idle, 1 attack, 2 decay, 3 sustain, 4 release).
// A rate of zero or below makes its segment instant.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p06_envelope) {
    uint32_t stage = bitsOf(ctx + 6);
    float level = zvk_adsr(ctx, sane(ctx[2], 0.0f, 1.0f), ctx[4] > 0.5f, sane(ctx[5], 0.0f, 1.0f),
                           &stage);
    ctx[5] = level;
    setBits(ctx + 6, stage);
    return splat(bus->main[0] * level);
}
