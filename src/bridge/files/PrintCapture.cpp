#include "bridge/files/PrintCapture.h"

#include <algorithm>
#include <cstring>

namespace zv {

PrintCapture::PrintCapture() : buffer_(new float[kCapacityFloats]()) {}

void PrintCapture::arm() {
    writePos_.store(0, std::memory_order_seq_cst);
    active_.store(true, std::memory_order_seq_cst);
}

int64_t PrintCapture::disarm() {
    active_.store(false, std::memory_order_seq_cst);
    return writePos_.load(std::memory_order_seq_cst);
}

void PrintCapture::capture(const float* stereo, uint32_t frames) noexcept {
    if (!active_.load(std::memory_order_acquire)) return;
    const int64_t pos = writePos_.load(std::memory_order_relaxed);
    const int64_t n = std::min<int64_t>(kCapacityFloats - pos, int64_t(frames) * 2);
    if (n > 0) std::memcpy(buffer_.get() + pos, stereo, size_t(n) * sizeof(float));
    writePos_.store(pos + std::max<int64_t>(n, 0), std::memory_order_release);
    if (pos + n >= kCapacityFloats) active_.store(false, std::memory_order_release);
}

} // namespace zv
