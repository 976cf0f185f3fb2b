// P7 gain.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p07_gain) {
    return splat(bus->main[0] * ctx[0]);
}
