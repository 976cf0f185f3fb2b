#pragma once
// Writes a frame range of the loaded audio to a WAV file exactly as it sits in the buffer: format
// 0 is 16-bit PCM, 1 is 24-bit PCM, any other index 32-bit float; canonical 44-byte header. The
// file appears complete or not at all (temporary file, then rename).
#include "bridge/files/LoadedAudio.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace zv {

struct BounceWriter {
    // True when the file was written. progress (may be null) goes from 0 to 1.
    static bool bounceToFile(const LoadedAudioSnapshot& audio, const std::string& path, uint64_t startSample,
                             uint64_t endSample, uint32_t format, std::atomic<float>* progress);
};

} // namespace zv
