#pragma once
// The render callback the audio host library calls once per output buffer, on its render thread.
#include <cstdint>

extern "C" {
// input: the audio input at 48 kHz, interleaved stereo floats (2 x frames), or null when there is
// none; output: interleaved stereo floats (2 x frames); reserved: ignored.
void hostAudioCallback(const float* input, float* output, uint32_t frames, uintptr_t reserved);
}

namespace zv {

class AudioCallbackState;

// What hostAudioCallback does with the published state, for a given state.
void renderCallbackState(AudioCallbackState& s, const float* input, float* output, uint32_t frames);
// Renders `frames` without audio input, as the render thread would: for work that renders
// faster than real time while the state is withdrawn from the device (bounce, stems).
void renderOffline(AudioCallbackState& s, float* output, uint32_t frames);

// Largest block rendered in one pass; longer host buffers are rendered in blocks of this size.
inline constexpr uint32_t kMaxRenderFrames = 1024;

uint64_t getHostAudioCallbackPtr();

// Where NaN reports go (standard error by default); tests capture them. Never allocates.
using NanReportSink = void (*)(const char* line);
void setNanReportSink(NanReportSink sink);

} // namespace zv
