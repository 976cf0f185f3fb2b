// P9 mod router: writes center + depth * aux into the float at a checked byte offset of the
// block (context float 0 holds the offset as raw bits). The bus passes unchanged.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p09_modRouter(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    uint32_t target = bitsOf(ctx);
    if (!blockRangeAllowed(target, 4)) return;
    float v = ctx[2] + ctx[1] * bus->aux[0];
    if (!(absf(v) < 1e30f)) return; // never plant a NaN or infinity in another stage
    *reinterpret_cast<zvk_f32_alias*>(env->block + target) = v;
}
