// P5 oscillator: band-limited saw. Context: freq (Hz), 2*amp, 1/sr, -amp, phase, then three
// floats of edge state (one sample of latency).
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p05_oscillator(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    float inc = phaseIncrement(ctx[0], ctx[2]);
    float twoAmp = sane(ctx[1], -1e6f, 1e6f);
    float negAmp = sane(ctx[3], -1e6f, 1e6f);
    float* st = ctx + 5;
    edgeSanitize(st);
    float c[3];
    edgeBegin(c, st);
    float p = phase01(ctx[4]) + inc;
    if (p >= 1.0f) {
        p -= 1.0f;
        float f = inc > 0.0f ? p / inc : 0.0f;
        zvk_edge_add(c, -twoAmp, clamp(f, 0.0f, 0.999999f));
    }
    ctx[4] = p;
    float naive = p * twoAmp + negAmp;
    emitGenerator(bus, env, edgeEnd(naive, c, st));
}
