// The arrangement view with 200 tracks and 2,000 clips at 1600 × 1000 (offscreen raster): one
// full repaint, at a device pixel ratio of 1 and 2, and one scroll step (the repaint after the
// wheel moved the lanes), as a fraction of a 60 Hz frame (16.7 ms; goal: under a quarter) and as
// a ratio against filling the same image flat (the baseline, same run).
// Run: build/bin/bench_timeline
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include "state/EngineState.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/timeline/TimelineView.h"

#include "FrameTiming.h"
#include "ViewBenchMain.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

struct Arrangement {
    EngineState engine{48000, 256};
    TimelineView view{engine};
    Arrangement() {
        for (int t = 0; t < 200; ++t) {
            engine.addArrangementTrack("Track " + std::to_string(t + 1), std::nullopt, 0);
            for (int c = 0; c < 10; ++c)
                engine.addArrangementClip(t, "/music/take " + std::to_string(c) + ".wav",
                                          uint64_t(c) * 3 * 48000, 2 * 48000);
        }
        engine.clearUndoHistory();
        view.resize(1600, 1000);
        view.show();
        QCoreApplication::processEvents();
    }
};

Arrangement& arrangement() {
    static Arrangement* a = new Arrangement;
    return *a;
}

void BM_TimelineRepaint(benchmark::State& state) {
    const qreal dpr = qreal(state.range(0));
    const bool scrolling = state.range(1) != 0;
    Arrangement& a = arrangement();
    QImage img((QSizeF(a.view.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    double painted = 0, baseline = 0;
    for (auto _ : state) {
        baseline += seconds([&] {
            QPainter p(&img);
            p.fillRect(QRectF(QPointF(), QSizeF(a.view.size())), ZelvarColors::bgPrimary());
        });
        painted += seconds([&] {
            if (scrolling) {
                TimelineAxis axis = a.view.axis();
                axis.scrollOffsetX = axis.scrollOffsetX > 2000 ? 0 : axis.scrollOffsetX + 16;
                a.view.setAxis(axis);
            }
            a.view.render(&img);
        });
    }
    state.counters["frame_fraction"] = painted / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? painted / baseline : 0;
}
BENCHMARK(BM_TimelineRepaint)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->ArgNames({"dpr", "scroll"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zv::bench::runViewBenchmarks(argc, argv); }
