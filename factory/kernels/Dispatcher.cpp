// The factory code's entry: runs the program held in the factory parameter block over one buffer.
// Per frame: consume pending MIDI events (at most 16), clear the bus, run every stage, add main
// lane 0 to both output channels (four-lane programs sum their lanes first, in P22 or P38).
// Stage words name kernels by code offset; a word that matches no kernel leaves its stage silent.
#include "KernelCommon.h"
using namespace zvk;

#ifdef ZV_FACTORY_NATIVE
extern "C" {
uint32_t zvk_native_offsets[39] = {
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
    0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
}
#endif

namespace {


struct Resolved {
    ZvKernelFn fn;
    uint32_t pnum;
};

inline uint32_t kernelOffset(ZvKernelFn fn, uint32_t pnum) {
#ifdef ZV_FACTORY_NATIVE
    (void)fn;
    return zvk_native_offsets[pnum];
#else
    (void)pnum;
    // pc-relative addresses: the difference is the kernel's offset in the code section
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(fn) -
                                 reinterpret_cast<uintptr_t>(&zvk_entry));
#endif
}

// Kernel addresses as distances from their own table slot: resolved by the linker, the same at
// any load address, four bytes a kernel. Index = P-number - 1.
asm(R"(
    .pushsection .rodata.zvk_kernels,"a"
    .p2align 2
    .globl zvk_kernel_table
    .hidden zvk_kernel_table
zvk_kernel_table:
    .long zvk_p01_arithmetic - .
    .long zvk_p02_waveshaper - .
    .long zvk_p03_biquad - .
    .long zvk_p04_delay - .
    .long zvk_p05_oscillator - .
    .long zvk_p06_envelope - .
    .long zvk_p07_gain - .
    .long zvk_p08_signalMultiply - .
    .long zvk_p09_modRouter - .
    .long zvk_p10_squarePulse - .
    .long zvk_p11_triangle - .
    .long zvk_p12_wavetable - .
    .long zvk_p13_sine - .
    .long zvk_p14_noise - .
    .long zvk_p15_slewLimiter - .
    .long zvk_p16_recurrence - .
    .long zvk_p17_additive - .
    .long zvk_p18_samplePlayer - .
    .long zvk_p19_oscNEON - .
    .long zvk_p20_biquadNEON - .
    .long zvk_p21_envNEON - .
    .long zvk_p22_gainNEON - .
    .long zvk_p23_sineNEON - .
    .long zvk_p24_phaseAccum - .
    .long zvk_p25_sawShape - .
    .long zvk_p26_squareShape - .
    .long zvk_p27_triangleShape - .
    .long zvk_p28_subMixNEON - .
    .long zvk_p29_oscBNEON - .
    .long zvk_p30_vuzuVedaOscNEON - .
    .long zvk_p31_syncMasterOscNEON - .
    .long zvk_p32_syncSlaveOscNEON - .
    .long zvk_p33_noiseNEON - .
    .long zvk_p34_waveFoldNEON - .
    .long zvk_p35_ringModNEON - .
    .long zvk_p36_glottalSourceNEON - .
    .long zvk_p37_formantBankNEON - .
    .long zvk_p38_vocalMixerNEON - .
    .popsection
)");
constexpr uint32_t kKernelCount = 38;
// Bit p set: P-function p is a generator.
constexpr uint64_t kGenerators = (1ull << 5) | (1ull << 10) | (1ull << 11) | (1ull << 12) |
                                 (1ull << 14) | (1ull << 16) | (1ull << 17) | (1ull << 18) |
                                 (1ull << 19) | (1ull << 23) | (1ull << 24) | (1ull << 29) |
                                 (1ull << 30) | (1ull << 31) | (1ull << 32) | (1ull << 33) |
                                 (1ull << 36);
extern "C" __attribute__((visibility("hidden"))) const int32_t zvk_kernel_table[kKernelCount];

// Kernel and P-number for a stage word's offset; null when no kernel lives there.
Resolved resolve(uint32_t offset) {
    for (uint32_t p = 1; p <= kKernelCount; ++p) {
        const int32_t* slot = &zvk_kernel_table[p - 1];
        ZvKernelFn fn = reinterpret_cast<ZvKernelFn>(reinterpret_cast<uintptr_t>(slot) +
                                                     static_cast<intptr_t>(*slot));
        if (kernelOffset(fn, p) == offset) return Resolved{fn, p};
    }
    return Resolved{nullptr, 0};
}

inline uint32_t loadU32(const uint8_t* p) { return *reinterpret_cast<const zvk_u32_alias*>(p); }

// A note location names stage k when it is a multiple of 64 and k < n.
inline int32_t locationStage(uint32_t loc, uint32_t n) {
    if (loc & 63u) return -1;
    uint32_t k = loc >> 6;
    return k < n ? static_cast<int32_t>(k) : -1;
}

__attribute__((noinline)) void applyEvent(uint8_t* block, const Resolved* stages, uint32_t n, const uint8_t* ev) {
    uint32_t type = loadU32(ev);
    float velocity = *reinterpret_cast<const zvk_f32_alias*>(ev + 8);
    float freq = *reinterpret_cast<const zvk_f32_alias*>(ev + 12);
    int32_t osc = locationStage(loadU32(block + ZV_MIDI_OSC_LOCATION), n);
    int32_t envk = locationStage(loadU32(block + ZV_MIDI_ENV_LOCATION), n);
    if (type == 1u) {
        if (osc >= 0) {
            float* c = reinterpret_cast<zvk_f32_alias*>(block + ZV_STAGE_CONTEXT_BASE + 64 * osc);
            uint32_t p = stages[osc].pnum;
            if (p == 5u || p == 10u || p == 11u || p == 12u || p == 24u) {
                c[0] = freq;
            } else if (p == 16u) {
                float t = freq * (1.0f / 48000.0f);
                c[0] = 2.0f * cosCycles(t);
                c[2] = 0.0f;
                c[3] = -sinCycles(t);
            }
        }
        if (envk >= 0) {
            float* c = reinterpret_cast<zvk_f32_alias*>(block + ZV_STAGE_CONTEXT_BASE + 64 * envk);
            uint32_t p = stages[envk].pnum;
            if (p == 6u) {
                c[4] = 1.0f;
                setBits(c + 6, 1u);
            } else if (p == 21u) {
                c[4] = 1.0f;
                c[8] = velocity;
            }
        }
    } else if (type == 2u) {
        if (envk >= 0) {
            float* c = reinterpret_cast<zvk_f32_alias*>(block + ZV_STAGE_CONTEXT_BASE + 64 * envk);
            uint32_t p = stages[envk].pnum;
            if (p == 6u || p == 21u) c[4] = 0.0f;
        }
    }
}

// NaN to 0, everything else clamped to the bus limit; four lanes at once.
inline zv_v4 busSane(zv_v4 x) {
    x = x == x ? x : 0.0f;
    return sane4(x, -kBusLimit, kBusLimit);
}

} // namespace

ZVK_EXPORT __attribute__((section(".text.entry"))) void zvk_entry(const DspInvocation* inv) {
    uint8_t* block = inv->block;
    float* out = inv->output;
    uint64_t frames = inv->frames > uint64_t(ZV_MAX_FRAMES) ? uint64_t(ZV_MAX_FRAMES) : inv->frames;
    if (!block || !out || frames == 0) return;

    uint32_t count = loadU32(block);
    uint32_t n = count < uint32_t(ZV_MAX_STAGES) ? count : uint32_t(ZV_MAX_STAGES);

    Resolved stages[ZV_MAX_STAGES];
    ZvStageEnv envs[ZV_MAX_STAGES];
    for (uint32_t k = 0; k < n; ++k) {
        uint32_t word = loadU32(block + 4 + 4 * k);
        stages[k] = resolve(word & ZV_OFFSET_MASK);
        envs[k].block = block;
        envs[k].delay = inv->delay;
        envs[k].regs = inv->state;
        envs[k].arena = inv->stageDelayArena ? inv->stageDelayArena + ZV_STAGE_ARENA_FLOATS * k
                                             : nullptr;
        envs[k].aux = (word & ZV_AUX_BIT) ? 1u : 0u;
        uint32_t p = stages[k].pnum;
        envs[k].add = !envs[k].aux && ((kGenerators >> p) & 1u);
        envs[k].scalar = p <= 18u || (p >= 24u && p <= 27u);
    }

    uint32_t* writeCount = reinterpret_cast<uint32_t*>(block + ZV_MIDI_WRITE);
    uint32_t* readCount = reinterpret_cast<uint32_t*>(block + ZV_MIDI_READ);

    for (uint64_t i = 0; i < frames; ++i) {
        uint32_t w = __atomic_load_n(writeCount, __ATOMIC_ACQUIRE);
        uint32_t r = __atomic_load_n(readCount, __ATOMIC_RELAXED);
        uint32_t pending = w - r;
        if (pending > ZV_MIDI_RING_SLOTS) pending = ZV_MIDI_RING_SLOTS;
        for (uint32_t e = 0; e < pending; ++e) {
            const uint8_t* ev = block + ZV_MIDI_EVENTS + ZV_MIDI_EVENT_BYTES * (r % ZV_MIDI_RING_SLOTS);
            applyEvent(block, stages, n, ev);
            r += 1;
            __atomic_store_n(readCount, r, __ATOMIC_RELEASE);
        }

        ZvBus bus;
        bus.main = zv_v4{0.0f, 0.0f, 0.0f, 0.0f};
        bus.aux = bus.main;
        for (uint32_t k = 0; k < n; ++k) {
            if (!stages[k].fn) continue;
            float* ctx = reinterpret_cast<zvk_f32_alias*>(block + ZV_STAGE_CONTEXT_BASE + 64 * k);
            const ZvStageEnv& e = envs[k];
            zv_v4 v = stages[k].fn(ctx, &bus, &e);
            zv_v4* t = e.aux ? &bus.aux : &bus.main;
            zv_v4 r = e.add ? *t + v : v;
            if (e.scalar) {
                zv_v4 m = *t;
                m[0] = r[0];
                r = m;
            }
            // every stage hands on finite, bounded values, whatever its context held
            *t = busSane(r);
        }
        out[2 * i] += bus.main[0];
        out[2 * i + 1] += bus.main[0];
    }
}
