// The processor load chart: callback load from known durations (and an empty buffer guarded),
// the running blocks by table, the budget segments and totals, the colour thresholds, the
// thermal state from a thermal tree, and the panel's timer, menu and clear button.
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/meters/CPUFlameChartView.h"
#include "views/meters/ProcessorLoad.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

std::vector<std::string> names(const std::vector<EffectBenchmark>& effects)
{
    std::vector<std::string> out;
    for (const auto& e : effects) out.push_back(e.name);
    return out;
}

TEST(ProcessorLoad, CallbackLoadFromKnownDurations)
{
    struct Case {
        double ms;
        uint32_t buffer;
        double rate;
        std::optional<double> load;
    };
    const Case cases[] = {
        {2.0, 256, 48000, 37.5},
        {3.0, 256, 48000, 56.25},
        {1.0, 256, 0, 1.0 / 256000 * 100}, // a rate of 0 divides by 1
        {6.9333, 256, 48000, 130.0},
        {2.0, 0, 48000, std::nullopt}, // an empty buffer is guarded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        const auto load = processorload::callbackLoadPercent(c.ms, c.buffer, c.rate);
        ASSERT_EQ(load.has_value(), c.load.has_value());
        if (load) {
            EXPECT_NEAR(*load, *c.load, 1e-3);
        }
    }
    struct Colour {
        double usage;
        QColor expected;
    };
    for (const Colour& c : {Colour{0.9, ZelvarColors::meterRed()}, Colour{0.8, ZelvarColors::meterOrange()},
                            Colour{0.5, ZelvarColors::meterYellow()}, Colour{0.2, ZelvarColors::meterGreen()}})
        EXPECT_EQ(processorload::segmentColor(c.usage), c.expected) << c.usage;
}

TEST(ProcessorLoad, RunningBlocksSegmentsAndTotals)
{
    EngineState engine(48000, 256);
    engine.fxChainEnabled.clear();
    EXPECT_TRUE(processorload::activeEffects(engine).empty());
    struct Case {
        const char* what;
        std::function<void()> set;
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"synth instrument with the poly synth",
         [&] {
             engine.forthInstrument = ForthInstrument::synth;
             engine.instrumentMode.kind = InstrumentMode::Case::synth;
         },
         {"GAIN", "SYNTH", "RIRODUREV"}},
        {"sculptor: no row of its short name",
         [&] {
             engine.forthInstrument = ForthInstrument::sculptor;
             engine.instrumentMode.kind = InstrumentMode::Case::arp;
         },
         {"GAIN", "SCULPTOR"}},
        {"playing with reverb and metronome",
         [&] {
             engine.forthInstrument = ForthInstrument::none;
             engine.isPlaying = true;
             engine.fxChainEnabled = {{"reverb", true}, {"delay", false}, {"nosuch", true}};
             engine.metronomeEnabled = true;
         },
         {"GAIN", "REVERB", "METRONOME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(names(processorload::activeEffects(engine)), c.blocks);
    }

    // Segments: from the left edge, as wide as the budget share; labels only over 20 points.
    const auto& table = processorload::benchmarks();
    const std::vector<EffectBenchmark> blocks{processorload::makeEntry("SCULPT-OSC", table.at("SCULPT-OSC")),
                                              processorload::makeEntry("BIG", {10666.5, 10})};
    const auto strip = processorload::strip(blocks, 300, 100);
    ASSERT_EQ(strip.size(), 2u);
    EXPECT_NEAR(strip[0].rect.width(), 32.0 / 21333.0 * 300, 1e-9);
    EXPECT_TRUE(strip[0].label.isEmpty());
    EXPECT_EQ(strip[1].rect.left(), strip[0].rect.right());
    EXPECT_NEAR(strip[1].rect.width(), 150, 1e-6);
    EXPECT_EQ(strip[1].label, QStringLiteral("BIG"));
    EXPECT_EQ(strip[1].rect.top(), 84);
    EXPECT_EQ(strip[1].colour, ZelvarColors::meterYellow());
    const auto t = processorload::totals(blocks);
    EXPECT_NEAR(t.costUs, 10698.5, 1e-9);
    EXPECT_EQ(t.bytes, 706);
    EXPECT_NEAR(t.budgetPercent, 10698.5 / 21333.0 * 100, 1e-9);
    EXPECT_NE(blocks[0].id, blocks[1].id);
}

TEST(ProcessorLoad, ThermalStateFromTheThermalTree)
{
    QTemporaryDir root;
    const auto zone = [&](int i, long long temp, std::vector<std::pair<std::string, long long>> trips) {
        const QString dir = root.filePath(QStringLiteral("class/thermal/thermal_zone%1").arg(i));
        QDir().mkpath(dir);
        std::ofstream(dir.toStdString() + "/temp") << temp << "\n";
        for (size_t t = 0; t < trips.size(); ++t) {
            std::ofstream(dir.toStdString() + "/trip_point_" + std::to_string(t) + "_type") << trips[t].first << "\n";
            std::ofstream(dir.toStdString() + "/trip_point_" + std::to_string(t) + "_temp") << trips[t].second << "\n";
        }
    };
    EXPECT_EQ(processorload::thermalStateLabel(root.path()), QStringLiteral("Unknown"));
    zone(0, 45000, {{"passive", 80000}, {"critical", 105000}});
    EXPECT_EQ(processorload::thermalStateLabel(root.path()), QStringLiteral("Nominal"));
    zone(1, 85000, {{"passive", 80000}, {"hot", 95000}, {"critical", 105000}});
    EXPECT_EQ(processorload::thermalStateLabel(root.path()), QStringLiteral("Fair"));
    zone(2, 96000, {{"hot", 95000}, {"critical", 105000}});
    EXPECT_EQ(processorload::thermalStateLabel(root.path()), QStringLiteral("Serious"));
    zone(3, 106000, {{"critical", 105000}});
    EXPECT_EQ(processorload::thermalStateLabel(root.path()), QStringLiteral("Critical"));
    EXPECT_GT(processorload::processMemoryMB(), 1.0);
}

class CPUFlameChartTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
};

TEST_F(CPUFlameChartTest, TicksKeepSixtySamplesAndAnEmptyBufferKeepsTheLastLoad)
{
    CPUFlameChartView view(engine);
    EXPECT_EQ(view.cpuHistory().size(), 60u);
    EXPECT_EQ(view.thermalStateLabel(), QStringLiteral("Nominal"));
    view.resize(460, view.sizeHint().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_TRUE(view.isPolling());

    engine.callbackDurationMs = 2.0f;
    engine.currentBufferSize = 256u;
    engine.currentSampleRate = 48000u;
    view.updateMetrics();
    EXPECT_NEAR(view.callbackLoadPercent(), 37.5, 1e-3);
    EXPECT_EQ(view.cpuHistory().size(), 60u);
    EXPECT_NEAR(view.cpuHistory().back(), 37.5, 1e-3);
    engine.currentBufferSize = 0u;
    engine.callbackDurationMs = 4.0f;
    view.updateMetrics();
    EXPECT_NEAR(view.callbackLoadPercent(), 37.5, 1e-3);
    EXPECT_NEAR(view.cpuHistory().back(), 37.5, 1e-3);
    EXPECT_GT(view.processMemoryMB(), 1.0);

    // ADD appends until the next tick; CLEAR empties.
    engine.fxChainEnabled.clear();
    view.updateMetrics();
    EXPECT_TRUE(view.activeEffects().empty());
    const QList<QAction*> items = view.addMenu()->actions();
    ASSERT_EQ(items.size(), 14);
    EXPECT_EQ(items.front()->text(), QStringLiteral("ARCADE"));
    EXPECT_EQ(items.back()->text(), QStringLiteral("TREMOLO"));
    for (QAction* a : items)
        if (a->text() == QStringLiteral("DRUMS")) a->trigger();
    EXPECT_EQ(names(view.activeEffects()), std::vector<std::string>{"DRUMS"});
    QTest::mouseClick(view.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(view.activeEffects().empty());

    engine.forthInstrument = ForthInstrument::drums;
    engine.currentBufferSize = 256u;
    engine.callbackDurationMs = 4.5f; // 84 %: the newest point near the top
    for (int i = 0; i < 3; ++i) view.updateMetrics();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            const QImage img = renderWidget(view, dpr);
            const QRectF chart = view.chartRect();
            EXPECT_TRUE(near(at(img, chart.left() + 3, chart.top() + 3), ZelvarColors::bgInset(), 3));
            // The load line at the right end, near 84 % of the height.
            bool line = false;
            for (qreal y = chart.top() + chart.height() * 0.10; y < chart.top() + chart.height() * 0.22; y += 0.5)
                line |= near(at(img, chart.right() - 2, y), ZelvarColors::accentPrimary(), 40);
            EXPECT_TRUE(line);
            // GAIN's segment starts at the left edge of the strip, green at 0.6 over the inset.
            const QColor seg = at(img, chart.left() + 0.2, chart.bottom() - 8);
            EXPECT_FALSE(near(seg, ZelvarColors::bgInset(), 3));
        }
    }
    view.hide();
    EXPECT_FALSE(view.isPolling());
}

} // namespace
} // namespace zv::test
