// P4 delay: circular line in the stage's own arena part. Context: delay in samples, feedback,
// mix, write position (state). out = dry + mix*delayed.
#include "KernelCommon.h"
using namespace zvk;

ZVK_KERNEL(zvk_p04_delay) {
    float* line = env->arena;
    if (!line) return bus->main;
    const int32_t n = ZV_STAGE_ARENA_FLOATS;
    float x = bus->main[0];
    int32_t d = static_cast<int32_t>(sane(ctx[0], 1.0f, static_cast<float>(n - 1)));
    float fb = sane(ctx[1], -0.98f, 0.98f);
    float mix = sane(ctx[2], -4.0f, 4.0f);
    int32_t w = static_cast<int32_t>(sane(ctx[3], 0.0f, static_cast<float>(n - 1)));
    int32_t r = w - d;
    if (r < 0) r += n;
    float delayed = line[r]; // always finite: only this kernel writes the line, clamped
    line[w] = sane(x + fb * delayed, -kBusLimit, kBusLimit);
    w += 1;
    if (w >= n) w = 0;
    ctx[3] = static_cast<float>(w);
    return splat(x + mix * delayed);
}
