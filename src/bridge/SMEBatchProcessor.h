#pragma once
// The 8-band master equaliser: a bank of up to 16 band-pass biquads run side by side, one filter
// per vector lane, every lane fed the same input sample. The output is the dry signal plus each
// band's output scaled by (gain - 1), so the bank is transparent with every band at 0 dB.
// The name is the original matrix-extension processor's; here it is a portable kernel of plain
// loops that the compiler vectorises (SSE/AVX on x86_64, NEON on Arm).
#include <atomic>
#include <cstdint>

namespace zv {

class SMEBatchProcessor {
public:
    static constexpr int kLanes = 16;

    SMEBatchProcessor(int64_t filterCount, int64_t maxFrames);
    ~SMEBatchProcessor();
    SMEBatchProcessor(const SMEBatchProcessor&) = delete;
    SMEBatchProcessor& operator=(const SMEBatchProcessor&) = delete;

    // The portable kernel runs on every processor.
    static bool smeAvailable() { return true; }

    void setFilterCount(int64_t count);
    void configureGraphicEQ(float sampleRate);
    struct Biquad {
        float b0, b1, b2, a1, a2;
    };
    static Biquad bandpass(float freq, float q, float sr);
    void setCoefficients(int64_t filter, const Biquad& c);
    void resetState();

    // Main thread. Bands outside 0..15 and non-finite values are refused (false). Every change
    // made between two buffers reaches the next buffer.
    bool setBandGain(int64_t band, float dB);

    // Audio thread: filters an interleaved stereo block in place; frames beyond maxFrames are
    // left as they are.
    void processStereoEQ(float* output, int64_t frames);
    // One mono block through the bank into outputBuffer (filterCount floats per frame).
    void process(const float* input, int64_t frames, float* state);

    int64_t filterCount = 0;
    float* coeffs = nullptr;     // 5 rows x 16: b0, b1, b2, a1, a2
    float* stateL = nullptr;     // 4 rows x 16: x1, x2, y1, y2
    float* stateR = nullptr;
    float* outputBuffer = nullptr;
    int64_t outputCapacity = 0;
    float* bandGains = nullptr;  // applied (audio thread)
    std::atomic<float>* pendingBandGains = nullptr; // staged (main thread)
    std::atomic<int32_t> bandGainsGeneration{0};
    int32_t appliedBandGainsGeneration = 0;
    float* monoScratch = nullptr;
    int64_t maxFrames = 0;
};

} // namespace zv

extern "C" {
// The bank kernel: `frames` input floats through `filterCount` biquads (direct form I),
// `filterCount` outputs per frame. Coefficient and state rows are 16 floats apart.
void sme_batch_biquad(const float* input, float* output, uint32_t filterCount, uint32_t frames,
                      const float* coeffs, float* state);
float* sme_batch_state_clear(float* state);
}
