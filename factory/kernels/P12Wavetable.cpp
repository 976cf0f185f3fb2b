// P12 wavetable: linear interpolation through a table in the delay buffer. Context: freq, amp,
// 1/sr, table size, table offset (floats), phase. The table reads one guard point past its end.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p12_wavetable) {
    const float* buf = env->delay;
    if (!buf) return splat(0.0f);
    int32_t size = static_cast<int32_t>(sane(ctx[3], 1.0f, static_cast<float>(ZV_DELAY_FLOATS - 1)));
    int32_t off = static_cast<int32_t>(sane(ctx[4], 0.0f, static_cast<float>(ZV_DELAY_FLOATS - 1 - size)));
    float inc = phaseIncrement(ctx[0], ctx[2]);
    float p = phase01(ctx[5]);
    float pos = p * static_cast<float>(size);
    int32_t i = static_cast<int32_t>(pos);
    if (i >= size) i = size - 1;
    if (i < 0) i = 0;
    float frac = pos - static_cast<float>(i);
    float a = buf[off + i], b = buf[off + i + 1];
    float v = a + frac * (b - a);
    p += inc;
    if (p >= 1.0f) p -= 1.0f;
    ctx[5] = p;
    return splat(v * ctx[1]);
}
