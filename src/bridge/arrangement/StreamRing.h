#pragma once
// The read-ahead of one clip stream: 48 kHz stereo frames and the runs (chunks) that say where on
// the playhead path each run belongs. One producer (the stream reader thread) and one consumer
// (the render callback); neither waits for the other.
//
// The producer writes a run's frames, then publishes its chunk (release); the consumer sees a
// chunk only after its frames. The consumer frees frames and chunks by advancing its read
// counters (release); the producer reuses space only below them. Counters only grow; a slot is the
// counter modulo the capacity.
//
// A silent chunk holds no frames: the stretch of the clip past the file's end, or a file that
// cannot play, which the consumer plays as silence without calling it an underrun.
//
// Whoever drains the ring holds its claim: the consumer while it reads, the producer while it
// empties a ring the consumer is not draining (the transport stands). Neither waits for it: the
// consumer that finds the claim taken plays silence for that buffer.
//
// Rings are large (1 MiB of frames), so they come from a pool: taken when a clip comes near the
// playhead and given back when it has passed. A ring given back is reused only once no render can
// still be reading it (see RingPool).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace zv {

struct StreamChunk {
    uint64_t frameStart = 0; // producer frame counter of its first frame
    uint64_t path = 0;       // playhead path frame of its first frame
    uint64_t timeline = 0;   // timeline frame of its first frame
    uint32_t count = 0;
    uint32_t silent = 0;
};

class StreamRing {
public:
    static constexpr uint64_t kFrames = uint64_t(1) << 17; // 2.73 s at 48 kHz
    static constexpr uint64_t kChunks = 512;

    StreamRing();
    ~StreamRing();
    StreamRing(const StreamRing&) = delete;
    StreamRing& operator=(const StreamRing&) = delete;

    // Producer. Empties the ring for a new owner (only while no consumer can reach it).
    void reset();
    uint64_t freeFrames() const { return kFrames - (frameWrite_ - frameRead.load(std::memory_order_acquire)); }
    uint64_t freeChunks() const { return kChunks - (chunkWrite.load(std::memory_order_relaxed) - chunkRead.load(std::memory_order_acquire)); }
    // Where the next frames go: up to two spans (the second after the wrap).
    float* writeSpan(uint64_t offset) { return frames_ + 2 * ((frameWrite_ + offset) & (kFrames - 1)); }
    uint64_t contiguousWrite(uint64_t offset) const { return kFrames - ((frameWrite_ + offset) & (kFrames - 1)); }
    // Publishes `count` frames already written (or none, for a silent chunk) as one chunk.
    void publish(uint64_t path, uint64_t timeline, uint32_t count, bool silent);
    uint64_t producedFrames() const { return frameWrite_; }
    // Drops everything written; only under the claim.
    void flush()
    {
        frameRead.store(frameWrite_, std::memory_order_release);
        chunkRead.store(chunkWrite.load(std::memory_order_relaxed), std::memory_order_release);
    }

    bool claim() { return !claimed_.exchange(true, std::memory_order_acquire); }
    void release() { claimed_.store(false, std::memory_order_release); }

    // Consumer.
    const float* frameAt(uint64_t counter) const { return frames_ + 2 * (counter & (kFrames - 1)); }
    const StreamChunk& chunkAt(uint64_t counter) const { return chunks_[counter & (kChunks - 1)]; }

    std::atomic<uint64_t> chunkWrite{0};
    std::atomic<uint64_t> chunkRead{0};
    std::atomic<uint64_t> frameRead{0};
    // The path frame up to which the consumer has played this stream (with or without frames).
    std::atomic<uint64_t> playedTo{0};

private:
    float* frames_ = nullptr;
    StreamChunk* chunks_ = nullptr;
    uint64_t frameWrite_ = 0;
    std::atomic<bool> claimed_{false};
};

// The render callback keeps a counter that is odd while a render runs. Something it may have been
// reading when the counter read `stamp` can go once no render begun before is left: none was
// running then, or the counter has moved on since.
inline bool rendersPassed(uint64_t stamp, uint64_t now) { return (stamp & 1) == 0 || now != stamp; }

// Rings taken and given back by the reader's threads. A given-back ring waits until the render
// callback has left every render that began before it was given back (the quiescence counter
// below), then it is reused; memory stays with the pool.
class RingPool {
public:
    // The render callback's counter: odd while a render that can read rings runs.
    using RenderCounter = const std::atomic<uint64_t>*;
    explicit RingPool(RenderCounter renders) : renders_(renders) {}

    StreamRing* take();
    void giveBack(StreamRing* ring);
    // Rings allocated so far (tests and diagnostics).
    std::size_t allocated() const
    {
        std::lock_guard lock(mutex_);
        return owned_.size();
    }

private:
    struct Cooling {
        StreamRing* ring;
        uint64_t counter;
    };
    bool passed(uint64_t counter) const;

    RenderCounter renders_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<StreamRing>> owned_;
    std::vector<StreamRing*> free_;
    std::vector<Cooling> cooling_;
};

} // namespace zv
