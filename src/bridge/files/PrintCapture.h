#pragma once
// Print-to-track capture: 60 s of interleaved stereo at 48 kHz, filled by the render callback
// after the instrument paths and before the graph. Allocated once with its callback state; the
// audio thread only copies and advances a counter, and disarms the capture itself when full.
#include <atomic>
#include <cstdint>
#include <memory>

namespace zv {

class PrintCapture {
public:
    static constexpr int64_t kCapacityFloats = 5'760'000;

    PrintCapture();
    PrintCapture(const PrintCapture&) = delete;
    PrintCapture& operator=(const PrintCapture&) = delete;

    // Main thread.
    void arm();
    int64_t disarm();  // returns the floats captured
    int64_t writePosition() const { return writePos_.load(std::memory_order_acquire); }
    bool isActive() const { return active_.load(std::memory_order_acquire); }
    const float* data() const { return buffer_.get(); }

    // Audio thread: appends frames × 2 floats while armed. No allocation, no lock.
    void capture(const float* stereo, uint32_t frames) noexcept;

private:
    std::unique_ptr<float[]> buffer_;
    std::atomic<int64_t> writePos_{0};
    std::atomic<bool> active_{false};
};

} // namespace zv
