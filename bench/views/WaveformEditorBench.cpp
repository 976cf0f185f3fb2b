// The waveform editor over a ten-minute stereo file at 48 kHz: one repaint of its wave area at
// 1600 × 400 (offscreen raster) with the whole file across the width and at sample level, as a
// fraction of a 60 Hz frame (16.7 ms) and as a ratio against filling the same image flat; and
// the computing of one zoom level's peaks as a ratio against a plain min/max pass over the same
// samples (same run).
// Run: build/bin/bench_waveform_editor
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/waveform/WaveformArea.h"
#include "views/waveform/WaveformEditorView.h"
#include "views/waveform/WaveformPeaks.h"

#include "FrameTiming.h"
#include "ViewBenchMain.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

constexpr uint64_t kFrames = 600ull * 48000;

struct Editor {
    EngineState engine;
    WaveformEditorView view{engine, Binding<std::string>::constant("mixer"), Binding<bool>::constant(false)};
    Editor() {
        float* b = engine.engine->prepareAudioBuffer(int64_t(kFrames * 2));
        for (uint64_t f = 0; f < kFrames; ++f)
            b[2 * f] = b[2 * f + 1] = 0.5f * float(std::sin(2 * std::numbers::pi * 220.0 * double(f) / 48000.0)) *
                                      float(0.5 + 0.5 * std::sin(double(f) / 48000.0));
        engine.engine->commitAudioBuffer(kFrames, 2, 48000);
        engine.loadedFileName = std::optional<std::string>("ten minutes.wav");
        engine.loadedSampleRate = 48000u;
        engine.loadedChannels = 2u;
        engine.loadedDuration = 600.0;
        view.resize(1600, 460);
        view.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

Editor& editor() {
    static Editor* e = new Editor;
    return *e;
}

void BM_WaveAreaRepaint(benchmark::State& state) {
    const bool sampleLevel = state.range(0) != 0;
    Editor& e = editor();
    e.engine.setZoom(sampleLevel ? 10000.0f : 1.0f);
    e.engine.setScrollOffset(sampleLevel ? 4321.0f : 0.0f);
    QCoreApplication::processEvents();
    WaveformArea& area = *e.view.area();
    const double fpc = double(kFrames) / (e.engine.zoom * area.width());
    if (const int level = WaveformPeaks::levelFor(fpc); level >= 0) e.view.peaks().computeNow(level);
    QImage img(area.size(), QImage::Format_ARGB32_Premultiplied);
    double painted = 0, baseline = 0;
    for (auto _ : state) {
        baseline += seconds([&] {
            QPainter p(&img);
            p.fillRect(img.rect(), ZelvarColors::bgInset());
        });
        painted += seconds([&] { area.render(&img); });
    }
    state.counters["frame_fraction"] = painted / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? painted / baseline : 0;
}
BENCHMARK(BM_WaveAreaRepaint)->Arg(0)->Arg(1)->ArgName("sample_level")->Unit(benchmark::kMillisecond);

void BM_PeakLevel(benchmark::State& state) {
    Editor& e = editor();
    const auto samples = e.engine.loadedSamples();
    const int shift = int(state.range(0));
    double level = 0, plain = 0;
    for (auto _ : state) {
        level += seconds([&] { benchmark::DoNotOptimize(WaveformPeaks::computeLevel(samples, shift)); });
        plain += seconds([&] {
            float lo = 0, hi = 0;
            const float* d = samples.samples.get();
            for (uint64_t i = 0; i < samples.frames * samples.channels; ++i) {
                lo = std::min(lo, d[i]);
                hi = std::max(hi, d[i]);
            }
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        });
    }
    state.counters["ratio"] = plain > 0 ? level / plain : 0;
}
BENCHMARK(BM_PeakLevel)->Arg(4)->Arg(10)->ArgName("shift")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zv::bench::runViewBenchmarks(argc, argv); }
