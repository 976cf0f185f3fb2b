// The transport bar's cost. A full repaint of the bar at a device pixel ratio of 2, as a
// fraction of a 60 Hz frame (16.7 ms) and as a ratio against flat fills of the same area (the
// baseline, same run); and one display tick while the transport runs (a new position reaching
// the bar and the position display repainting) against a tick in which nothing the bar shows
// changed (the baseline: the compare alone).
// Run: build/bin/bench_transport
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

#include "bridge/audio/AudioDeviceMonitor.h"
#include "state/EngineState.h"
#include "views/main/ContentViewState.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/transport/PositionLCD.h"
#include "views/transport/TransportView.h"
#include "views/transport/TransportReadouts.h"

#include "FrameTiming.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

// No sound devices are probed while measuring.
class NoDevices : public AudioDeviceSource {
public:
    std::vector<AudioDeviceSnapshot> probe() override { return {}; }
};

void report(benchmark::State& state, double measured, double baseline) {
    state.counters["frame_fraction"] = measured / double(state.iterations()) / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? measured / baseline : 0;
}

struct Rig {
    EngineState state{48000, 256};
    ContentViewState view;
    TransportView bar{state, TransportBindings::of(view)};
    Rig() {
        bar.resize(1600, bar.sizeHint().height());
        bar.show();
        QCoreApplication::processEvents();
    }
};

void BM_TransportBarRepaintAt2x(benchmark::State& state) {
    Rig rig;
    QImage img(rig.bar.size() * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    double bar = 0, baseline = 0;
    for (auto _ : state) {
        baseline += seconds([&] {
            QPainter p(&img);
            p.fillRect(QRectF(QPointF(), QSizeF(rig.bar.size())), ZelvarColors::bgPanel());
        });
        bar += seconds([&] { rig.bar.render(&img); });
    }
    report(state, bar, baseline);
}
BENCHMARK(BM_TransportBarRepaintAt2x)->Unit(benchmark::kMillisecond);

void BM_PlayingTick(benchmark::State& state) {
    Rig rig;
    PositionLCD* lcd = rig.bar.readouts()->positionLCD();
    double tick = 0, idle = 0;
    uint64_t position = 0;
    for (auto _ : state) {
        // A tick that changes nothing the bar shows: every view compares and stays idle.
        idle += seconds([&] {
            rig.state.leftPeak = float(position % 7) / 7;
            QCoreApplication::processEvents();
        });
        tick += seconds([&] {
            position += 800; // one display frame of audio at 48 kHz
            rig.state.positionSamples = position;
            QCoreApplication::processEvents();
            lcd->repaint();
        });
    }
    report(state, tick, idle);
}
BENCHMARK(BM_PlayingTick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    ThemeManager::shared();
    AudioDeviceMonitor::setSource(std::make_shared<NoDevices>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioDeviceMonitor::setSource(nullptr);
    return 0;
}
