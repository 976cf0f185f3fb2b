// P35 four-lane ring modulator: main * aux per lane.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p35_ringModNEON) {
    (void)ctx;
    return bus->main * bus->aux;
}
