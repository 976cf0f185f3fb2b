#pragma once
// The effect processors the effects bus runs: one per effect word, each a C-callable process
// function that the graph walker's dispatch runs in place on a node buffer, with its parameters
// (engine units, written as atomics by other threads) and its own state, allocated and cleared
// before the processor is first walked. A process call never allocates, locks or waits.
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "zv_graph_walk/GraphWalkLayout.h"

namespace zv::fx {

inline constexpr int kMaxEffectParams = 8;
inline constexpr float kSampleRate = 48000.0f;
// The bus carries the mix at half level, so a mix peak of 2 passes the walker's clamp of 1.
// Level-dependent effects (dynamics, shapers) judge the signal at mix level.
inline constexpr float kBusLevel = 0.5f;

// One processor's parameter values in engine units. Written by the main thread or the bus
// worker, read once per buffer by the processor.
struct EffectParams {
    std::array<std::atomic<float>, kMaxEffectParams> value{};
    float get(int i) const { return value[static_cast<std::size_t>(i)].load(std::memory_order_relaxed); }
    void set(int i, float v) { value[static_cast<std::size_t>(i)].store(v, std::memory_order_relaxed); }
};

struct EffectProcessor {
    const char* word;
    uint32_t paramCount;
    // What a missing or not-a-number parameter means.
    std::array<float, kMaxEffectParams> defaults;
    std::size_t stateBytes;
    graphwalk::EffectProcessFn process;
};

// A parameter made safe for the processor: not-a-number takes the default, everything else is
// held inside [lo, hi].
inline float param(const EffectParams& p, int i, float def, float lo, float hi)
{
    const float v = p.get(i);
    if (std::isnan(v)) return def;
    return std::fmin(std::fmax(v, lo), hi);
}

inline const EffectParams& paramsAt(uint64_t address) { return *reinterpret_cast<const EffectParams*>(address); }

template <class State>
inline State& stateAt(uint64_t address) { return *reinterpret_cast<State*>(address); }

// The channels a processor keeps state for; further channels of a buffer pass unchanged.
inline uint32_t stateChannels(uint32_t channels) { return channels < 2 ? channels : 2; }

extern const EffectProcessor kGainEffect;
extern const EffectProcessor kBiquadEffect;
extern const EffectProcessor kCompressorEffect;
extern const EffectProcessor kDelayEffect;
extern const EffectProcessor kReverbEffect;
extern const EffectProcessor kTremoloEffect;
extern const EffectProcessor kMorpherEffect;
extern const EffectProcessor kDriveEffect;
extern const EffectProcessor kPitchShiftEffect;
// The channel strip's tape machine and limiter; not words of the graph language.
extern const EffectProcessor kTapeEffect;
extern const EffectProcessor kLimiterEffect;

} // namespace zv::fx
