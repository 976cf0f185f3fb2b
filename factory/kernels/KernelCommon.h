#pragma once
// Shared by every factory kernel: the per-frame bus, the stage environment and a few freestanding
// math helpers. Everything here is inline: the kernels call nothing outside their own blob.
#include "FactoryABI.h"

#define ZVK_EXPORT extern "C" __attribute__((visibility("hidden")))

typedef uint32_t zvk_u32_alias __attribute__((may_alias));
typedef float zvk_f32_alias __attribute__((may_alias));

typedef float zv_v4 __attribute__((vector_size(16)));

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
    uint32_t aux;            // the stage writes its result to aux
    uint32_t stage;          // stage index
};

typedef void (*ZvKernelFn)(float* ctx, ZvBus* bus, const ZvStageEnv* env);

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
    x = x > lo ? x : lo;
    return x < hi ? x : hi;
}
// Clamped into [lo, hi]; NaN lands on lo, infinities on the bounds. Branch-free (max, min).
inline float sane(float x, float lo, float hi) { return clamp(x, lo, hi); }
inline float absf(float x) { return x < 0.0f ? -x : x; }
// A phase outside [0, 1) (or NaN) restarts at 0.
inline float phase01(float p) { return (p >= 0.0f && p < 1.0f) ? p : 0.0f; }

// sin(2*pi*t) for t in cycles, any finite t (shared, out of line to keep the blob small).
ZVK_EXPORT float zvk_sin_cycles(float t);
inline float sinCycles(float t) { return zvk_sin_cycles(t); }
inline float cosCycles(float t) { return zvk_sin_cycles(t + 0.25f); }

// Band-limited edges with one sample of latency (cubic B-spline step residual). Edge state, three
// floats: the previous naive sample and the corrections owed to the next two outputs.
// c[0] is the correction of the output being produced, c[1], c[2] the next two.
inline void edgeBegin(float* c, const float* st) {
    c[0] = st[1];
    c[1] = st[2];
    c[2] = 0.0f;
}
// An edge of height `jump` that happened `f` samples (0 <= f < 1) before the current sample.
ZVK_EXPORT void zvk_edge_add(float* c, float jump, float f);
// Returns the delayed, corrected sample and stores the state back.
inline float edgeEnd(float naive, const float* c, float* st) {
    float out = st[0] + c[0];
    st[0] = naive;
    st[1] = c[1];
    st[2] = c[2];
    return out;
}
// Keeps the three edge state floats finite and bounded.
inline void edgeSanitize(float* st) {
    for (int i = 0; i < 3; ++i) st[i] = sane(st[i], -kBusLimit, kBusLimit);
}

// Phase increment from a frequency and 1/sr, limited to [0, 0.49] cycles per sample.
inline float phaseIncrement(float freq, float invSr) {
    return sane(freq * invSr, 0.0f, 0.49f);
}

// Generator output: adds into main, or writes aux with the aux flag.
inline void emitGenerator(ZvBus* bus, const ZvStageEnv* env, float v) {
    if (env->aux) bus->aux[0] = v;
    else bus->main[0] += v;
}
// Processor output: replaces main, or writes aux with the aux flag and leaves main.
inline void emitProcessor(ZvBus* bus, const ZvStageEnv* env, float v) {
    if (env->aux) bus->aux[0] = v;
    else bus->main[0] = v;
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

} // namespace zvk

// The kernels (P-number order).
ZVK_EXPORT void zvk_p01_arithmetic(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p02_waveshaper(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p03_biquad(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p04_delay(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p05_oscillator(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p06_envelope(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p07_gain(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p08_signalMultiply(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p09_modRouter(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p10_squarePulse(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p11_triangle(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p12_wavetable(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p13_sine(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p14_noise(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p15_slewLimiter(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p16_recurrence(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p17_additive(float* ctx, ZvBus* bus, const ZvStageEnv* env);
ZVK_EXPORT void zvk_p18_samplePlayer(float* ctx, ZvBus* bus, const ZvStageEnv* env);

// The code file's entry, at byte 0 of the blob.
ZVK_EXPORT void zvk_entry(const DspInvocation* inv);

#ifdef ZV_FACTORY_NATIVE
// Native build only: code offset per P-number (index 0..38) as the catalogue gives it, or
// 0xFFFFFFFF; the dispatcher maps stage words to kernels with it.
extern "C" uint32_t zvk_native_offsets[39];
#endif
