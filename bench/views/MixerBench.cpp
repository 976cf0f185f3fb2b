// The mixing console with 64 track strips and live meters (offscreen raster, 1600 × 420): one
// full repaint at a device pixel ratio of 1 and 2, and one meter tick (new peaks published,
// the console's compare and the window's repaint of what changed, as the display tick does
// it), as a fraction of a 60 Hz frame (16.7 ms; goal: under a quarter) and as a ratio against
// filling the same image flat (the baseline, same run).
// Run: build/bin/bench_mixer
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "state/EngineState.h"
#include "views/controls/VerticalMeterView.h"
#include "views/mixer/LiveChannelStripView.h"
#include "views/mixer/MixerView.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"

#include "FrameTiming.h"
#include "ViewBenchMain.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

constexpr int kStrips = 64;

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct Console {
    EngineState engine{48000, 256};
    MixerView view{engine};
    PaintCounter meterPaints;
    int tick = 0;
    Console() {
        publish();
        view.resize(1600, 420);
        view.show();
        QCoreApplication::processEvents();
        view.trackStrip(0)->meter()->installEventFilter(&meterPaints);
    }
    // New peaks on every strip, as the poll publishes them.
    void publish() {
        std::vector<TrackState> tracks;
        for (int i = 0; i < kStrips; ++i) {
            TrackState t;
            t.id = uint32_t(i);
            t.index = uint32_t(i);
            t.gain = 0.8f;
            t.peak = float((i * 7 + tick) % 100) / 100.0f;
            tracks.push_back(t);
        }
        engine.tracks = std::move(tracks);
        engine.leftPeak = float(tick % 50) / 50.0f;
        engine.rightPeak = float(tick % 40) / 40.0f;
        ++tick;
    }
};

Console& console() {
    static Console* c = new Console;
    return *c;
}

void BM_MixerRepaint(benchmark::State& state) {
    const qreal dpr = qreal(state.range(0));
    const bool meterTick = state.range(1) != 0;
    Console& c = console();
    QImage img((QSizeF(c.view.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    double painted = 0, baseline = 0;
    c.meterPaints.paints = 0;
    for (auto _ : state) {
        baseline += seconds([&] {
            QPainter p(&img);
            p.fillRect(QRectF(QPointF(), QSizeF(c.view.size())), ZelvarColors::bgSecondary());
        });
        painted += seconds([&] {
            if (meterTick) {
                // changed() reaches the console, whose meters ask for a repaint; the window
                // then repaints what changed, as on a display tick.
                c.publish();
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
            } else {
                c.view.render(&img);
            }
        });
    }
    if (meterTick && c.meterPaints.paints < int(state.iterations()))
        state.SkipWithError("the meters did not repaint on every tick");
    state.counters["frame_fraction"] = painted / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? painted / baseline : 0;
}
BENCHMARK(BM_MixerRepaint)
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->ArgNames({"dpr", "meters"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zv::bench::runViewBenchmarks(argc, argv); }
