// The wave-bend instrument, the controller instrument and the mono synth through the real render
// callback: cost per 256-frame buffer as a fraction of the 5.33 ms buffer budget and against the
// same callback with no instrument (measured in the same run). The wave-bend poly mode holds four
// voices with drift and the formant filter on. One flow-clock step on a 4096-sample cycle
// (curvature, with momentum, and spectral) as a fraction of its 1/46 s period.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "CallbackRig.h"

namespace {

using zv::bench::kBudgetNs;
using zv::bench::Rig;
using zv::bench::timeCallback;
constexpr double kTickNs = 1e9 / 46.0;

std::vector<float> bentCycle(std::size_t n)
{
    std::vector<float> w(n);
    for (std::size_t i = 0; i < n; ++i)
        w[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * std::pow(double(i) / double(n), 1.4)) +
                                  0.2 * std::sin(2.0 * std::numbers::pi * 7.0 * double(i) / double(n)));
    return w;
}


void BM_EmptyCallback(benchmark::State& st) { zv::bench::measureEmptyCallback(st); }

void BM_WaveBendPolyFourVoicesDriftFormant(benchmark::State& st)
{
    Rig rig;
    zv::EngineState& s = *rig.s;
    s.setVuzuvedaWaveform(bentCycle(1024));
    s.activateVuzuveda();
    s.vuzuvedaStopFlowTimer(); // the clock is measured on its own below
    s.setVuzuvedaPlayMode(zv::VuzuvedaPlayMode::poly);
    s.vuzuvedaSetDriftAmount(0.5f);
    s.vuzuvedaSetFormantEnabled(true);
    for (uint8_t note : {60, 64, 67, 71}) s.routeNoteOn(note, 100, 0);
    zv::bench::reportHeld(st, timeCallback(st));
}

void BM_ControllerHeldNote(benchmark::State& st)
{
    Rig rig;
    rig.s->selectInstrument(zv::ForthInstrument::controller);
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("controller program did not start");
        return;
    }
    rig.s->routeNoteOn(57, 100, 0);
    zv::bench::reportHeld(st, timeCallback(st));
}

void BM_MonoSynthHeldNote(benchmark::State& st)
{
    Rig rig;
    rig.s->selectInstrument(zv::ForthInstrument::fm);
    if (!rig.s->factoryActive.get()) {
        st.SkipWithError("mono program did not start");
        return;
    }
    rig.s->routeNoteOn(57, 100, 0);
    zv::bench::reportHeld(st, timeCallback(st));
}

// One tick of the flow clock on a 4096-sample cycle; range 0 the curvature flow with momentum,
// 1 the spectral flow with every band moving.
void BM_FlowTick4096(benchmark::State& st)
{
    Rig rig;
    zv::EngineState& s = *rig.s;
    const std::vector<float> start = bentCycle(4096);
    if (st.range(0) == 0) {
        st.SetLabel("curvature");
        s.vuzuvedaMomentumEnabled = true;
        s.vuzuvedaSetFlowVelocity(0.5f);
    } else {
        st.SetLabel("spectral");
        s.vuzuvedaSpectralMode = true;
        s.vuzuvedaSpectralFlowRates = std::vector<float>{0.5f, -0.5f, 0.3f, -0.3f, 0.2f, -0.2f, 0.1f, -0.1f};
    }
    s.setVuzuvedaWaveform(start);
    s.vuzuvedaFlowTick(); // plans and buffers made once, outside the timing
    int64_t n = 0;
    double ns = 0;
    for (auto _ : st) {
        if (n % 64 == 0) s.setVuzuvedaWaveform(start); // keep the cycle from settling
        const auto t0 = std::chrono::steady_clock::now();
        s.vuzuvedaFlowTick();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        ++n;
    }
    ns /= static_cast<double>(n ? n : 1);
    st.counters["ns_per_tick"] = ns;
    st.counters["tick_fraction"] = ns / kTickNs;
}

} // namespace

BENCHMARK(BM_EmptyCallback);
BENCHMARK(BM_WaveBendPolyFourVoicesDriftFormant);
BENCHMARK(BM_ControllerHeldNote);
BENCHMARK(BM_MonoSynthHeldNote);
BENCHMARK(BM_FlowTick4096)->DenseRange(0, 1);

ZV_BENCHMARK_MAIN_WITH_APP()
