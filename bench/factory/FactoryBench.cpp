// Cost of factory programs per 256-frame buffer: as a share of the 5.33 ms a buffer lasts at
// 48 kHz ("budget_pct"), and as a ratio to a baseline measured in the same run ("x_baseline": a
// plain loop that renders one sine per frame with std::sin).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "bridge/dsp/DSPHost.h"
#include "bridge/dsp/FactoryProgram.h"
#include "platform/Log.h"

namespace {

using namespace zv;
using S = FactoryStage;
constexpr int kFrames = 256;
constexpr double kBufferSeconds = kFrames / 48000.0;

__attribute__((noinline)) void baselineBuffer(float* out, double& phase) {
    for (int i = 0; i < kFrames; ++i) {
        float v = float(std::sin(phase));
        phase += 2 * M_PI * 440 / 48000;
        out[2 * i] += v;
        out[2 * i + 1] += v;
    }
}

double baselineSeconds() {
    static const double seconds = [] {
        std::vector<float> out(2 * kFrames);
        double phase = 0;
        double best = 1e9;
        for (int round = 0; round < 7; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 2000; ++i) baselineBuffer(out.data(), phase);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::min(best, s / 2000);
        }
        benchmark::DoNotOptimize(out.data());
        return best;
    }();
    return seconds;
}

using Clock = std::chrono::steady_clock;

// budget_pct: percent of the 5.33 ms a 256-frame buffer lasts; x_baseline: cost over the baseline.
void report(benchmark::State& state, Clock::time_point t0) {
    const double perBuffer = std::chrono::duration<double>(Clock::now() - t0).count() /
                             double(std::max<int64_t>(1, state.iterations()));
    state.counters["budget_pct"] = 100.0 * perBuffer / kBufferSeconds;
    state.counters["x_baseline"] = perBuffer / baselineSeconds();
}

DSPHost& host() {
    static std::unique_ptr<DSPHost> h = [] {
        log::setConsoleSink({});
        auto p = std::make_unique<DSPHost>();
        p->initJIT();
        p->loadFactoryBinary();
        return p;
    }();
    return *h;
}

void run(benchmark::State& state, const FactoryProgram& program, bool native) {
    DSPHost& h = host();
    if (!h.factoryLoaded.load() || !h.writeFactoryProgram(program)) {
        state.SkipWithError("factory code or program unavailable");
        return;
    }
    // open every envelope so the whole chain works
    for (size_t k = 0; k < program.stages.size(); ++k)
        if (program.stages[k].pFunc == PFunction::envelope)
            h.writeExtParamFloat(int64_t(64 + 64 * k + 16), 1.0f);
    h.setUseNativeFactory(native);
    std::vector<float> out(2 * kFrames);
    baselineSeconds();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        h.processFactory(out.data(), kFrames, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, t0);
}

void BM_Baseline(benchmark::State& state) {
    std::vector<float> out(2 * kFrames);
    double phase = 0;
    baselineSeconds();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        baselineBuffer(out.data(), phase);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, t0);
}
BENCHMARK(BM_Baseline);

FactoryProgram fifteenStages() {
    return FactoryProgram({S::oscillator(110, 0.3f), S::squarePulse(220.5f, 0.2f, 0.3f),
                           S::triangle(330, 0.2f), S::noise(0.05f, 99), S::lowpass(4000),
                           S::bandpass(800, 2), S::waveshaper(2), S::envelope(0.01f, 0.2f, 0.7f, 0.3f, 1),
                           S::delay(4800, 0.4f, 0.3f), S::slewLimiter(0.2f), S(PFunction::sine, {0.2f}),
                           S::arithmetic(1, 0, 0.5f), S::highpass(40, 0.7f), S::recurrenceSine(2, 0.5f, 48000, true),
                           S::signalMultiply(0.3f, 0.7f)});
}

void BM_FifteenStages_LoadedCode(benchmark::State& s) { run(s, fifteenStages(), false); }
void BM_FifteenStages_NativeTable(benchmark::State& s) { run(s, fifteenStages(), true); }
BENCHMARK(BM_FifteenStages_LoadedCode);
BENCHMARK(BM_FifteenStages_NativeTable);

struct Named {
    const char* name;
    std::function<FactoryProgram()> make;
};

const std::vector<Named>& builders() {
    static const std::vector<Named> list = {
        {"basicSynth", [] { return FactoryProgram::basicSynth(440, 5000, 0.5f); }},
        {"trianglePad", [] { return FactoryProgram::trianglePad(440, 3000, 0.6f); }},
        {"detunedDuo", [] { return FactoryProgram::detunedDuo(440, 5000, 0.5f); }},
        {"noiseBurst", [] { return FactoryProgram::noiseBurst(8000, 0.05f, 0.6f); }},
        {"sinePad", [] { return FactoryProgram::sinePad(440, 0.6f); }},
        {"bellTone", [] { return FactoryProgram::bellTone(880, 0.9998f, 0.5f); }},
        {"tremoloPad", [] { return FactoryProgram::tremoloPad(440, 5, 0.5f, 0.8f); }},
        {"subtractive", [] { return FactoryProgram::subtractive(800, 0.9f, 0.5f); }},
        {"distortion", [] { return FactoryProgram::distortion(2, 8000, 0.7f); }},
        {"drumKit", [] { return FactoryProgram::drumKit(0.5f); }},
        {"metronome", [] { return FactoryProgram::metronome(0.5f); }},
        {"noe", [] { return FactoryProgram::noe(6, 40, 200, 0.4f); }},
        {"gbp", [] { return FactoryProgram::gbp(200, 40, 0.4f); }},
        {"hrs", [] { return FactoryProgram::hrs(110, 0.4f); }},
        {"binaural", [] { return FactoryProgram::binaural(200, 10, 0.4f); }},
        {"classicVoice", [] { return FactoryProgram::classicVoice(0.5f); }},
        {"glottalSource", [] { return FactoryProgram::glottalSource(0.6f); }},
        {"breathyVoice", [] { return FactoryProgram::breathyVoice(0.4f); }},
        {"robotVoice", [] { return FactoryProgram::robotVoice(0.3f); }},
        {"nasalVoice", [] { return FactoryProgram::nasalVoice(0.4f); }},
        {"choirPad", [] { return FactoryProgram::choirPad(0.5f); }},
        {"vowelDrone", [] { return FactoryProgram::vowelDrone(0.3f); }},
        {"whisperVoice", [] { return FactoryProgram::whisperVoice(0.35f); }},
        {"fmVoice", [] { return FactoryProgram::fmVoice(0.4f); }},
        {"growlVoice", [] { return FactoryProgram::growlVoice(0.35f); }},
        {"feedbackResonance", [] { return FactoryProgram::feedbackResonance(0.3f); }},
        {"selfSinging", [] { return FactoryProgram::selfSinging(0.35f); }},
        {"chaosEngine", [] { return FactoryProgram::chaosEngine(0.2f); }},
        {"breathingMachine", [] { return FactoryProgram::breathingMachine(0.3f); }},
        {"polyphase", [] { return FactoryProgram::polyphase(0.25f); }},
        {"resonanceRatio", [] { return FactoryProgram::resonanceRatio(0.3f); }},
        {"standingWave", [] { return FactoryProgram::standingWave(0.35f); }},
        {"teslaCoil", [] { return FactoryProgram::teslaCoil(0.2f); }},
        {"sculptorFull", [] { return FactoryProgram::sculptorFull(std::vector<float>(24, 0.3f), 1); }},
        {"fiberSimplified", [] { return FactoryProgram::fiberSimplified({}); }},
        // four-lane stages: reported as unavailable until their kernels exist
        {"vintagePolyNoSync", [] { return FactoryProgram::vintagePolyNoSync(0.1f, 0.5f); }},
    };
    return list;
}

const bool registered = [] {
    for (const auto& b : builders())
        benchmark::RegisterBenchmark((std::string("BM_Builder/") + b.name).c_str(),
                                     [make = b.make](benchmark::State& s) { run(s, make(), false); });
    return true;
}();

} // namespace

BENCHMARK_MAIN();
