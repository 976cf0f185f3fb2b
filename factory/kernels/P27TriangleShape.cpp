// P27 triangle from the phase in main: |2p-1| * negTwoAmp + amp. Context: negTwoAmp, amp.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p27_triangleShape) {
    return splat(absf(2.0f * phase01(bus->main[0]) - 1.0f) * ctx[0] + ctx[1]);
}
