// Render-callback cost per 256-frame buffer, as a fraction of the 5.33 ms buffer budget at 48 kHz
// and as a multiple of a plain copy of the same buffer measured in the same run; and the cost of
// each effect processor on such a buffer, and of the effects bus with the instrument's five-effect
// chain and four inserts.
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
#include "bridge/SMEBatchProcessor.h"

namespace {

constexpr uint32_t kFrames = 256;
constexpr double kBudgetNs = 1e9 * kFrames / 48000.0;
double g_memcpyNs = 0.0;

double timeMemcpy() {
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

void report(benchmark::State& st, double perBufferNs) {
    st.counters["ns_per_buffer"] = perBufferNs;
    st.counters["budget_fraction"] = perBufferNs / kBudgetNs;
    st.counters["x_memcpy"] = g_memcpyNs > 0 ? perBufferNs / g_memcpyNs : 0.0;
}

template <class Setup>
void runCallback(benchmark::State& st, Setup setup) {
    auto graph = std::make_shared<zv::AudioGraphState>();
    auto walk = zv::ForthGraphWalkDylib::create();
    if (!walk) {
        st.SkipWithError("graph walker library not found");
        return;
    }
    auto state = std::make_shared<zv::AudioCallbackState>(graph, walk);
    std::vector<std::vector<float>> sources;
    setup(*state, *graph, sources);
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

void BM_Memcpy(benchmark::State& st) {
    std::vector<float> src(2 * kFrames, 0.5f), dst(2 * kFrames);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(float));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        ++n;
    }
    report(st, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / double(n));
}

void BM_CallbackEmptyState(benchmark::State& st) {
    runCallback(st, [](zv::AudioCallbackState&, zv::AudioGraphState&, auto&) {});
}

void BM_CallbackSixteenSources(benchmark::State& st) {
    runCallback(st, [](zv::AudioCallbackState& s, zv::AudioGraphState& g, auto& sources) {
        g.clear();
        std::vector<uint32_t> inputs, order;
        sources.resize(16);
        for (uint32_t i = 0; i < 16; ++i) {
            sources[i].assign(2 * 48000, 0.01f * float(i + 1));
            g.setSourceNode(i, 0.5f + 0.03f * float(i), -0.8f + 0.1f * float(i), false, {});
            g.setSourceData(i, sources[i].data(), 48000, 2, 48000, 0, 1.0f, true, false);
            order.push_back(i);
        }
        // An output node takes at most eight inputs: two mixers gather the sixteen.
        for (uint32_t m = 0; m < 2; ++m) {
            std::vector<uint32_t> in;
            for (uint32_t i = 0; i < 8; ++i) in.push_back(8 * m + i);
            g.setOutputNode(16 + m, in);
            order.push_back(16 + m);
        }
        g.setOrder(order);
        g.finalize(18);
        s.running = true;
        s.smeMasterEQEnabled = false;
    });
}

void BM_CallbackMasterEqualiser(benchmark::State& st) {
    runCallback(st, [](zv::AudioCallbackState& s, zv::AudioGraphState&, auto&) {
        auto eq = std::make_shared<zv::SMEBatchProcessor>(8, 2048);
        eq->configureGraphicEQ(48000.0f);
        for (int k = 0; k < 8; ++k) eq->setBandGain(k, float(k) - 4.0f);
        s.smeBatchProcessor = eq;
        s.smeMasterEQEnabled = true;
        s.activeAudioPath = zv::AudioPath::waveform;
        for (int i = 0; i < 64; ++i) s.bulletWaveform[i] = float(i % 7) * 0.05f;
        s.bulletWaveformLength = 64;
        s.bulletPlaying = true;
    });
}

std::vector<float> stereoTone(size_t frames) {
    std::vector<float> x(2 * frames);
    for (size_t n = 0; n < frames; ++n)
        x[2 * n] = x[2 * n + 1] = 0.4f * std::sin(2.0f * 3.14159265f * 440.0f * float(n) / 48000.0f);
    return x;
}

// One effect processor over a stereo buffer, with its default parameters.
void BM_Effect(benchmark::State& st, const char* word) {
    const zv::fx::EffectProcessor* p = zv::fx::processorFor(word);
    const size_t bytes = (p->stateBytes + 63) / 64 * 64;
    void* state = std::aligned_alloc(64, bytes);
    std::memset(state, 0, bytes);
    zv::fx::EffectParams params;
    for (int i = 0; i < zv::fx::kMaxEffectParams; ++i) params.set(i, p->defaults[size_t(i)]);
    const std::vector<float> input = stereoTone(kFrames);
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

// A looping tone into the mix, through the effects bus running these effects (none: the
// baseline of the same callback).
void BM_CallbackEffects(benchmark::State& st, std::vector<std::string> words) {
    auto bus = std::make_shared<zv::EffectsBus>();
    std::string text;
    std::vector<std::string> keys;
    for (size_t i = 0; i < words.size(); ++i) {
        text += words[i] + " graph-add ";
        keys.push_back("fx-" + std::to_string(i));
    }
    bus->submitRebuild(zv::fx::GraphProgramReader::programText(text), keys);
    bus->waitIdle();
    runCallback(st, [&](zv::AudioCallbackState& s, zv::AudioGraphState& g, auto& sources) {
        sources.push_back(stereoTone(48000));
        g.setSourceNode(0, 1.0f, 0.0f, false, {});
        g.setSourceData(0, sources[0].data(), 48000, 2, 48000, 0, 1.0f, true, false);
        const uint32_t in0[] = {0};
        g.setOutputNode(1, in0);
        const uint32_t order[] = {0, 1};
        g.setOrder(order);
        g.finalize(2);
        s.attachEffectsBus(bus);
        s.running = true;
        s.smeMasterEQEnabled = false;
    });
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_CallbackEmptyState);
BENCHMARK(BM_CallbackSixteenSources);
BENCHMARK(BM_CallbackMasterEqualiser);
BENCHMARK_CAPTURE(BM_Effect, gain, "EFX-GAIN");
BENCHMARK_CAPTURE(BM_Effect, biquad, "EFX-BIQUAD");
BENCHMARK_CAPTURE(BM_Effect, compressor, "EFX-COMPRESSOR");
BENCHMARK_CAPTURE(BM_Effect, delay, "EFX-DELAY");
BENCHMARK_CAPTURE(BM_Effect, reverb, "EFX-REVERB");
BENCHMARK_CAPTURE(BM_Effect, tremolo, "EFX-TREMOLO");
BENCHMARK_CAPTURE(BM_Effect, morpher, "EFX-MORPHER");
BENCHMARK_CAPTURE(BM_Effect, drive, "EFX-DRIVE");
BENCHMARK_CAPTURE(BM_Effect, pitch_shift, "EFX-PITCH-SHIFT");
BENCHMARK_CAPTURE(BM_CallbackEffects, no_effects, std::vector<std::string>{});
// The instrument's five-effect chain in its order, then four inserts.
BENCHMARK_CAPTURE(BM_CallbackEffects, chain_and_four_inserts,
                  std::vector<std::string>{"EFX-DELAY", "EFX-REVERB", "EFX-COMPRESSOR", "EFX-MORPHER",
                                           "EFX-PITCH-SHIFT", "EFX-BIQUAD", "EFX-COMPRESSOR", "EFX-DELAY",
                                           "EFX-GAIN"});

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_memcpyNs = timeMemcpy();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
