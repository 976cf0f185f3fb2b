// Cost of handing work to a named serial queue, against calling the same work inline.
#include <benchmark/benchmark.h>

#include <atomic>

#include "platform/SerialQueue.h"

static void BM_Inline(benchmark::State& state) {
    std::atomic<int> n{0};
    for (auto _ : state) {
        n.fetch_add(1, std::memory_order_relaxed);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_Inline);

static void BM_SerialQueueAsyncThenSync(benchmark::State& state) {
    zv::SerialQueue q("com.zelvar.bench");
    std::atomic<int> n{0};
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) q.async([&] { n.fetch_add(1, std::memory_order_relaxed); });
        q.sync([] {});
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_SerialQueueAsyncThenSync);

BENCHMARK_MAIN();
