#pragma once
// A lock-free copy of the master output: the render callback appends every frame it played,
// one reader on the main thread takes them in order. Single producer, single consumer; the
// storage is made once, so neither side allocates, locks or waits. Frames that do not fit
// (a reader that stopped draining) are dropped and counted, never overwritten under the reader.
#include <atomic>
#include <cstdint>
#include <memory>

namespace zv {

class MasterOutputTap {
public:
    // About 1.4 s of stereo at 48 kHz: many display frames of slack for a busy main thread.
    static constexpr uint32_t kCapacityFrames = 1u << 16;

    MasterOutputTap();
    MasterOutputTap(const MasterOutputTap&) = delete;
    MasterOutputTap& operator=(const MasterOutputTap&) = delete;

    // Audio thread: appends `frames` interleaved stereo frames.
    void write(const float* interleaved, uint32_t frames) noexcept;

    // Reader: moves up to `maxFrames` of the oldest frames into `out` (interleaved stereo) and
    // returns how many.
    uint32_t read(float* out, uint32_t maxFrames) noexcept;
    // Reader: forgets everything written so far.
    void discard() noexcept;

    uint32_t available() const noexcept;
    uint64_t droppedFrames() const noexcept { return dropped_.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<float[]> samples_;
    std::atomic<uint64_t> written_{0}; // frames, written by the producer
    std::atomic<uint64_t> read_{0};    // frames, written by the consumer
    std::atomic<uint64_t> dropped_{0};
};

} // namespace zv
