// P30-P32 four-lane table oscillators over the 1025-float wave table at delay float 32768 (the
// last point repeats the first). Context: 4 x phase increment (cycles/sample), 4 x amp,
// 4 x phase, table size (<= 1024 points per cycle); the sync slave also reads an FM depth
// (float 13) that scales its increment by 1 + depth * main.
// P31 (sync master) leaves, per lane that wrapped, 1 + the wrap's fraction of a sample in the
// register state; P32 (sync slave) consumes it, restarts its phase there and smooths the jump
// with the band-limited edge correction (one sample of latency).
#include "KernelCommon.h"
using namespace zvk;

namespace {

enum { kTableAt = 32768, kTablePoints = 1024 };

// Linear interpolation at phase p (0..1) of a table of `size` (1..1024) points; the mask keeps
// every read inside the table whatever the phase.
__attribute__((noinline)) zv_v4 lookup(const float* tab, zv_v4 p, float size) {
    float pos[4], out[4];
    store4(pos, p * size);
    for (int l = 0; l < 4; ++l) {
        int32_t i = static_cast<int32_t>(pos[l]) & (kTablePoints - 1);
        float a = tab[i];
        out[l] = a + (pos[l] - static_cast<float>(i)) * (tab[i + 1] - a);
    }
    return load4(out);
}

enum Role { plain, master, slave };

__attribute__((noinline)) zv_v4 tableOsc(float* ctx, const ZvBus* bus, const ZvStageEnv* env, Role role) {
    float* regs = env->regs;
    if (!env->delay || (role != plain && !regs)) return splat(0.0f);
    const float* tab = env->delay + kTableAt;
    float size = sane(ctx[12], 1.0f, static_cast<float>(kTablePoints));
    zv_v4 inc = sane4(load4(ctx), 0.0f, 0.49f);
    if (role == slave) inc = sane4(inc * (1.0f + ctx[13] * bus->main), 0.0f, 0.49f);
    zv_v4 amp = load4(ctx + 4);
    zv_v4 p = phase01x4(load4(ctx + 8)) + inc;
    auto wrap = p >= 1.0f;
    p = wrap ? p - 1.0f : p;
    if (role == master) {
        zv_v4 f = sane4(inc > 0.0f ? p / inc : 0.0f, 0.0f, 0.999999f);
        store4(regs + ZV_REG_SYNC, wrap ? f + 1.0f : 0.0f);
    }
    zv_v4 v = lookup(tab, p, size) * amp;
    if (role == slave) {
        float* st = regs + ZV_REG_EDGE_SYNC;
        zv_v4 e0 = load4(st);
        zv_v4 c[3] = {load4(st + 4), load4(st + 8), splat(0.0f)};
        zv_v4 sync = load4(regs + ZV_REG_SYNC);
        auto hit = (sync >= 1.0f) & (sync < 2.0f);
        zv_v4 f = hit ? sync - 1.0f : 0.0f;
        p = hit ? f * inc : p;
        zv_v4 restarted = lookup(tab, p, size) * amp;
        zvk_edge_add4(c, hit ? restarted - v : 0.0f, f);
        v = e0 + c[0];
        store4(st, restarted);
        store4(st + 4, c[1]);
        store4(st + 8, c[2]);
        store4(regs + ZV_REG_SYNC, splat(0.0f));
    }
    store4(ctx + 8, p);
    return v;
}

} // namespace

ZVK_KERNEL(zvk_p30_vuzuVedaOscNEON) {
    return tableOsc(ctx, bus, env, plain);
}
ZVK_KERNEL(zvk_p31_syncMasterOscNEON) {
    return tableOsc(ctx, bus, env, master);
}
ZVK_KERNEL(zvk_p32_syncSlaveOscNEON) {
    return tableOsc(ctx, bus, env, slave);
}
