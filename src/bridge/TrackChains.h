#pragma once
// Every project track's own channel processing, run by the render callback on the track's node
// buffer after its clips and instrument have played into it and before the graph walker applies
// its fader and pan: the input stage (the monitored audio input, trim and polarity, high-pass),
// four insert slots, the equaliser's three bands, tape and limiter, in the channel strip's order.
//
// Threads: the main thread sets values (atomics, taken at the next block) and swaps an insert
// slot's stage when its effect changes; a stage taken out is freed by collect() once no render
// begun before can still run it. The render callback never allocates, locks or waits.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "bridge/TrackChannel.h"
#include "bridge/dsp/effects/EffectProcessor.h"

namespace zv {

// A track's fixed sections in engine units, as the engine state computes them from its
// TrackChannel. Biquads are five coefficients b0 b1 b2 a1 a2.
struct ChannelDsp {
    float inputGain = 1.0f; // trim times polarity
    bool hpf = false;
    std::array<float, 5> hpfCoeffs{1, 0, 0, 0, 0};
    bool eq = false;
    std::array<std::array<float, 5>, 3> eqCoeffs{{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}}};
    bool tape = false;
    std::array<float, 6> tapeParams{};
    bool limiter = false;
    std::array<float, 2> limiterParams{};
};

class TrackChains {
public:
    static constexpr int kTracks = 64;
    static constexpr int kInserts = TrackChannel::kInserts;
    static TrackChains& shared();

    TrackChains();
    ~TrackChains();
    TrackChains(const TrackChains&) = delete;
    TrackChains& operator=(const TrackChains&) = delete;

    // ---- main thread ----
    void setDsp(int track, const ChannelDsp& dsp);
    // Runs `processor` (none: nothing) in an insert slot with these values. A slot that keeps its
    // processor keeps its state; bypassed, it runs nothing and keeps its values.
    void setInsert(int track, int slot, const fx::EffectProcessor* processor, std::span<const float> values,
                   bool bypassed);
    // The track adds the audio input to what it plays (input monitoring through its channel).
    void setMonitor(int track, bool on);
    bool monitorsInput() const { return monitoring_.load(std::memory_order_relaxed); }
    // Everything of a track off, its inserts emptied and what its sections hold forgotten (a
    // track that is gone, a project that is opened).
    void clear(int track);
    void clearAll();
    // Frees the stages taken out of slots once no render can still run them.
    void collect();
    // What a slot runs now (tests, diagnostics).
    const fx::EffectProcessor* insertProcessor(int track, int slot) const;
    size_t retiredCount() const { return retired_.size(); }

    // ---- render callback ----
    // Runs the chains of the first `trackCount` tracks over their interleaved stereo buffers;
    // `input` (interleaved stereo, or null) goes into the tracks that monitor it first.
    void process(float* const* buffers, uint32_t trackCount, uint32_t frames, const float* input);

private:
    struct Stage {
        const fx::EffectProcessor* processor = nullptr;
        fx::EffectParams params;
        void* state = nullptr;
        std::atomic<bool> bypassed{false};
        ~Stage();
    };
    struct Fixed {
        fx::EffectParams params;
        void* state = nullptr;
        size_t bytes = 0;
    };
    enum Section : uint32_t { kHpf = 1, kEq = 2, kTape = 4, kLimiter = 8 };
    struct Track {
        std::array<std::atomic<Stage*>, kInserts> inserts{};
        std::atomic<float> inputGain{1.0f};
        std::atomic<uint32_t> sections{0};
        std::atomic<bool> monitor{false};
        // Raised by clear(): the fixed sections start again from silence.
        std::atomic<uint32_t> resets{0};
        Fixed hpf, eq[3], tape, limiter;
        // Render callback only: the sections on in the last block (one turned on starts from
        // silence, not from what it held when it was turned off) and the resets seen.
        uint32_t seen = 0;
        uint32_t seenResets = 0;
    };
    static std::unique_ptr<Stage> makeStage(const fx::EffectProcessor* processor);
    static void writeValues(fx::EffectParams& params, std::span<const float> values);
    void updateMonitoring();

    std::unique_ptr<std::array<Track, kTracks>> tracks_;
    // Main thread: the stages the slots hold, and those taken out with the render count then.
    std::array<std::array<std::unique_ptr<Stage>, kInserts>, kTracks> owned_{};
    std::vector<std::pair<uint64_t, std::unique_ptr<Stage>>> retired_;
    std::atomic<bool> monitoring_{false};
    // Odd while a render runs.
    std::atomic<uint64_t> renders_{0};
};

} // namespace zv
