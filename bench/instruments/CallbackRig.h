#pragma once
// A headless engine state (no audio host) whose callback state a benchmark drives by hand, and
// the cost of one 256-frame buffer of the real render callback against its 5.33 ms budget.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <vector>

#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"

namespace zv::bench {

inline constexpr uint32_t kFrames = 256;
inline constexpr double kBudgetNs = 1e9 * kFrames / 48000.0;

struct Rig {
    QTemporaryDir home;
    std::unique_ptr<zv::EngineState> s;
    Rig()
    {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
        s = std::make_unique<zv::EngineState>(48000, 256);
        s->audioHostLibraryName = "zv_audio_absent";
        s->routeLogPath = (home.path() + "/route.log").toStdString();
        s->engine->startHeadless();
    }
};

// Mean nanoseconds of one buffer over the benchmark's iterations.
inline double timeCallback(benchmark::State& st)
{
    std::vector<float> out(2 * kFrames);
    int64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : st) {
        hostAudioCallback(nullptr, out.data(), kFrames, 0);
        benchmark::DoNotOptimize(out.data());
        ++n;
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
           static_cast<double>(n ? n : 1);
}

// The empty callback's cost, measured first in the same run: the baseline of every held note.
inline double& emptyCallbackNs()
{
    static double ns = 0.0;
    return ns;
}

inline void measureEmptyCallback(benchmark::State& st)
{
    Rig rig;
    emptyCallbackNs() = timeCallback(st);
    st.counters["budget_fraction"] = emptyCallbackNs() / kBudgetNs;
}

// A held-note measurement: per buffer, as a budget fraction and over the empty callback.
inline void reportHeld(benchmark::State& st, double ns)
{
    st.counters["ns_per_buffer"] = ns;
    st.counters["budget_fraction"] = ns / kBudgetNs;
    st.counters["x_empty_callback"] = emptyCallbackNs() > 0 ? ns / emptyCallbackNs() : 0.0;
}

} // namespace zv::bench

// The program's main: the benchmarks run with the application object the engine state's queues
// and timers need.
#define ZV_BENCHMARK_MAIN_WITH_APP()                                                              \
    int main(int argc, char** argv)                                                             \
    {                                                                                           \
        QCoreApplication app(argc, argv);                                                       \
        benchmark::Initialize(&argc, argv);                                                     \
        benchmark::RunSpecifiedBenchmarks();                                                    \
        benchmark::Shutdown();                                                                  \
        return 0;                                                                               \
    }
