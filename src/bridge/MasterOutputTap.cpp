#include "bridge/MasterOutputTap.h"

#include <algorithm>
#include <cstring>

namespace zv {

MasterOutputTap::MasterOutputTap() : samples_(new float[2 * size_t(kCapacityFrames)]()) {}

void MasterOutputTap::write(const float* interleaved, uint32_t frames) noexcept
{
    const uint64_t w = written_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);
    const uint32_t room = kCapacityFrames - uint32_t(w - r);
    const uint32_t n = std::min(frames, room);
    const uint32_t start = uint32_t(w % kCapacityFrames);
    const uint32_t first = std::min(n, kCapacityFrames - start);
    std::memcpy(samples_.get() + 2 * size_t(start), interleaved, 2 * size_t(first) * sizeof(float));
    std::memcpy(samples_.get(), interleaved + 2 * size_t(first), 2 * size_t(n - first) * sizeof(float));
    written_.store(w + n, std::memory_order_release);
    if (n < frames) dropped_.fetch_add(frames - n, std::memory_order_relaxed);
}

uint32_t MasterOutputTap::read(float* out, uint32_t maxFrames) noexcept
{
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    const uint32_t n = std::min<uint32_t>(uint32_t(w - r), maxFrames);
    const uint32_t start = uint32_t(r % kCapacityFrames);
    const uint32_t first = std::min(n, kCapacityFrames - start);
    std::memcpy(out, samples_.get() + 2 * size_t(start), 2 * size_t(first) * sizeof(float));
    std::memcpy(out + 2 * size_t(first), samples_.get(), 2 * size_t(n - first) * sizeof(float));
    read_.store(r + n, std::memory_order_release);
    return n;
}

void MasterOutputTap::discard() noexcept
{
    read_.store(written_.load(std::memory_order_acquire), std::memory_order_release);
}

uint32_t MasterOutputTap::available() const noexcept
{
    return uint32_t(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

} // namespace zv
