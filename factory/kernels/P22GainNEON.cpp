// P22 four-lane gain and mixdown: main = (sum of the lanes * gain) in lane 0.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p22_gainNEON) {
    zv_v4 m = bus->main;
    return zv_v4{(m[0] + m[1] + m[2] + m[3]) * ctx[0], 0.0f, 0.0f, 0.0f};
}
