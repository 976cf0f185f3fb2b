#pragma once
// The render callback the audio host library calls once per output buffer, on its render thread.
#include <cstdint>

extern "C" {
// input: the audio input at 48 kHz, interleaved stereo floats (2 x frames), or null when there is
// none; output: interleaved stereo floats (2 x frames); reserved: ignored.
void hostAudioCallback(const float* input, float* output, uint32_t frames, uintptr_t reserved);
}

namespace zv {

// Largest block rendered in one pass; longer host buffers are rendered in blocks of this size.
inline constexpr uint32_t kMaxRenderFrames = 1024;

uint64_t getHostAudioCallbackPtr();

// Where NaN reports go (standard error by default); tests capture them. Never allocates.
using NanReportSink = void (*)(const char* line);
void setNanReportSink(NanReportSink sink);

} // namespace zv
