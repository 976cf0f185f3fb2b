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
        p->loadChoirBinary();
        // a bright wave-bend table for the four-lane oscillators
        for (int i = 0; i <= 1024; ++i) p->delayBuffer[32768 + i] = float((i % 1024) / 512.0 - 1.0);
        return p;
    }();
    return *h;
}

void run(benchmark::State& state, const FactoryProgram& program, bool native, bool write = true) {
    DSPHost& h = host();
    if (!h.factoryLoaded.load() || (write && !h.writeFactoryProgram(program))) {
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
        {"vintagePolyNoSync", [] { return FactoryProgram::vintagePolyNoSync(0.1f, 0.5f); }},
    };
    return list;
}

// Four lanes sounding: their increments, amplitudes, gates and velocities as the note path
// writes them (float k of the block = stage (k - 16) / 16, context (k - 16) % 16).
void playFourLanes(DSPHost& h, bool withSub) {
    const float hz[4] = {220, 220.5f, 219.5f, 221};
    for (int l = 0; l < 4; ++l) {
        h.writeExtParamFloat(4 * (16 + l), hz[l] / 48000);
        h.writeExtParamFloat(4 * (20 + l), 1);
        h.writeExtParamFloat(4 * (32 + l), hz[l] * 1.4983f / 48000);
        h.writeExtParamFloat(4 * (36 + l), 0.3f);
        if (withSub) {
            const double w = 2 * M_PI * hz[l] * 0.5 / 48000;
            h.writeExtParamFloat(4 * (64 + l), float(2 * std::cos(w)));
            h.writeExtParamFloat(4 * (68 + l), 1);
            h.writeExtParamFloat(4 * (76 + l), float(-std::sin(w)));
        }
        h.writeExtParamFloat(4 * (116 + l), 1);
        h.writeExtParamFloat(4 * (120 + l), 1);
    }
}

// The poly synth's eight-stage program: two wave-bend oscillators, sub sine, mixes, filter,
// envelope, gain.
FactoryProgram polySynth() {
    return FactoryProgram({S::vuzuVedaOscNEON(48000, 1024), S::vuzuVedaOscNEON(48000, 1024, true),
                           S::subMixNEON(0.3f), S(PFunction::sineNEON, true), S::subMixNEON(0.2f),
                           S::lowpassNEON(3000, 0.707f), S::envelopeNEON(0.01f, 0.1f, 0.9f, 0.3f, 0, 0, 48000),
                           S::gainNEON(0.8f / 3)});
}
// The vintage poly with oscillator sync.
FactoryProgram vintagePolySync() {
    return FactoryProgram({S::syncMasterOscNEON(48000, 1024), S::syncSlaveOscNEON(48000, 1024, 0.2f),
                           S::subMixNEON(0.5f), S::noiseNEON(0.3f, true), S::subMixNEON(0.1f),
                           S::lowpassNEON(5000, 0.707f), S::envelopeNEON(0.01f, 0.1f, 0.7f, 0.3f, 0, 576, 48000),
                           S::gainNEON(0.5f)});
}

void runLanes(benchmark::State& state, const FactoryProgram& p, bool native, bool sub) {
    DSPHost& h = host();
    if (h.factoryLoaded.load() && h.writeFactoryProgram(p)) playFourLanes(h, sub);
    run(state, p, native, false);
}
void BM_PolySynth4Lanes_LoadedCode(benchmark::State& s) { runLanes(s, polySynth(), false, true); }
void BM_PolySynth4Lanes_NativeTable(benchmark::State& s) { runLanes(s, polySynth(), true, true); }
void BM_VintagePolySync4Lanes_LoadedCode(benchmark::State& s) {
    runLanes(s, vintagePolySync(), false, false);
}
BENCHMARK(BM_PolySynth4Lanes_LoadedCode);
BENCHMARK(BM_PolySynth4Lanes_NativeTable);
BENCHMARK(BM_VintagePolySync4Lanes_LoadedCode);

// The choir with four voices singing, everything on (vibrato, drift, jitter, shimmer, breath,
// lip radiation, singer's formant).
void BM_Choir4Voices(benchmark::State& state) {
    DSPHost& h = host();
    if (!h.choirLoaded.load()) {
        state.SkipWithError("choir code unavailable");
        return;
    }
    float* u = h.extParamsBuffer;
    std::fill(u, u + 1024, 0.0f);
    const float defaults[] = {10, 5.5f, 6, 1.5f, 0.4f, 0.1f, 0.08f, 0.2f, 0.8f, 0.5f, 0.7f};
    std::copy(std::begin(defaults), std::end(defaults), u);
    const float lf[7] = {0.948237f, 0.866617f, 26.3158f, 1.30891f, 1.41526f, 0.2561f, -1.30891f};
    std::copy(std::begin(lf), std::end(lf), u + 66);
    // every glottal input on: the Rd-derived shape (so each voice follows its own effort-driven
    // Rd), the subglottal resonance and the open-phase F1 damping
    u[19] = 1;
    const float dynamicRd[4] = {1, 0.15f, 0.0005f, 0.0001f};
    std::copy(std::begin(dynamicRd), std::end(dynamicRd), u + 258);
    {
        const double w = 2 * M_PI * 916.5 / 48000, alpha = std::sin(w) / (2 * 1.146), a0 = 1 + alpha;
        const double c[5] = {alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0};
        u[262] = 0.5f;
        for (int j = 0; j < 5; ++j) u[263 + j] = float(c[j]);
    }
    u[268] = 0.5f;
    for (int k = 0; k < 5; ++k) {
        u[363 + k] = 0.8f;
        u[368 + k] = 1;
    }
    const double f[5] = {730, 1090, 2440, 3300, 3850}, q[5] = {8, 10, 15, 12, 8};
    for (int v = 0; v < 4; ++v) {
        u[50 + 4 * v] = float(130.81 * std::pow(2.0, v * 4 / 12.0));
        u[51 + 4 * v] = 1;
        u[52 + 4 * v] = 0.8f;
        const float id[7] = {5.5f, 6, 0.3f, 0.3f, 0.3f, 0.9f + 0.1f * float(v), 0.1f};
        std::copy(std::begin(id), std::end(id), u + 415 + 7 * v);
        for (int k = 0; k < 5; ++k) {
            double w = 2 * M_PI * f[k] / 48000, alpha = std::sin(w) / (2 * q[k]), a0 = 1 + alpha;
            const double c[5] = {alpha / a0, 0, -alpha / a0, -2 * std::cos(w) / a0, (1 - alpha) / a0};
            for (int j = 0; j < 5; ++j) u[445 + 25 * v + 5 * k + j] = float(c[j]);
        }
        u[545 + v] = 0.3f;
        u[549 + v] = 8;
        u[553 + v] = 0.5f;
        u[573 + v] = 1440;
        u[577 + v] = 0.2f;
    }
    std::vector<float> out(kFrames);
    alignas(16) float dreg[64] = {};
    baselineSeconds();
    const auto t0 = Clock::now();
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        h.processChoir(out.data(), kFrames, dreg);
        benchmark::DoNotOptimize(out.data());
    }
    report(state, t0);
}
BENCHMARK(BM_Choir4Voices);

const bool registered = [] {
    for (const auto& b : builders())
        benchmark::RegisterBenchmark((std::string("BM_Builder/") + b.name).c_str(),
                                     [make = b.make](benchmark::State& s) { run(s, make(), false); });
    return true;
}();

} // namespace

BENCHMARK_MAIN();
