// P36 four-lane glottal source after the LF model: the flow derivative over one period (phase
// 0..1). Open phase E0 * e^(alpha x) * sin(pi x / tp), normalised to 1 at 0.85 tp; return phase
// K * (e^(-eps (x - te)) - e^(-eps (1 - te))), K chosen so the pulse is continuous at te.
// Context: 4 x phase increment (cycles/sample), 4 x amp, 4 x phase, te, 1/tp, alpha, eps.
// Any context gives finite or clipped values: the bus is bounded after every stage.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p36_glottalSourceNEON) {
    const float te = ctx[12], invTp = ctx[13], alpha = ctx[14], eps = ctx[15];
    float end = zvk_exp(-eps * (1.0f - te));
    float norm = 1.0f - (end < 0.999f ? end : 0.999f);
    zv_v4 p = phase01x4(load4(ctx + 8));
    float x[4], v[4];
    store4(x, p);
    for (int l = 0; l < 4; ++l) {
        float xo = x[l] < te ? x[l] : te;
        // sin(0.85 pi) = 0.45399
        float open = zvk_exp(alpha * (xo - 0.85f / invTp)) * sinCycles(0.5f * xo * invTp) * 2.20268f;
        v[l] = x[l] < te ? open : open * (zvk_exp(-eps * (x[l] - te)) - end) / norm;
    }
    p += sane4(load4(ctx), 0.0f, 0.49f);
    store4(ctx + 8, p >= 1.0f ? p - 1.0f : p);
    return load4(v) * load4(ctx + 4);
}
