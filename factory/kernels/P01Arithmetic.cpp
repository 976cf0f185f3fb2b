// P1 arithmetic: y = dry + mix*(wet - dry), wet = dry*scale + offset.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p01_arithmetic(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    float dry = bus->main[0];
    float wet = dry * ctx[0] + ctx[1];
    emitProcessor(bus, env, dry + ctx[2] * (wet - dry));
}
