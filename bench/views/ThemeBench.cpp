// The shared look's cost. Painting every decoration once, and every icon and symbol once, at a
// device pixel ratio of 2, each as a fraction of a 60 Hz frame (16.7 ms) and as a ratio against
// flat fills of the same areas (the baseline, same run); the first paint of the decorations,
// with every cached face and blurred shadow still to be made, separately. Reading the 53 theme colours through
// ZelvarColors against reading them from a palette held directly (ratio near 1: direct reads).
// Run: build/bin/bench_views
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>

#include "views/theme/FaceCache.h"
#include "views/theme/Shadows.h"
#include "views/theme/SymbolImage.h"
#include "views/theme/TabIconCanvas.h"
#include "views/theme/ThemeManager.h"
#include "views/theme/ZelvarColors.h"
#include "views/theme/ZelvarEffects.h"
#include "views/theme/ZelvarIcons.h"

#include "FrameTiming.h"

using namespace zv;
using zv::bench::kFrameSeconds;
using zv::bench::seconds;

namespace {

QImage canvas() {
    QImage img(QSize(1280, 800) * 2, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::black);
    return img;
}

// The areas of one panel's worth of decorations.
struct Layout {
    QRectF control{20, 20, 300, 160}, slot{340, 20, 200, 20}, lcd{560, 20, 160, 40}, header{0, 200, 1280, 30},
        section{20, 250, 400, 80};
    QRectF buttons[8];
    QRectF strips[8];
    Layout() {
        for (int i = 0; i < 8; ++i) buttons[i] = QRectF(20 + i * 80, 360, 64, 24);
        for (int i = 0; i < 8; ++i) strips[i] = QRectF(20 + i * 80, 420, 70, 340);
    }
};

void paintDecorations(QPainter& p, const Layout& l) {
    ZelvarEffects::controlInset(p, l.control, 4);
    ZelvarEffects::slotInset(p, l.slot, 3);
    ZelvarEffects::lcdInset(p, l.lcd, 4);
    ZelvarEffects::panelHeader(p, l.header);
    ZelvarEffects::synthSectionDivider(p, l.section);
    for (int i = 0; i < 8; ++i) {
        ZelvarEffects::raisedButton(p, l.buttons[i], i % 3 == 0, i % 3 == 1, ZelvarColors::playGreen(), 4);
        ZelvarEffects::chromeStroke(p, l.buttons[i].adjusted(0, 30, 0, 30), ZelvarColors::metalDark(), ZelvarColors::metalMid(), 4, 1);
        ZelvarEffects::channelStrip(p, l.strips[i], i == 2, i == 7);
    }
}

void paintFlat(QPainter& p, const Layout& l) {
    for (const QRectF& r : {l.control, l.slot, l.lcd, l.header, l.section}) p.fillRect(r, ZelvarColors::bgPanel());
    for (int i = 0; i < 8; ++i) {
        p.fillRect(l.buttons[i], ZelvarColors::bgSurface());
        p.fillRect(l.buttons[i].adjusted(0, 30, 0, 30), ZelvarColors::bgSurface());
        p.fillRect(l.strips[i], ZelvarColors::bgPanel());
    }
}

void report(benchmark::State& state, double kit, double baseline) {
    const double n = double(state.iterations());
    state.counters["frame_fraction"] = kit / n / kFrameSeconds;
    state.counters["ratio"] = baseline > 0 ? kit / baseline : 0;
}

void BM_DecorationsAt2x(benchmark::State& state) {
    const bool cold = state.range(0) != 0;
    QImage img = canvas();
    const Layout layout;
    double kit = 0, baseline = 0;
    for (auto _ : state) {
        if (cold) {
            shadows::clearCache();
            FaceCache::clear();
        }
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        baseline += seconds([&] { paintFlat(p, layout); });
        kit += seconds([&] { paintDecorations(p, layout); });
    }
    report(state, kit, baseline);
}
BENCHMARK(BM_DecorationsAt2x)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

void BM_IconsAt2x(benchmark::State& state) {
    QImage img = canvas();
    const QStringList& tabs = TabIconCanvas::ids();
    const QStringList& symbols = SymbolImage::names();
    double kit = 0, baseline = 0;
    for (auto _ : state) {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = ZelvarColors::textPrimary();
        auto cell = [](int i) { return QRectF(10 + (i % 40) * 30, 10 + (i / 40) * 30, 14, 14); };
        const int count = int(tabs.size() + symbols.size()) + 8;
        baseline += seconds([&] {
            for (int i = 0; i < count; ++i) p.fillRect(cell(i), c);
        });
        kit += seconds([&] {
            int i = 0;
            for (const QString& id : tabs) TabIconCanvas::paint(p, cell(i++), id, c);
            for (const QString& name : symbols) SymbolImage::paint(p, cell(i++), name, c);
            for (const char* icon : {"stop", "play", "pause", "record"}) TransportIconCanvas::paint(p, cell(i++), icon, c, 12);
            MidiIconCanvas::paint(p, cell(i++), c);
            for (float level : {0.0f, 0.2f, 0.8f}) SpeakerIconCanvas::paint(p, cell(i++), c, level);
        });
    }
    report(state, kit, baseline);
}
BENCHMARK(BM_IconsAt2x)->Unit(benchmark::kMillisecond);

void BM_ColourAccessors(benchmark::State& state) {
    const ThemePalette& held = ThemePalette::zelvarDark();
    double kit = 0, baseline = 0;
    constexpr int kRounds = 1000;
    for (auto _ : state) {
        baseline += seconds([&] {
            for (int r = 0; r < kRounds; ++r)
                for (const ThemeColorField& f : kThemeColorFields) benchmark::DoNotOptimize((held.*f.member).rgba());
        });
        kit += seconds([&] {
            for (int r = 0; r < kRounds; ++r) {
                benchmark::DoNotOptimize(ZelvarColors::bgInset().rgba());
                benchmark::DoNotOptimize(ZelvarColors::bgPrimary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::bgSecondary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::bgPanel().rgba());
                benchmark::DoNotOptimize(ZelvarColors::bgSurface().rgba());
                benchmark::DoNotOptimize(ZelvarColors::bgElevated().rgba());
                benchmark::DoNotOptimize(ZelvarColors::metalDark().rgba());
                benchmark::DoNotOptimize(ZelvarColors::metalMid().rgba());
                benchmark::DoNotOptimize(ZelvarColors::metalLight().rgba());
                benchmark::DoNotOptimize(ZelvarColors::metalHighlight().rgba());
                benchmark::DoNotOptimize(ZelvarColors::chrome().rgba());
                benchmark::DoNotOptimize(ZelvarColors::chromeBright().rgba());
                benchmark::DoNotOptimize(ZelvarColors::shineColor().rgba());
                benchmark::DoNotOptimize(ZelvarColors::accentPrimary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::accentSecondary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::accentHover().rgba());
                benchmark::DoNotOptimize(ZelvarColors::accentWarm().rgba());
                benchmark::DoNotOptimize(ZelvarColors::sculptorAccent().rgba());
                benchmark::DoNotOptimize(ZelvarColors::waveformColor().rgba());
                benchmark::DoNotOptimize(ZelvarColors::waveformRms().rgba());
                benchmark::DoNotOptimize(ZelvarColors::waveformHot().rgba());
                benchmark::DoNotOptimize(ZelvarColors::playGreen().rgba());
                benchmark::DoNotOptimize(ZelvarColors::recordRed().rgba());
                benchmark::DoNotOptimize(ZelvarColors::muteActive().rgba());
                benchmark::DoNotOptimize(ZelvarColors::soloActive().rgba());
                benchmark::DoNotOptimize(ZelvarColors::midiGreen().rgba());
                benchmark::DoNotOptimize(ZelvarColors::midiFlash().rgba());
                benchmark::DoNotOptimize(ZelvarColors::choirPurple().rgba());
                benchmark::DoNotOptimize(ZelvarColors::textBright().rgba());
                benchmark::DoNotOptimize(ZelvarColors::textPrimary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::textSecondary().rgba());
                benchmark::DoNotOptimize(ZelvarColors::textDisabled().rgba());
                benchmark::DoNotOptimize(ZelvarColors::lcdText().rgba());
                benchmark::DoNotOptimize(ZelvarColors::lcdBg().rgba());
                benchmark::DoNotOptimize(ZelvarColors::lcdDim().rgba());
                benchmark::DoNotOptimize(ZelvarColors::lcdBorder().rgba());
                benchmark::DoNotOptimize(ZelvarColors::meterGreenLow().rgba());
                benchmark::DoNotOptimize(ZelvarColors::meterGreen().rgba());
                benchmark::DoNotOptimize(ZelvarColors::meterYellow().rgba());
                benchmark::DoNotOptimize(ZelvarColors::meterOrange().rgba());
                benchmark::DoNotOptimize(ZelvarColors::meterRed().rgba());
                benchmark::DoNotOptimize(ZelvarColors::playheadColor().rgba());
                benchmark::DoNotOptimize(ZelvarColors::gridLine().rgba());
                benchmark::DoNotOptimize(ZelvarColors::gridBar().rgba());
                benchmark::DoNotOptimize(ZelvarColors::gridBeat().rgba());
                benchmark::DoNotOptimize(ZelvarColors::terminalGreen().rgba());
                benchmark::DoNotOptimize(ZelvarColors::terminalGreenBright().rgba());
                benchmark::DoNotOptimize(ZelvarColors::borderSubtle().rgba());
                benchmark::DoNotOptimize(ZelvarColors::borderAccent().rgba());
                benchmark::DoNotOptimize(ZelvarColors::selectionPurple().rgba());
                benchmark::DoNotOptimize(ZelvarColors::stepHot().rgba());
                benchmark::DoNotOptimize(ZelvarColors::tagInfo().rgba());
                benchmark::DoNotOptimize(ZelvarColors::tagWarning().rgba());
            }
        });
    }
    state.counters["ns_per_read"] = kit / double(state.iterations()) / (kRounds * 53.0) * 1e9;
    state.counters["ratio"] = baseline > 0 ? kit / baseline : 0;
}
BENCHMARK(BM_ColourAccessors)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zelvar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zelvar"));
    ThemeManager::shared();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
