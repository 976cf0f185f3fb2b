// P17 additive: 16 harmonics by the Chebyshev recurrence sin(h t) = 2 cos t sin((h-1) t) -
// sin((h-2) t). Context: phase increment (cycles/sample), amp, phase, harmonics offset (raw u32:
// byte offset of 16 amplitudes in the block). Harmonics at or above Nyquist are left out.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p17_additive) {
    uint32_t off = bitsOf(ctx + 3);
    if (!blockRangeAllowed(off, 64)) return splat(0.0f);
    const float* h = reinterpret_cast<const zvk_f32_alias*>(env->block + off);
    float inc = sane(ctx[0], 0.0f, 0.49f);
    float p = phase01(ctx[2]);
    float s1 = sinCycles(p);
    float c2 = 2.0f * cosCycles(p);
    float prev = 0.0f, cur = s1, sum = 0.0f;
    float hf = inc;
    for (int k = 0; k < 16; ++k) {
        if (hf >= 0.5f) break;
        float a = h[k];
        sum += sane(a, -1e6f, 1e6f) * cur;
        float next = c2 * cur - prev;
        prev = cur;
        cur = next;
        hf += inc;
    }
    p += inc;
    if (p >= 1.0f) p -= 1.0f;
    ctx[2] = p;
    return splat(sum * ctx[1]);
}
