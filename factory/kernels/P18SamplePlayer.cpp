// P18 sample player: plays the delay buffer's samples. Context: rate, gain, mode (0 one-shot,
// 1 loop, 2 reverse, 3 ping-pong), loop start, loop end (frames), gate, position, direction.
// Reverse plays [start, end) backwards once.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p18_samplePlayer) {
    const float* buf = env->delay;
    if (!buf || !(ctx[5] > 0.5f)) return splat(0.0f);
    const float last = static_cast<float>(ZV_DELAY_FLOATS - 1);
    float start = sane(ctx[3], 0.0f, last);
    float end = sane(ctx[4], 0.0f, last);
    if (!(end > start + 1.0f)) return splat(0.0f);
    float rate = sane(ctx[0], -16.0f, 16.0f);
    float modeF = sane(ctx[2], 0.0f, 3.0f);
    int32_t mode = static_cast<int32_t>(modeF);
    float dir = ctx[7] < 0.0f ? -1.0f : 1.0f;
    float pos = ctx[6];
    if (!(pos >= start && pos < end)) {
        pos = start; // a fresh start (play writes 0) or a moved loop
        dir = 1.0f;
    }
    if (mode != 3) dir = 1.0f;

    // reverse counts its position from the end
    float at = (mode == 2) ? start + (end - 1.0f - pos) : pos;
    at = clamp(at, start, end - 1.0f);
    int32_t i = static_cast<int32_t>(at);
    float frac = at - static_cast<float>(i);
    float a = buf[i], b = buf[i + 1 <= ZV_DELAY_FLOATS - 1 ? i + 1 : i];
    float v = (a + frac * (b - a)) * ctx[1];

    pos += rate * dir;
    if (pos >= end || pos < start) {
        if (mode == 1) {
            float len = end - start;
            pos = pos >= end ? pos - len : pos + len;
            if (pos < start || pos >= end) pos = start;
        } else if (mode == 3) {
            dir = -dir;
            pos = pos >= end ? end - 1.0f : start;
        } else {
            ctx[5] = 0.0f; // one-shot and reverse stop at the end
            pos = start;
        }
    }
    ctx[6] = pos;
    ctx[7] = dir;
    return splat(v);
}
