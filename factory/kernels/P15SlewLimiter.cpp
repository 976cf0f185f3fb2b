// P15 slew limiter: follows the input by at most `rate` per sample. Context: rate, current.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p15_slewLimiter) {
    float rate = sane(ctx[0], 0.0f, 2.0f * kBusLimit);
    float cur = sane(ctx[1], -kBusLimit, kBusLimit);
    float x = sane(bus->main[0], -kBusLimit, kBusLimit);
    float d = clamp(x - cur, -rate, rate);
    cur += d;
    ctx[1] = cur;
    return splat(cur);
}
