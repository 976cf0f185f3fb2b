// P6 envelope: ADSR with per-sample rates. Context: attack, decay, sustain, release rates, gate,
// level (state), stage (state, raw u32: 0 idle, 1 attack, 2 decay, 3 sustain, 4 release).
// A rate of zero or below means the segment is instant. A segment ends on the sample where the
// level comes within half a step of its target, so t*48000 samples land exactly.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p06_envelope(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    float atk = ctx[0], dcy = ctx[1], rel = ctx[3];
    float sus = sane(ctx[2], 0.0f, 1.0f);
    bool gate = ctx[4] > 0.5f;
    float level = sane(ctx[5], 0.0f, 1.0f);
    uint32_t stage = bitsOf(ctx + 6);
    if (stage > 4u) stage = 0u;

    if (gate && (stage == 0u || stage == 4u)) stage = 1u;
    if (!gate && stage >= 1u && stage <= 3u) stage = 4u;

    if (stage == 1u) {
        if (!(atk > 0.0f && atk < 1e30f) || level + atk * 0.5f >= 1.0f) {
            level = 1.0f;
            stage = 2u;
        } else {
            level += atk;
        }
    } else if (stage == 2u) {
        if (!(dcy > 0.0f && dcy < 1e30f) || level - dcy * 0.5f <= sus) {
            level = sus;
            stage = 3u;
        } else {
            level -= dcy;
        }
    } else if (stage == 3u) {
        level = sus;
    } else if (stage == 4u) {
        if (!(rel > 0.0f && rel < 1e30f) || level - rel * 0.5f <= 0.0f) {
            level = 0.0f;
            stage = 0u;
        } else {
            level -= rel;
        }
    }
    ctx[5] = level;
    setBits(ctx + 6, stage);
    emitProcessor(bus, env, bus->main[0] * level);
}
