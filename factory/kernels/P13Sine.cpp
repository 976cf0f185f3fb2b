// P13 sine shaper: main = sin(pi/2 * main * (1 + c0)); a gentle saturator at c0 = 0.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p13_sine) {
    float x = bus->main[0] * (1.0f + ctx[0]);
    // sin(pi/2 * x) = sin(2 pi * x/4)
    return splat(sinCycles(x * 0.25f));
}
