// The loudness measurement's share of one 60 Hz display frame: the 800 stereo frames played in
// that time (48 kHz) fed through K-weighting, gating and the 4× true-peak interpolation, and
// the five figures read once. Reported as a fraction of the 16.7 ms frame (frame_fraction),
// beside a plain copy of the same block measured in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bridge/dsp/LoudnessMeasurement.h"

namespace {

constexpr size_t kFrames = 800;
constexpr double kFrameNs = 1e9 / 60.0;

std::vector<float> block()
{
    std::vector<float> v(2 * kFrames);
    for (size_t i = 0; i < kFrames; ++i) v[2 * i] = v[2 * i + 1] = 0.3f * float(std::sin(0.05 * double(i)));
    return v;
}

void BM_CopyBaseline(benchmark::State& state)
{
    const std::vector<float> src = block();
    std::vector<float> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyBaseline);

void BM_LoudnessPerDisplayFrame(benchmark::State& state)
{
    const std::vector<float> src = block();
    zv::LoudnessMeasurement m(48000);
    for (auto _ : state) {
        m.add(src.data(), kFrames);
        benchmark::DoNotOptimize(m.reading());
    }
    state.counters["frame_fraction"] = benchmark::Counter(
        double(state.iterations()) * kFrameNs / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoudnessPerDisplayFrame);

} // namespace

BENCHMARK_MAIN();
