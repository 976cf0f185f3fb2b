#include "bridge/arrangement/StreamRing.h"

#include <cstdlib>
#include <cstring>

namespace zv {

StreamRing::StreamRing()
{
    // Untouched pages cost nothing until the reader writes them.
    frames_ = static_cast<float*>(std::calloc(2 * kFrames, sizeof(float)));
    chunks_ = static_cast<StreamChunk*>(std::calloc(kChunks, sizeof(StreamChunk)));
    if (frames_ == nullptr || chunks_ == nullptr) std::abort();
}

StreamRing::~StreamRing()
{
    std::free(frames_);
    std::free(chunks_);
}

void StreamRing::reset()
{
    frameWrite_ = 0;
    chunkWrite.store(0, std::memory_order_relaxed);
    chunkRead.store(0, std::memory_order_relaxed);
    frameRead.store(0, std::memory_order_relaxed);
    playedTo.store(0, std::memory_order_relaxed);
    claimed_.store(false, std::memory_order_relaxed);
}

void StreamRing::publish(uint64_t path, uint64_t timeline, uint32_t count, bool silent)
{
    const uint64_t c = chunkWrite.load(std::memory_order_relaxed);
    StreamChunk& chunk = chunks_[c & (kChunks - 1)];
    chunk.frameStart = frameWrite_;
    chunk.path = path;
    chunk.timeline = timeline;
    chunk.count = count;
    chunk.silent = silent ? 1 : 0;
    if (!silent) frameWrite_ += count;
    chunkWrite.store(c + 1, std::memory_order_release);
}

bool RingPool::passed(uint64_t counter) const
{
    if (renders_ == nullptr) return true;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return rendersPassed(counter, renders_->load(std::memory_order_acquire));
}

StreamRing* RingPool::take()
{
    std::lock_guard lock(mutex_);
    std::erase_if(cooling_, [this](const Cooling& c) {
        if (!passed(c.counter)) return false;
        free_.push_back(c.ring);
        return true;
    });
    StreamRing* ring = nullptr;
    if (!free_.empty()) {
        ring = free_.back();
        free_.pop_back();
    } else {
        owned_.push_back(std::make_unique<StreamRing>());
        ring = owned_.back().get();
    }
    ring->reset();
    return ring;
}

void RingPool::giveBack(StreamRing* ring)
{
    if (ring == nullptr) return;
    std::lock_guard lock(mutex_);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    cooling_.push_back({ring, renders_ ? renders_->load(std::memory_order_acquire) : 0});
}

} // namespace zv
