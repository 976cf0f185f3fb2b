// Effect cost per stereo 256-frame buffer, as a fraction of the 5.33 ms buffer budget at 48 kHz
// and as a multiple of a plain copy of the same buffer measured in the same run: each processor on
// its own, then the whole bus (four inserts and the five-effect chain) through the render callback.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/EffectsBus.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/dsp/effects/EffectCatalogue.h"
#include "bridge/dsp/effects/GraphProgramReader.h"

namespace {

constexpr uint32_t kFrames = 256;
constexpr double kBudgetNs = 1e9 * kFrames / 48000.0;
double g_memcpyNs = 0.0;

std::vector<float> tone(size_t frames)
{
    std::vector<float> x(2 * frames);
    for (size_t n = 0; n < frames; ++n)
        x[2 * n] = x[2 * n + 1] = 0.4f * std::sin(2.0f * 3.14159265f * 440.0f * float(n) / 48000.0f);
    return x;
}

double timeMemcpy()
{
    std::vector<float> src(2 * kFrames, 0.5f), dst(2 * kFrames);
    constexpr int kIters = 200000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kIters; ++i) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kIters;
}

void report(benchmark::State& st, double perBufferNs)
{
    st.counters["ns_per_buffer"] = perBufferNs;
    st.counters["budget_fraction"] = perBufferNs / kBudgetNs;
    st.counters["x_memcpy"] = g_memcpyNs > 0 ? perBufferNs / g_memcpyNs : 0.0;
}

// One processor over a stereo buffer, with its default parameters.
void BM_Effect(benchmark::State& st, const char* word)
{
    const zv::fx::EffectProcessor* p = zv::fx::processorFor(word);
    void* state = std::aligned_alloc(64, (p->stateBytes + 63) / 64 * 64);
    std::memset(state, 0, p->stateBytes);
    zv::fx::EffectParams params;
    for (int i = 0; i < zv::fx::kMaxEffectParams; ++i) params.set(i, p->defaults[size_t(i)]);
    const std::vector<float> input = tone(kFrames);
    std::vector<float> buf = input;
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        std::memcpy(buf.data(), input.data(), buf.size() * sizeof(float));
        p->process(buf.data(), kFrames, 2, reinterpret_cast<uint64_t>(&params), reinterpret_cast<uint64_t>(state));
        benchmark::DoNotOptimize(buf.data());
        ++n;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    std::free(state);
    report(st, n > 0 ? ns / double(n) : 0.0);
}

// The render callback with a looping source, with and without the bus running these effects.
void BM_Callback(benchmark::State& st, std::vector<std::string> words)
{
    auto graph = std::make_shared<zv::AudioGraphState>();
    auto walk = zv::ForthGraphWalkDylib::create();
    if (!walk) {
        st.SkipWithError("graph walker library not found");
        return;
    }
    auto state = std::make_shared<zv::AudioCallbackState>(graph, walk);
    auto bus = std::make_shared<zv::EffectsBus>();
    std::string text;
    std::vector<std::string> keys;
    for (size_t i = 0; i < words.size(); ++i) {
        text += words[i] + " graph-add ";
        keys.push_back("fx-" + std::to_string(i));
    }
    bus->submitRebuild(zv::fx::GraphProgramReader::programText(text), keys);
    bus->waitIdle();
    state->attachEffectsBus(bus);
    const std::vector<float> source = tone(48000);
    graph->setSourceNode(0, 1.0f, 0.0f, false, {});
    graph->setSourceData(0, source.data(), 48000, 2, 48000, 0, 1.0f, true, false);
    const uint32_t in0[] = {0};
    graph->setOutputNode(1, in0);
    const uint32_t order[] = {0, 1};
    graph->setOrder(order);
    graph->finalize(2);
    state->running = true;
    state->smeMasterEQEnabled = false;
    zv::setGlobalCallbackState(state);
    std::vector<float> out(2 * kFrames);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        hostAudioCallback(nullptr, out.data(), kFrames, 0);
        benchmark::DoNotOptimize(out.data());
        ++n;
    }
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    zv::clearGlobalCallbackState();
    report(st, n > 0 ? ns / double(n) : 0.0);
}

BENCHMARK_CAPTURE(BM_Effect, gain, "EFX-GAIN");
BENCHMARK_CAPTURE(BM_Effect, biquad, "EFX-BIQUAD");
BENCHMARK_CAPTURE(BM_Effect, compressor, "EFX-COMPRESSOR");
BENCHMARK_CAPTURE(BM_Effect, delay, "EFX-DELAY");
BENCHMARK_CAPTURE(BM_Effect, reverb, "EFX-REVERB");
BENCHMARK_CAPTURE(BM_Effect, tremolo, "EFX-TREMOLO");
BENCHMARK_CAPTURE(BM_Effect, morpher, "EFX-MORPHER");
BENCHMARK_CAPTURE(BM_Effect, drive, "EFX-DRIVE");
BENCHMARK_CAPTURE(BM_Effect, pitch_shift, "EFX-PITCH-SHIFT");
// The baseline: the same callback with an empty bus.
BENCHMARK_CAPTURE(BM_Callback, no_effects, std::vector<std::string>{});
// The instrument's five-effect chain, then four inserts.
BENCHMARK_CAPTURE(BM_Callback, chain_and_four_inserts,
                  std::vector<std::string>{"EFX-DELAY", "EFX-REVERB", "EFX-COMPRESSOR", "EFX-MORPHER",
                                           "EFX-PITCH-SHIFT", "EFX-BIQUAD", "EFX-COMPRESSOR", "EFX-DELAY",
                                           "EFX-GAIN"});

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_memcpyNs = timeMemcpy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
