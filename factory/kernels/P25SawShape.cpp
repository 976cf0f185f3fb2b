// P25 saw from the phase in main: main = phase * twoAmp + negAmp. Context: twoAmp, negAmp.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p25_sawShape) {
    return splat(phase01(bus->main[0]) * ctx[0] + ctx[1]);
}
