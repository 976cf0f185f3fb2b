// P7 gain.
#include "KernelCommon.h"
using namespace zvk;

ZVK_EXPORT void zvk_p07_gain(float* ctx, ZvBus* bus, const ZvStageEnv* env) {
    emitProcessor(bus, env, bus->main[0] * ctx[0]);
}
