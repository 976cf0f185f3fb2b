// The main window's cost at 1600 × 1000 (offscreen raster): one full repaint of the root view,
// at a device pixel ratio of 1 and 2, with nothing open and with a sheet open over the window,
// as a fraction of a 60 Hz frame (16.7 ms; goal: under a quarter) and as a ratio against
// filling the same image flat (the baseline, same run); and one EngineState::changed()
// reaching every view of the window (idle: nothing to repaint).
// Run: build/bin/bench_main_window
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include "state/EngineState.h"
#include "views/main/ContentView.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"

#include "FrameTiming.h"
#include "ViewBenchMain.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

struct Window {
    EngineState engine{48000, 256};
    ContentView view{engine};
    Window() {
        view.resize(1600, 1000);
        view.show();
        QCoreApplication::processEvents();
    }
};

Window& window() {
    static Window* w = new Window;
    return *w;
}

void BM_FullRepaint(benchmark::State& state) {
    const qreal dpr = qreal(state.range(0));
    const bool sheet = state.range(1) != 0;
    Window& w = window();
    w.view.state().showSettings.set(sheet);
    QCoreApplication::processEvents();
    QImage img((QSizeF(w.view.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    double painted = 0, baseline = 0;
    for (auto _ : state) {
        baseline += seconds([&] {
            QPainter p(&img);
            p.fillRect(QRectF(QPointF(), QSizeF(w.view.size())), ZelvarColors::bgPrimary());
        });
        painted += seconds([&] { w.view.render(&img); });
    }
    state.counters["frame_fraction"] = painted / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? painted / baseline : 0;
    w.view.state().showSettings.set(false);
}
BENCHMARK(BM_FullRepaint)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->ArgNames({"dpr", "sheet"})
    ->Unit(benchmark::kMillisecond);

void BM_ChangedReachesEveryView(benchmark::State& state) {
    Window& w = window();
    double spent = 0;
    for (auto _ : state) spent += seconds([&] { emit w.engine.changed(); });
    state.counters["frame_fraction"] = spent / double(state.iterations()) / kFrameSeconds;
}
BENCHMARK(BM_ChangedReachesEveryView)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return zv::bench::runViewBenchmarks(argc, argv); }
