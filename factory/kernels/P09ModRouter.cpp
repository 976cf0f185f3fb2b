// P9 mod router: writes center + depth * aux into the float at a checked byte offset of the
// block (context float 0 holds the offset as raw bits). The bus passes unchanged.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p09_modRouter) {
    uint32_t target = bitsOf(ctx);
    if (!blockRangeAllowed(target, 4)) return bus->main;
    float v = ctx[2] + ctx[1] * bus->aux[0];
    if (!(absf(v) < 1e30f)) return bus->main; // never plant a NaN or infinity in another stage
    *reinterpret_cast<zvk_f32_alias*>(env->block + target) = v;
    return bus->main;
}
