// P38 vocal mixer: main = sum of the lanes, each at its level, in lane 0. Context: 4 x level.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p38_vocalMixerNEON) {
    zv_v4 m = bus->main * load4(ctx);
    return zv_v4{m[0] + m[1] + m[2] + m[3], 0.0f, 0.0f, 0.0f};
}
