// P1 arithmetic: y = dry + mix*(wet - dry), wet = dry*scale + offset.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p01_arithmetic) {
    float dry = bus->main[0];
    float wet = dry * ctx[0] + ctx[1];
    return splat(dry + ctx[2] * (wet - dry));
}
