// P14 noise: xorshift32. Context: amp, 1/2^31, seed (raw u32, state).
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p14_noise) {
    uint32_t s = bitsOf(ctx + 2);
    if (s == 0u) s = 0xDEADBEEFu; // zero is the generator's fixed point
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    setBits(ctx + 2, s);
    float v = static_cast<float>(static_cast<int32_t>(s)) * ctx[1];
    return splat(v * ctx[0]);
}
