// P28 four-lane mix: main += aux * level, bringing a second layer (oscillator B, sub, noise) in.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p28_subMixNEON) {
    return bus->main + bus->aux * ctx[0];
}
