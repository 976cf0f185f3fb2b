#pragma once
// Loudness of a stereo signal after ITU-R BS.1770 / EBU R 128, measured with libebur128:
// K-weighting, the 400 ms momentary and 3 s short-term windows, gated integrated loudness,
// loudness range and the 4× oversampled true peak. Fixed memory however long it runs.
// One thread at a time (the engine state's main thread).
#include <cstddef>
#include <cstdint>
#include <limits>

namespace zv {

class LoudnessMeasurement {
public:
    struct Reading {
        // LUFS; minus infinity until there is something to measure (silence, too little audio).
        static constexpr double kNone = -std::numeric_limits<double>::infinity();
        double momentary = kNone, shortTerm = kNone, integrated = kNone;
        double range = 0; // LU
        // Highest true peak since the start or the last reset, linear (1.0 is full scale).
        double truePeakL = 0, truePeakR = 0;
        bool operator==(const Reading&) const = default;
    };

    explicit LoudnessMeasurement(uint32_t sampleRate);
    ~LoudnessMeasurement();
    LoudnessMeasurement(const LoudnessMeasurement&) = delete;
    LoudnessMeasurement& operator=(const LoudnessMeasurement&) = delete;

    // False when the library refused the rate (then nothing is measured).
    bool valid() const { return state_ != nullptr; }
    uint32_t sampleRate() const { return sampleRate_; }

    // Interleaved stereo.
    void add(const float* interleaved, size_t frames);
    // Starts afresh: windows, gating history and held peaks.
    void reset();
    Reading reading() const;

private:
    void* state_ = nullptr; // the library's ebur128_state (an unnamed struct: no forward declaration)
    uint32_t sampleRate_;
};

} // namespace zv
