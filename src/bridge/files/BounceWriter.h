#pragma once
// Writes audio to a WAV file: format 0 is 16-bit PCM, 1 is 24-bit PCM, any other index 32-bit
// float; canonical 44-byte header. The file appears complete or not at all (temporary file, then
// rename). `Stream` takes the frames block by block, as an offline render makes them;
// bounceToFile writes a frame range of a buffer held in memory.
#include "bridge/files/LoadedAudio.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {

class AtomicFile;

struct BounceWriter {
    class Stream {
    public:
        // A file of exactly `frames` frames of `channels` channels; error() says why it cannot be.
        Stream(const std::string& path, uint64_t frames, uint32_t channels, uint32_t sampleRate, uint32_t format);
        ~Stream(); // without commit() nothing is left behind
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        bool ok() const { return error_.empty(); }
        const std::string& error() const { return error_; }
        // Interleaved frames, in order; false once anything failed.
        bool write(const float* samples, uint64_t frames);
        // True when every frame promised was written and the file is in place.
        bool commit();

    private:
        std::unique_ptr<AtomicFile> file_;
        std::vector<unsigned char> bytes_;
        std::string error_;
        uint64_t left_ = 0; // samples still to come
        uint32_t channels_ = 0;
        uint16_t bits_ = 32;
    };

    // True when the file was written. progress (may be null) goes from 0 to 1.
    static bool bounceToFile(const LoadedAudioSnapshot& audio, const std::string& path, uint64_t startSample,
                             uint64_t endSample, uint32_t format, std::atomic<float>* progress);
};

} // namespace zv
