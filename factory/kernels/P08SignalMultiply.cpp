// P8 signal multiply: main * (center + depth * aux), the aux bus carrying the modulator.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p08_signalMultiply) {
    return splat(bus->main[0] * (ctx[1] + ctx[0] * bus->aux[0]));
}
