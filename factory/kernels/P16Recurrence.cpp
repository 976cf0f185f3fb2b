// P16 recurrence: y = c1*y1 - y2, an exact sine for c1 = 2 cos w. Context: c1, amp, y1, y2.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p16_recurrence) {
    float c1 = sane(ctx[0], -2.0f, 2.0f);
    float y1 = ctx[2], y2 = ctx[3];
    float y = c1 * y1 - y2;
    if (!(absf(y) <= 1e3f)) {
        // a state that runs away restarts silent rather than blowing up
        y = 0.0f;
        y1 = 0.0f;
    }
    ctx[3] = y1;
    ctx[2] = y;
    return splat(y * ctx[1]);
}
