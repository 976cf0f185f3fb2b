// The controller instrument's panel: the header's readouts and badges, the selectors (a table of
// clicks and what changes), replica drags reaching the instrument through routeCC, and the
// waveform display's columns.
#include <QTest>

#include "ControllerTestSupport.h"
#include "state/ControllerParamIds.h"
#include "state/EngineState.h"
#include "support/EventLoop.h"
#include "views/controls/InteractiveFader.h"
#include "views/controls/InteractiveKnob.h"
#include "views/midi/AKAILayoutView.h"
#include "views/midi/ControllerScope.h"
#include "views/midi/ControllerView.h"
#include "views/midi/GroupPalette.h"
#include "views/midi/LaunchkeyFullView.h"
#include "views/midi/PartitionPanel.h"
#include "views/midi/WaveConstructorPanel.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {
namespace {

using Case = InstrumentMode::Case;

class ControllerViewTest : public ThemeTest {
protected:
    EngineState engine{48000, 256};
    std::unique_ptr<ControllerView> open()
    {
        auto v = std::make_unique<ControllerView>(engine);
        v->resize(1700, 1000);
        v->show();
        drainEvents();
        return v;
    }
};

TEST_F(ControllerViewTest, InitialHeader)
{
    auto v = open();
    EXPECT_EQ(v->cutoffText(), "CUTOFF 5000 Hz");
    EXPECT_EQ(v->gainText(), "GAIN 60%");
    EXPECT_EQ(v->selectedPartition(), PartitionMode::mono);
    EXPECT_EQ(v->selectedConstructor(), WaveConstructor::waveShaper);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " @" << dpr);
            const QImage img = renderWidget(*v, dpr);
            const QColor page = QColor::fromRgbF(0.08f, 0.08f, 0.09f);
            EXPECT_TRUE(near(at(img, 5, 5), page, 2));
            const QRectF badge = v->constructorBadgeRect();
            EXPECT_TRUE(near(at(img, badge.left() + 2, badge.top() + 2), over(withOpacity(ControllerView::accentColor, 0.08), page), 3));
            // The waveform display's well.
            const QRect scope = v->scope()->geometry();
            EXPECT_TRUE(near(at(img, scope.left() + 12, scope.top() + 12), QColor::fromRgbF(0.06f, 0.06f, 0.07f), 3));
        }
    }
}

TEST_F(ControllerViewTest, SelectorsChangeOnlyTheBadgesAndPanels)
{
    auto v = open();
    PartitionPanel* parts = v->partitionPanel();
    WaveConstructorPanel* cards = v->constructorPanel();
    const std::vector<float> params = engine.controllerParams.get();
    struct Step {
        std::optional<PartitionMode> partition;
        std::optional<WaveConstructor> constructor;
    };
    const Step steps[] = {{PartitionMode::sixteenCh, {}}, {{}, WaveConstructor::fullSynth}, {PartitionMode::sixteenCh, {}},
                          {PartitionMode::eightCh, {}},   {{}, WaveConstructor::splits},    {{}, WaveConstructor::splits},
                          {PartitionMode::mono, {}}};
    PartitionMode expectP = PartitionMode::mono;
    WaveConstructor expectC = WaveConstructor::waveShaper;
    for (const Step& s : steps) {
        if (s.partition) {
            QTest::mouseClick(parts, Qt::LeftButton, {}, parts->buttonRect(*s.partition).center().toPoint());
            expectP = *s.partition;
        } else {
            QTest::mouseClick(cards, Qt::LeftButton, {}, cards->cardRect(*s.constructor).center().toPoint());
            expectC = *s.constructor;
        }
        drainEvents();
        EXPECT_EQ(v->selectedPartition(), expectP);
        EXPECT_EQ(v->selectedConstructor(), expectC);
        for (WaveConstructor c : waveconstructor::allCases) EXPECT_EQ(cards->mappingRect(c).isEmpty(), c != expectC);
    }
    EXPECT_EQ(engine.controllerParams.get(), params);
    EXPECT_FALSE(engine.ccFlashedParamId.get());
}

TEST_F(ControllerViewTest, PartitionAndConstructorTables)
{
    EXPECT_EQ(partitionmode::fromRawValue("8-CH"), PartitionMode::eightCh);
    EXPECT_EQ(partitionmode::fromRawValue("6 BAND"), PartitionMode::sixBand);
    for (const char* bad : {"8-ch", "6-BAND", "6 band", "MONO ", ""}) EXPECT_FALSE(partitionmode::fromRawValue(bad)) << bad;
    EXPECT_EQ(waveconstructor::fromRawValue("FULL SYNTH"), WaveConstructor::fullSynth);
    EXPECT_FALSE(waveconstructor::fromRawValue("full synth"));
    EXPECT_EQ(partitionmode::detail(PartitionMode::mono), "48K + 16F + 32B → 1 instrument");
    EXPECT_EQ(partitionmode::detail(PartitionMode::sixteenCh), "3K + 1F + 2B × 16 (per column)");
    for (auto [m, dots] : {std::pair{PartitionMode::mono, 1}, {PartitionMode::quad, 4}, {PartitionMode::sixteenCh, 8},
                           {PartitionMode::threeLay, 3}, {PartitionMode::spectral, 3}})
        EXPECT_EQ(partitionmode::glyphDots(m), dots);

    // The glyph dots in the group colours, whether selected or not.
    auto v = open();
    PartitionPanel* parts = v->partitionPanel();
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = renderWidget(*parts, dpr);
        for (PartitionMode m : {PartitionMode::sixteenCh, PartitionMode::spectral}) {
            const auto dots = parts->dotCentres(m);
            for (size_t k = 0; k < dots.size(); ++k)
                EXPECT_TRUE(near(at(img, dots[k].x(), dots[k].y()), GroupPalette::colors()[k], 40)) << k;
        }
    }
}

TEST_F(ControllerViewTest, ReplicaDragsReachTheControllerInstrument)
{
    auto v = open();
    // The Launchkey's first knob drives the cutoff (id 1).
    ASSERT_EQ(lkKnobParamIds[0], 1);
    InteractiveKnob* cutoff = v->launchkey()->knobs()[0];
    engine.instrumentMode.kind = Case::fm;
    drag(cutoff, {20, 20}, {0, -300});
    drainEvents();
    EXPECT_EQ(engine.ccFlashedParamId.get(), std::optional<int64_t>(1));
    EXPECT_EQ(v->cutoffText(), "CUTOFF 5000 Hz");

    engine.controllerState.modify([](auto& p) { p->lkKnobs[0] = 0; });
    engine.instrumentMode.kind = Case::controller;
    // The MIDImix's first fader drives the gain (id 7).
    ASSERT_EQ(akaiFaderParamIds[0], 7);
    InteractiveFader* gain = v->akai()->faders()[0];
    drag(cutoff, {20, 20}, {0, -300});
    drainEvents();
    EXPECT_EQ(v->cutoffText(), "CUTOFF 20000 Hz");
    drag(gain, {20, 60}, {0, 300});
    drainEvents();
    EXPECT_EQ(v->gainText(), "GAIN 0%");
    EXPECT_FLOAT_EQ(engine.controllerState.get()->akaiFaders[0], 0);
}

TEST(ControllerScopeTrace, Columns)
{
    EXPECT_FALSE(ControllerScope::drawable(10, 200));
    EXPECT_TRUE(ControllerScope::drawable(10.5, 200));
    EXPECT_TRUE(ControllerScope::trace({0.5f, 0.5f}, 10, 200).mean.isEmpty());
    EXPECT_TRUE(ControllerScope::trace({0.5f}, 100, 200).mean.isEmpty());

    // Two values: the mean line flat at the first value, the envelope between it and the centre.
    const auto two = ControllerScope::trace({0.5f, -1.0f}, 10.5, 200);
    ASSERT_EQ(two.mean.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_DOUBLE_EQ(two.mean[i].y(), 100 - 85 * 0.5);
        EXPECT_DOUBLE_EQ(two.upper[i].y(), two.mean[i].y());
        EXPECT_DOUBLE_EQ(two.lower[i].y(), 100);
        EXPECT_DOUBLE_EQ(two.mean[i].x(), i);
    }
    // A value of 1 everywhere puts the mean at 0.075·h; an odd last value is ignored.
    std::vector<float> ones(2 * 400, 1.0f);
    ones.push_back(-5.0f);
    const auto full = ControllerScope::trace(ones, 100, 200);
    for (const QPointF& p : full.mean) EXPECT_NEAR(p.y(), 15, 1e-4);
    for (const QPointF& p : full.lower) EXPECT_NEAR(p.y(), 100, 1e-4);
    // Fewer pairs than columns: steps, column i reads pair ⌊i·frames/columns⌋.
    const auto steps = ControllerScope::trace({0.0f, 9, 1.0f, 9}, 12, 200);
    ASSERT_EQ(steps.mean.size(), 12);
    for (int i : {0, 3, 5}) EXPECT_DOUBLE_EQ(steps.mean[i].y(), 100) << i;
    for (int i : {7, 9, 11}) EXPECT_NEAR(steps.mean[i].y(), 15, 1e-4) << i;
}

} // namespace
} // namespace zv::test
