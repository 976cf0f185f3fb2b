// Audio host overhead per buffer on the JACK server named by JACK_DEFAULT_SERVER:
//   host_overhead_us  JACK period start to callback return, less the callback's own work
//   overhead_ratio    that overhead divided by the callback's work, both measured in this run
//   xruns             server xruns during the run (ZV_BENCH_SECONDS, default 60; target 0)
// The callback renders a 256-frame program: eight detuned saw voices through a one-pole filter.
#include <benchmark/benchmark.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace {

struct Program {
    float phase[8] = {};
    float lp[2] = {};
    void render(float* out, uint32_t frames) {
        for (uint32_t i = 0; i < frames; ++i) {
            float s = 0;
            for (int v = 0; v < 8; ++v) {
                phase[v] += (220.0f + 0.7f * float(v)) / 48000.0f;
                if (phase[v] >= 1.0f) phase[v] -= 1.0f;
                s += 2.0f * phase[v] - 1.0f;
            }
            s *= 0.05f;
            lp[0] += 0.2f * (s - lp[0]);
            lp[1] += 0.2f * (lp[0] - lp[1]);
            out[2 * i] = lp[1];
            out[2 * i + 1] = lp[1];
        }
    }
};

Program gProgram;
jack_client_t* gClient = nullptr;
std::atomic<uint64_t> gBuffers{0}, gWorkUs{0}, gRoundTripUs{0}, gMaxRoundTripUs{0};
std::atomic<uint64_t> gXruns{0};
std::atomic<bool> gMeasure{false};

void hostCallback(void*, float* out, uint32_t frames, void*) {
    const jack_time_t entry = jack_get_time();
    gProgram.render(out, frames);
    const jack_time_t done = jack_get_time();
    if (!gMeasure.load(std::memory_order_relaxed)) return;
    jack_nframes_t curFrames;
    jack_time_t curUsecs, nextUsecs;
    float periodUsecs;
    if (jack_get_cycle_times(gClient, &curFrames, &curUsecs, &nextUsecs, &periodUsecs) != 0) return;
    const uint64_t rt = done > curUsecs ? done - curUsecs : 0;
    gBuffers.fetch_add(1, std::memory_order_relaxed);
    gWorkUs.fetch_add(done - entry, std::memory_order_relaxed);
    gRoundTripUs.fetch_add(rt, std::memory_order_relaxed);
    uint64_t prev = gMaxRoundTripUs.load(std::memory_order_relaxed);
    while (rt > prev && !gMaxRoundTripUs.compare_exchange_weak(prev, rt)) {
    }
}

int onXrun(void*) {
    gXruns.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

// The program's cost alone, for the same buffer, in this run.
void BM_ProgramWork(benchmark::State& state) {
    Program p;
    float out[512];
    for (auto _ : state) {
        p.render(out, 256);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_ProgramWork);

void BM_HostRoundTrip(benchmark::State& state) {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    if (!server) {
        state.SkipWithError("JACK_DEFAULT_SERVER is not set");
        return;
    }
    void* lib = dlopen(ZV_NATIVE_DIR "/libzv_audio_daw.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!lib) {
        state.SkipWithError("libzv_audio_daw.so not found");
        return;
    }
    auto init = reinterpret_cast<int64_t (*)()>(dlsym(lib, "_zv_audio_init"));
    auto start = reinterpret_cast<int64_t (*)()>(dlsym(lib, "_zv_audio_start"));
    auto stop = reinterpret_cast<void (*)()>(dlsym(lib, "_zv_audio_stop"));
    auto setCallback = reinterpret_cast<void (*)(uint64_t)>(dlsym(lib, "_zv_set_host_callback"));
    jack_status_t status{};
    gClient = jack_client_open("zv-bench", jack_options_t(JackNoStartServer | JackServerName), &status, server);
    if (!gClient || !init || !start || !stop || !setCallback) {
        state.SkipWithError("no JACK server or host exports");
        return;
    }
    jack_set_xrun_callback(gClient, &onXrun, nullptr);
    jack_activate(gClient);
    const char* secsEnv = std::getenv("ZV_BENCH_SECONDS");
    const int seconds = secsEnv ? std::max(1, std::atoi(secsEnv)) : 60;

    for (auto _ : state) {
        if (init() == 0 || (setCallback(reinterpret_cast<uint64_t>(&hostCallback)), start() == 0)) {
            state.SkipWithError("host did not start");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // settle
        gXruns = 0;
        gMeasure = true;
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        gMeasure = false;
        stop();
    }
    jack_deactivate(gClient);
    jack_client_close(gClient);
    const double n = double(std::max<uint64_t>(1, gBuffers.load()));
    const double work = double(gWorkUs.load()) / n;
    const double roundTrip = double(gRoundTripUs.load()) / n;
    state.counters["buffers"] = double(gBuffers.load());
    state.counters["work_us"] = work;
    state.counters["round_trip_us"] = roundTrip;
    state.counters["max_round_trip_us"] = double(gMaxRoundTripUs.load());
    state.counters["host_overhead_us"] = roundTrip - work;
    state.counters["overhead_ratio"] = work > 0 ? (roundTrip - work) / work : 0;
    state.counters["xruns"] = double(gXruns.load());
}
BENCHMARK(BM_HostRoundTrip)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
