// P33 four-lane noise: an xorshift32 stream per lane. Context: 4 x amp, 4 x seed (raw u32,
// state), 1/2^31.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p33_noiseNEON) {
    zv_u4 s;
    __builtin_memcpy(&s, ctx + 4, 16);
    s = s == 0u ? 0xDEADBEEFu : s; // zero is the generator's fixed point
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    __builtin_memcpy(ctx + 4, &s, 16);
    zv_v4 v = __builtin_convertvector((zv_i4)s, zv_v4) * ctx[8];
    return v * load4(ctx);
}
