#pragma once
// What the factory and choir code files share with the host: the invocation record the
// trampoline builds, and the layout of the factory parameter block. Freestanding (no libc).
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Built 16-byte aligned on the trampoline's own stack; each code file's entry gets its address.
typedef struct DspInvocation {
    const void* params;          //   0  first 160 bytes of block (register parameters)
    float* state;                //   8  register state, 64 floats, read and written in place
    float* output;               //  16  factory: 2*frames interleaved stereo; choir: frames mono
    uint64_t frames;             //  24  0..1024
    float* delay;                //  32  delay buffer (48,003 floats + wave table area)
    uint8_t* block;              //  40  factory block (16,384 B) or extended buffer (4,096 B)
    uint64_t context[9];         //  48  send A, send B, visualisation, MIDI scratch, voices 0..4
    float* stageDelayArena;      // 120  15 x 48,000 floats; null for the choir
} DspInvocation;

#ifdef __cplusplus
static_assert(sizeof(DspInvocation) == 128, "DspInvocation is 128 bytes");
#else
_Static_assert(sizeof(DspInvocation) == 128, "DspInvocation is 128 bytes");
#endif

// The host passes a context block of ten words: the nine the code receives by value, then the
// stage delay arena (zero for the choir). The trampoline keeps its 8-argument signature.
enum {
    ZV_CONTEXT_WORDS = 9,
    ZV_CONTEXT_BLOCK_WORDS = 10,
};

// Factory parameter block layout (bytes).
enum {
    ZV_BLOCK_BYTES = 16384,
    ZV_EXT_BLOCK_BYTES = 4096,
    ZV_MAX_STAGES = 15,
    ZV_HEADER_BYTES = 64,
    ZV_STAGE_CONTEXT_BASE = 64,
    ZV_STAGE_CONTEXT_BYTES = 64,
    ZV_STAGE_CONTEXT_FLOATS = 16,
    ZV_MIDI_WRITE = 3072,
    ZV_MIDI_READ = 3076,
    ZV_MIDI_OSC_LOCATION = 3080,
    ZV_MIDI_ENV_LOCATION = 3084,
    ZV_MIDI_EVENTS = 3088,
    ZV_MIDI_EVENT_BYTES = 16,
    ZV_MIDI_RING_SLOTS = 16,
    ZV_MIDI_RING_END = 3344,
    ZV_SEND_FLOATS = 1024,
    ZV_VIZ_FLOATS = 64,
    ZV_DELAY_FLOATS = 48003,
    ZV_STAGE_ARENA_FLOATS = 48000,
    ZV_MAX_FRAMES = 1024,
};

#define ZV_AUX_BIT 0x80000000u
#define ZV_OFFSET_MASK 0x7FFFFFFFu

#ifdef __cplusplus
}
#endif
