// P10 square/pulse: band-limited. Context: freq, amp, 1/sr, width, phase, three floats of edge
// state. High while phase < width.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p10_squarePulse(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    float inc = phaseIncrement(ctx[0], ctx[2]);
    float amp = sane(ctx[1], -1e6f, 1e6f);
    float width = sane(ctx[3], 0.0f, 1.0f);
    float* st = ctx + 5;
    edgeSanitize(st);
    float c[3];
    edgeBegin(c, st);
    float p0 = phase01(ctx[4]);
    float q = p0 + inc;
    if (inc > 0.0f) {
        // the falling edge is at `width` on the unwrapped phase, or one cycle on when already past
        float fall = p0 < width ? width : width + 1.0f;
        if (q >= fall) zvk_edge_add(c, -2.0f * amp, clamp((q - fall) / inc, 0.0f, 0.999999f));
        if (q >= 1.0f) zvk_edge_add(c, 2.0f * amp, clamp((q - 1.0f) / inc, 0.0f, 0.999999f));
    }
    float p = q >= 1.0f ? q - 1.0f : q;
    ctx[4] = p;
    float naive = p < width ? amp : -amp;
    emitGenerator(bus, env, edgeEnd(naive, c, st));
}
