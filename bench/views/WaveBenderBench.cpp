// The wave bender's software rendering: one frame of the tube at 800 × 500 (offscreen raster,
// pixel ratio 1) built from the peaks of a 4,096-point overview, as a fraction of a 60 Hz frame
// (16.7 ms; goal under a half) and as a ratio against filling the same image flat; and the
// rebuild of the surface after one bend, as a fraction of a frame. The tube is measured at the
// editor's largest column count (800) and at one column per overview point (4,096); the flat
// ribbon at 300 columns, the most the editor asks of it.
// Run: build/bin/bench_wave_bender
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "views/waveform/VuzuVedaerScene.h"
#include "views/waveform/VuzuVedaerView.h"

#include "FrameTiming.h"
#include "ViewBenchMain.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

constexpr int kOverview = 4096;
const QSizeF kSize(800, 500);

// The overview of a phrase: a 440 Hz tone under a slow swell, 4,096 points.
std::vector<float> overview()
{
    std::vector<float> v(kOverview);
    for (int i = 0; i < kOverview; ++i)
        v[std::size_t(i)] = float(0.8 * std::sin(2 * std::numbers::pi * 37.3 * i / kOverview) *
                                  (0.5 + 0.5 * std::sin(2 * std::numbers::pi * 3.0 * i / kOverview)));
    return v;
}

VuzuVedaerView viewOf(VuzuVedaerMode mode, int columns)
{
    const std::vector<float> o = overview();
    VuzuVedaerView v;
    v.mode = mode;
    v.viewSize = kSize;
    v.peaks.resize(std::size_t(columns));
    for (int c = 0; c < columns; ++c) {
        const int a = c * kOverview / columns, b = std::max((c + 1) * kOverview / columns, a + 1);
        float lo = 1, hi = -1;
        for (int i = a; i < b; ++i) lo = std::min(lo, o[std::size_t(i)]), hi = std::max(hi, o[std::size_t(i)]);
        v.peaks[std::size_t(c)] = {lo, hi};
    }
    VuzuVedaPoint p;
    p.normalizedTime = 0.4f;
    p.amplitudeScale = 1.6f;
    p.driveAmount = 2;
    v.bendPoints = {p};
    return v;
}

void BM_RenderFrame(benchmark::State& state)
{
    const auto mode = state.range(0) ? VuzuVedaerMode::immersive : VuzuVedaerMode::inlineView;
    const int columns = int(state.range(1));
    VuzuVedaerScene scene(mode, [] { return 0.0; });
    scene.setView(viewOf(mode, columns));
    QImage flat(kSize.toSize(), QImage::Format_RGB32);
    double rendered = 0, baseline = 0;
    for (auto _ : state) {
        scene.advanceSpin(0.05); // a turning frame: nothing is reused
        rendered += seconds([&] { benchmark::DoNotOptimize(scene.render(kSize, 1).constBits()); });
        baseline += seconds([&] { flat.fill(VuzuVedaerScene::background()); });
        if (mode == VuzuVedaerMode::inlineView) scene.setView(viewOf(mode, columns)), scene.render(kSize, 1);
    }
    state.counters["frame_fraction"] = rendered / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? rendered / baseline : 0;
}
BENCHMARK(BM_RenderFrame)
    ->Args({1, 800})
    ->Args({1, kOverview})
    ->Args({0, 300})
    ->ArgNames({"tube", "columns"})
    ->Unit(benchmark::kMillisecond);

void BM_RebuildAfterBend(benchmark::State& state)
{
    VuzuVedaerView v = viewOf(VuzuVedaerMode::immersive, int(state.range(0)));
    double built = 0;
    int step = 0;
    SceneMesh surface; // kept across rebuilds, as the scene keeps its own
    for (auto _ : state) {
        v.bendPoints[0].amplitudeScale = 1.5f + 0.01f * float(step++ % 50);
        built += seconds([&] {
            v.buildSurface(surface);
            benchmark::DoNotOptimize(surface.triangles.data());
        });
    }
    state.counters["frame_fraction"] = built / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_RebuildAfterBend)->Arg(800)->Arg(kOverview)->ArgName("columns")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zv::bench::runViewBenchmarks(argc, argv); }
