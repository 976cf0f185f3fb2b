// P6 envelope: ADSR with per-sample rates. Context: attack, decay, sustain, release rates, gate,
// level (state), stage (state, raw u32: 0 idle, 1 attack, 2 decay, 3 sustain, 4 release).
// A rate of zero or below makes its segment instant.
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

    // each segment lands on its target on the sample where the next step would come within half
    // a step of it
    if (stage == 1u) {
        float next = level + atk;
        if (!(atk > 0.0f && atk < 1e30f) || next >= 1.0f - atk * 0.5f) {
            level = 1.0f;
            stage = 2u;
        } else {
            level = next;
        }
    } else if (stage == 2u) {
        float next = level - dcy;
        if (!(dcy > 0.0f && dcy < 1e30f) || next <= sus + dcy * 0.5f) {
            level = sus;
            stage = 3u;
        } else {
            level = next;
        }
    } else if (stage == 3u) {
        level = sus;
    } else if (stage == 4u) {
        float next = level - rel;
        if (!(rel > 0.0f && rel < 1e30f) || next <= rel * 0.5f) {
            level = 0.0f;
            stage = 0u;
        } else {
            level = next;
        }
    }
    ctx[5] = level;
    setBits(ctx + 6, stage);
    emitProcessor(bus, env, bus->main[0] * level);
}
