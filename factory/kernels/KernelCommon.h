#pragma once
// Shared by every factory kernel: the per-frame bus, the stage environment and a few freestanding
// math helpers. Everything here is inline: the kernels call nothing outside their own blob.
// Kernels named "NEON" are the 4-lane vector kernels: written with GCC vector extensions, they
// compile to SSE on x86_64 and to NEON on Arm.
#include "FactoryABI.h"

#define ZVK_EXPORT extern "C" __attribute__((visibility("hidden")))

typedef uint32_t zvk_u32_alias __attribute__((may_alias));
typedef float zvk_f32_alias __attribute__((may_alias));

typedef float zv_v4 __attribute__((vector_size(16)));
typedef int32_t zv_i4 __attribute__((vector_size(16)));
typedef uint32_t zv_u4 __attribute__((vector_size(16)));

// One frame of signal between stages. Scalar kernels use lane 0.
struct ZvBus {
    zv_v4 main;
    zv_v4 aux;
};

// What a stage sees besides its context; built once per buffer by the dispatcher.
struct ZvStageEnv {
    uint8_t* block;          // the factory parameter block
    float* delay;            // the delay buffer (ZV_DELAY_FLOATS)
    float* arena;            // this stage's arena part (ZV_STAGE_ARENA_FLOATS), or null
    float* regs;             // the register state (64 floats, kept between buffers), or null
    uint32_t aux;            // the stage writes its result to aux
    uint32_t add;            // a generator without the aux flag: its result adds into main
    uint32_t scalar;         // a one-lane kernel: only lane 0 of its result counts
};

// A kernel returns its result; the dispatcher routes it (generators add into main or write aux,
// processors replace main or write aux), so no kernel repeats that logic. One-lane kernels
// return their value in lane 0.
typedef zv_v4 (*ZvKernelFn)(float* ctx, const ZvBus* bus, const ZvStageEnv* env);
#define ZVK_KERNEL(name)                                                                           \
    ZVK_EXPORT zv_v4 name([[maybe_unused]] float* ctx, [[maybe_unused]] const ZvBus* bus,          \
                          [[maybe_unused]] const ZvStageEnv* env)

namespace zvk {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kBusLimit = 4.0f;

inline uint32_t bitsOf(const float* p) { return *reinterpret_cast<const zvk_u32_alias*>(p); }
inline void setBits(float* p, uint32_t v) { *reinterpret_cast<zvk_u32_alias*>(p) = v; }

inline bool finite(float x) {
    union { float f; uint32_t u; } v{x};
    return (v.u & 0x7F800000u) != 0x7F800000u;
}
// NaN fails the comparison and gives lo.
inline float clamp(float x, float lo, float hi) {
#if defined(__SSE__)
    // maxss/minss are exactly these semantics, branch-free whatever the optimisation level
    asm("maxss %1, %0\n\tminss %2, %0" : "+x"(x) : "x"(lo), "x"(hi));
    return x;
#else
    x = x > lo ? x : lo;
    return x < hi ? x : hi;
#endif
}
// Clamped into [lo, hi]; NaN lands on lo, infinities on the bounds. Branch-free (max, min).
inline float sane(float x, float lo, float hi) { return clamp(x, lo, hi); }
inline float absf(float x) { return __builtin_fabsf(x); }
// A phase outside [0, 1) (or NaN) restarts at 0.
inline float phase01(float p) { return (p >= 0.0f && p < 1.0f) ? p : 0.0f; }

// sin(2*pi*t) for t in cycles, any finite t (shared, out of line to keep the blob small).
ZVK_EXPORT float zvk_sin_cycles(float t);
inline float sinCycles(float t) { return zvk_sin_cycles(t); }
inline float cosCycles(float t) { return zvk_sin_cycles(t + 0.25f); }

// Phase increment from a frequency and 1/sr, limited to [0, 0.49] cycles per sample.
inline float phaseIncrement(float freq, float invSr) {
    return sane(freq * invSr, 0.0f, 0.49f);
}

// A raw byte offset held in a context float names `bytes` bytes of the block: 4-aligned, inside
// the block, clear of the header and of the MIDI ring.
inline bool blockRangeAllowed(uint32_t offset, uint32_t bytes) {
    if (offset & 3u) return false;
    if (offset < ZV_HEADER_BYTES || offset > ZV_BLOCK_BYTES || bytes > ZV_BLOCK_BYTES - offset)
        return false;
    uint32_t end = offset + bytes;
    if (offset < ZV_MIDI_RING_END && end > ZV_MIDI_WRITE) return false;
    return true;
}

// Register state floats the four-lane oscillators keep between buffers: the phases of the first
// and second oscillator (a note's lane reset clears them), their edge corrections, the sync
// master's wrap export and the sync slave's edge corrections.
enum {
    ZV_REG_PHASE_A = 0,
    ZV_REG_PHASE_B = 4,
    ZV_REG_EDGE_A = 8,
    ZV_REG_EDGE_B = 20,
    ZV_REG_SYNC = 44,
    ZV_REG_EDGE_SYNC = 48,
};

// Four lanes at once.
inline zv_v4 splat(float x) { return zv_v4{x, x, x, x}; }
inline zv_v4 load4(const float* p) {
    zv_v4 v;
    __builtin_memcpy(&v, p, 16);
    return v;
}
inline void store4(float* p, zv_v4 v) { __builtin_memcpy(p, &v, 16); }
// Lane-wise clamp; NaN lands on lo.
inline zv_v4 max4(zv_v4 x, zv_v4 l) {
#ifdef __SSE__
    return __builtin_ia32_maxps(x, l); // x > l ? x : l, one instruction
#else
    return x > l ? x : l;
#endif
}
inline zv_v4 min4(zv_v4 x, zv_v4 h) {
#ifdef __SSE__
    return __builtin_ia32_minps(x, h); // x < h ? x : h
#else
    return x < h ? x : h;
#endif
}
inline zv_v4 sane4(zv_v4 x, float lo, float hi) { return min4(max4(x, splat(lo)), splat(hi)); }
inline zv_v4 abs4(zv_v4 x) { return (zv_v4)((zv_u4)x & 0x7FFFFFFFu); }
inline zv_v4 phase01x4(zv_v4 p) { return (p >= 0.0f) & (p < 1.0f) ? p : 0.0f; }
// floor for |x| < 2^23 (callers clamp first).
inline zv_v4 floor4(zv_v4 x) {
    zv_v4 t = __builtin_convertvector(__builtin_convertvector(x, zv_i4), zv_v4);
    return t > x ? t - 1.0f : t;
}

// Band-limited edges, one sample of latency (cubic B-spline step residual): c points at the three
// corrections owed to the output being produced and the next two; adds an edge of height `jump`
// that happened `f` samples (0 <= f < 1) before the current sample. A zero jump changes nothing.
ZVK_EXPORT void zvk_edge_add4(zv_v4* c, zv_v4 jump, zv_v4 f);

// ADSR step shared by the scalar and four-lane envelopes: stage 0 idle, 1 attack, 2 decay,
// 3 sustain, 4 release. Returns the new level.
ZVK_EXPORT float zvk_adsr(const float* rates, float sus, uint32_t gate, float level,
                          uint32_t* stage);

// e^x for any float (0 below -87, capped above 88); shared by the vocal kernels.
ZVK_EXPORT float zvk_exp(float x);

} // namespace zvk

// The kernels (P-number order).
ZVK_KERNEL(zvk_p01_arithmetic);
ZVK_KERNEL(zvk_p02_waveshaper);
ZVK_KERNEL(zvk_p03_biquad);
ZVK_KERNEL(zvk_p04_delay);
ZVK_KERNEL(zvk_p05_oscillator);
ZVK_KERNEL(zvk_p06_envelope);
ZVK_KERNEL(zvk_p07_gain);
ZVK_KERNEL(zvk_p08_signalMultiply);
ZVK_KERNEL(zvk_p09_modRouter);
ZVK_KERNEL(zvk_p10_squarePulse);
ZVK_KERNEL(zvk_p11_triangle);
ZVK_KERNEL(zvk_p12_wavetable);
ZVK_KERNEL(zvk_p13_sine);
ZVK_KERNEL(zvk_p14_noise);
ZVK_KERNEL(zvk_p15_slewLimiter);
ZVK_KERNEL(zvk_p16_recurrence);
ZVK_KERNEL(zvk_p17_additive);
ZVK_KERNEL(zvk_p18_samplePlayer);
ZVK_KERNEL(zvk_p19_oscNEON);
ZVK_KERNEL(zvk_p20_biquadNEON);
ZVK_KERNEL(zvk_p21_envNEON);
ZVK_KERNEL(zvk_p22_gainNEON);
ZVK_KERNEL(zvk_p23_sineNEON);
ZVK_KERNEL(zvk_p24_phaseAccum);
ZVK_KERNEL(zvk_p25_sawShape);
ZVK_KERNEL(zvk_p26_squareShape);
ZVK_KERNEL(zvk_p27_triangleShape);
ZVK_KERNEL(zvk_p28_subMixNEON);
ZVK_KERNEL(zvk_p29_oscBNEON);
ZVK_KERNEL(zvk_p30_vuzuVedaOscNEON);
ZVK_KERNEL(zvk_p31_syncMasterOscNEON);
ZVK_KERNEL(zvk_p32_syncSlaveOscNEON);
ZVK_KERNEL(zvk_p33_noiseNEON);
ZVK_KERNEL(zvk_p34_waveFoldNEON);
ZVK_KERNEL(zvk_p35_ringModNEON);
ZVK_KERNEL(zvk_p36_glottalSourceNEON);
ZVK_KERNEL(zvk_p37_formantBankNEON);
ZVK_KERNEL(zvk_p38_vocalMixerNEON);

// The code file's entry, at byte 0 of the blob.
ZVK_EXPORT void zvk_entry(const DspInvocation* inv);

#ifdef ZV_FACTORY_NATIVE
// Native build only: code offset per P-number (index 0..38) as the catalogue gives it, or
// 0xFFFFFFFF; the dispatcher maps stage words to kernels with it.
extern "C" uint32_t zvk_native_offsets[39];
#endif
