#pragma once
// The one way into loaded DSP code. Keeps every callee-saved register and the floating-point
// control state of its caller, builds a DspInvocation on its own aligned stack (context words
// copied by value) and calls code(&invocation). The code reads and writes the 256-byte state in
// place. `context` points at ZV_CONTEXT_BLOCK_WORDS words: the nine context words, then the stage
// delay arena (0 for the choir).
#include <cstdint>

extern "C" void dsp_trampoline(const void* code, const void* params, void* state, float* output,
                               uint64_t frames, float* aux, uint8_t* block,
                               const uint64_t* context);
