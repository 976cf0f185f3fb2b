// P2 waveshaper: Pade tanh x(x^2+15)/(6x^2+15) on drive*x. The drive is limited to where the
// curve reaches 1 so the shaper never grows without bound.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p02_waveshaper) {
    float x = sane(bus->main[0] * ctx[0], -3.0f, 3.0f);
    float c15 = ctx[1], c6 = ctx[2];
    float x2 = x * x;
    float den = c6 * x2 + c15;
    float y;
    if (absf(den) > 1e-3f && absf(den) < 1e30f) {
        y = sane(x * (x2 + c15) / den, -2.0f, 2.0f);
    } else {
        y = clamp(x, -1.0f, 1.0f);
    }
    return splat(y);
}
