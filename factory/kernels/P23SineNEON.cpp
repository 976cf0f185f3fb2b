// P23 four-lane recurrence sine: y = c1*y1 - y2 per lane. Context: 4 x c1, 4 x amp, 4 x y1,
// 4 x y2.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p23_sineNEON) {
    zv_v4 y1 = load4(ctx + 8);
    zv_v4 y = sane4(load4(ctx), -2.0f, 2.0f) * y1 - load4(ctx + 12);
    // a lane that runs away restarts silent
    auto ok = abs4(y) <= 1e3f;
    y = ok ? y : 0.0f;
    store4(ctx + 12, ok ? y1 : 0.0f);
    store4(ctx + 8, y);
    return y * load4(ctx + 4);
}
