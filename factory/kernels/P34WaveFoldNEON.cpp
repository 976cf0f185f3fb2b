// P34 four-lane wavefolder: t = x*gain + symmetry clamped to [-1, 1], then the parabolic sine
// 4t(1 - |t|), which folds the peaks back towards zero. Context: fold gain, symmetry.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p34_waveFoldNEON) {
    zv_v4 t = sane4(bus->main * ctx[0] + ctx[1], -1.0f, 1.0f);
    return 4.0f * t * (1.0f - abs4(t));
}
