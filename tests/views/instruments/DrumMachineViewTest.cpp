// The drum machine editor on a headless engine: one table of control -> effect over the transport
// strip, grid, pads, sound section, header and keys; the knob drag rule; the appear action; and
// the grid and pads rendered in both themes at device pixel ratios 1 and 2.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <functional>
#include <memory>

#include "state/DrumMachineState.h"
#include "state/InstrumentFixture.h"
#include "views/controls/MenuPicker.h"
#include "views/controls/MidiLearnable.h"
#include "views/instruments/drums/DrumArcKnob.h"
#include "views/instruments/drums/DrumMachineView.h"
#include "views/instruments/drums/DrumPadGrid.h"
#include "views/instruments/drums/DrumStepGrid.h"
#include "views/instruments/drums/DrumTransportStrip.h"
#include "views/instruments/drums/DrumVoiceParams.h"
#include "views/theme/RaisedButton.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

class DrumEditorTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        useTheme(ThemeManager::darkId);
        view = std::make_unique<DrumMachineView>(s, dm);
        view->resize(760, 720);
        view->show();
        drainEvents();
    }
    void TearDown() override
    {
        dm.stop();
        view.reset();
        useTheme(ThemeManager::darkId);
    }
    DrumTransportStrip& strip() { return *view->transport(); }
    void click(QWidget* w, QPointF at = {-1, -1})
    {
        const QPoint p = at.x() < 0 ? w->rect().center() : at.toPoint();
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
    }

    DrumMachineState dm;
    std::unique_ptr<DrumMachineView> view;
};

TEST_F(DrumEditorTest, ShowingItMakesTheDrumsCurrentAndAttachesTheEngine)
{
    EXPECT_EQ(s.forthInstrument, FI::drums);
    EXPECT_EQ(dm.engineState(), &s);
    EXPECT_EQ(view->kitMenu()->selection(), "Booming");
}

TEST_F(DrumEditorTest, EveryControlChangesWhatItShould)
{
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> effect;
    };
    auto& st = strip();
    DrumStepGrid& grid = *view->stepGrid();
    const std::vector<Row> rows = {
        {"PLAY starts", [&] { click(st.playButton()); },
         [&] { return dm.playing() && st.playButton()->text() == "STOP" && st.playButton()->isActive(); }},
        {"STOP stops", [&] { click(st.playButton()); }, [&] { return !dm.playing() && st.playButton()->text() == "PLAY"; }},
        {"tempo slider top", [&] { st.tempoSlider()->setValue(300); },
         [&] { return dm.tempo() == 300 && st.tempoReadout()->text() == "300"; }},
        {"tempo slider bottom", [&] { st.tempoSlider()->setValue(st.tempoSlider()->minimum()); },
         [&] { return dm.tempo() == 40 && st.tempoReadout()->text() == "40"; }},
        {"swing slider top", [&] { st.swingSlider()->setValue(st.swingSlider()->maximum()); },
         [&] { return std::abs(dm.swing() - 0.75) < 1e-9 && st.swingReadout()->text() == "75%"; }},
        {"swing slider bottom", [&] { st.swingSlider()->setValue(0); },
         [&] { return dm.swing() == 0 && st.swingReadout()->text() == "0%"; }},
        {"STEPS 32", [&] { emit st.stepsMenu()->chosen("32"); },
         [&] { return dm.patternLength() == 32 && st.stepsMenu()->selection() == "32"; }},
        {"STEPS 16", [&] { emit st.stepsMenu()->chosen("16"); }, [&] { return dm.patternLength() == 16; }},
        {"pattern C", [&] { click(st.patternButton(2)); },
         [&] { return dm.currentPattern() == 2 && st.patternButton(2)->isActive() && !st.patternButton(0)->isActive(); }},
        {"grid cell", [&] { click(&grid, grid.cellRect(1, 2).center()); }, [&] { return dm.step(2, 1, 2).active; }},
        {"grid code SNR", [&] { click(&grid, grid.codeRect(1).center()); }, [&] { return dm.selectedVoice() == 1; }},
        {"COPY", [&] { click(st.copyButton()); },
         [&] { return dm.copySource() == 2 && st.copyButton()->text() == "PASTE" && st.copyButton()->isActive(); }},
        {"PASTE on A", [&] { click(st.patternButton(0)); click(st.copyButton()); },
         [&] { return dm.step(0, 1, 2).active && st.copyButton()->text() == "COPY"; }},
        {"CLR", [&] { click(st.clearButton()); }, [&] { return !dm.step(0, 1, 2).active && dm.step(2, 1, 2).active; }},
        {"chain on", [&] { click(st.chainButton()); },
         [&] { return dm.chainEnabled() && st.chainRow()->isVisible() && st.chainEntries().size() == 4; }},
        {"chain entry tapped", [&] { click(st.chainEntries()[0]); },
         [&] { return dm.patternChain() == std::vector<int>{1, 2, 3} && st.chainEntries().size() == 3; }},
        {"chain off", [&] { click(st.chainButton()); },
         [&] { return !dm.chainEnabled() && !st.chainRow()->isVisible() && dm.patternChain().size() == 3; }},
        {"pad Snare", [&] { click(view->pads(), view->pads()->padRect(1).center()); },
         [&] { return dm.selectedVoice() == 1 && dm.activePads().contains(1); }},
        {"pad Shaker (top left)", [&] { click(view->pads(), view->pads()->padRect(DrumPadGrid::padAt(0, 0)).center()); },
         [&] { return dm.selectedVoice() == 12; }},
        {"mode button", [&] { click(view->voiceParams()->modeButton()); },
         [&] { return dm.editMode() == DrumMachineState::EditMode::sound && view->voiceParams()->modeButton()->text() == "SHOW GRID"; }},
        {"kit Minimal", [&] { emit view->kitMenu()->chosen("Minimal"); },
         [&] { return dm.selectedKit() == "Minimal" && view->kitMenu()->selection() == "Minimal"; }},
        {"key z", [&] { EXPECT_TRUE(view->handleKey("z")); }, [&] { return dm.selectedVoice() == 0; }},
        {"key 1", [&] { EXPECT_TRUE(view->handleKey("1")); }, [&] { return dm.selectedVoice() == 12; }},
        {"key p passes on", [&] { EXPECT_FALSE(view->handleKey("p")); }, [&] { return dm.selectedVoice() == 12; }},
        {"space stops the project transport, not the drums",
         [&] { dm.play(); EXPECT_TRUE(view->handleKey(" ")); }, [&] { return dm.playing(); }},
    };
    for (const Row& r : rows) {
        r.act();
        drainEvents();
        EXPECT_TRUE(r.effect()) << r.control;
    }
}

TEST_F(DrumEditorTest, ALongPressTogglesTheAccentOfAnActiveStep)
{
    DrumStepGrid& grid = *view->stepGrid();
    const QPoint cell = grid.cellRect(0, 4).center().toPoint();
    dm.toggleStep(0, 4);
    QTest::mousePress(&grid, Qt::LeftButton, {}, cell);
    EXPECT_TRUE(waitFor([&] { return dm.step(0, 0, 4).accent; }, 5000));
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, cell);
    EXPECT_EQ(dm.step(0, 0, 4), (DrumStep{true, true, 127})) << "the long press also clicked";
}

TEST_F(DrumEditorTest, KnobsFollowTheSharedDragRuleAndTheSelectedVoice)
{
    DrumVoiceParams& params = *view->voiceParams();
    DrumArcKnob& level = *params.knob(7);
    EXPECT_EQ(level.displayValue(), "80");
    EXPECT_EQ(MidiLearnable::paramId(&level), 6037u);
    // Up 10 points: +10 (range 100 per 100 points), however many moves arrive on the way.
    QTest::mousePress(&level, Qt::LeftButton, {}, {22, 30});
    for (int y = 29; y >= 20; --y) QTest::mouseMove(&level, {22, y});
    QTest::mouseRelease(&level, Qt::LeftButton, {}, {22, 20});
    EXPECT_FLOAT_EQ(dm.voiceParam(0, "level"), 90);
    EXPECT_EQ(level.displayValue(), "90");
    // Far beyond the range stops at the ends.
    struct Case {
        float start, min, max;
        qreal dy;
        float want;
    };
    const Case cases[] = {{80, 0, 100, -10, 90}, {80, 0, 100, 500, 0}, {0, -24, 24, -1000, 24},
                          {607, 10, 2000, -50, 1602}, {0, -100, 100, 25, -50}};
    for (const Case& k : cases) EXPECT_FLOAT_EQ(DrumArcKnob::dragged(k.start, k.min, k.max, k.dy), k.want);

    // Another voice shows its own values; knobs without a stage are disabled with a tip.
    dm.selectVoice(1);
    drainEvents();
    EXPECT_EQ(level.displayValue(), "80");
    EXPECT_EQ(params.voiceName()->text(), "Snare");
    const std::vector<std::pair<int, bool>> enabled = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true},
                                                       {5, false}, {6, false}, {7, true}, {8, false}};
    for (const auto& [row, on] : enabled) {
        EXPECT_EQ(params.knob(row)->isEnabled(), on) << row;
        EXPECT_EQ(params.knob(row)->toolTip().isEmpty(), on) << row;
    }
    dm.selectVoice(0); // the kick has no filter: its tone knob is disabled too
    drainEvents();
    EXPECT_FALSE(params.knob(4)->isEnabled());
}

TEST_F(DrumEditorTest, GridAndPadsPaintTheirThemeColours)
{
    DrumStepGrid& grid = *view->stepGrid();
    dm.toggleStep(0, 0);
    dm.triggerPad(3);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << theme.toStdString() << " at " << dpr);
            const QImage g = renderWidget(grid, dpr);
            EXPECT_TRUE(near(at(g, grid.cellRect(0, 0).center().x() + 3, grid.cellRect(0, 0).center().y()), ZelvarColors::accentPrimary(), 12));
            EXPECT_TRUE(near(at(g, grid.cellRect(2, 1).center().x(), grid.cellRect(2, 1).center().y()), ZelvarColors::bgSurface(), 12));
            EXPECT_EQ(QSizeF(grid.cellRect(0, 0).size()), QSizeF(19, 16));
            const QImage p = renderWidget(*view->pads(), dpr);
            EXPECT_GT(inkPixels(p), 100);
        }
    }
    dm.setPatternLength(64);
    drainEvents();
    EXPECT_EQ(QSizeF(grid.cellRect(0, 63).size()), QSizeF(10, 12));
    EXPECT_GE(grid.sizeHint().width(), 32 + 64 * 10 + 63 * 2);
}

TEST(DrumStepGridColours, FollowTheirFlags)
{
    using G = DrumStepGrid;
    EXPECT_EQ(G::stepColor(true, true), ZelvarColors::stepHot());
    EXPECT_EQ(G::stepColor(true, false), ZelvarColors::accentPrimary());
    EXPECT_EQ(G::stepColor(false, true), withOpacity(ZelvarColors::playGreen(), 0.15));
    EXPECT_EQ(G::stepColor(false, false), ZelvarColors::bgSurface());
    EXPECT_EQ(G::stepBorderColor(false, true, true), ZelvarColors::playGreen());
    EXPECT_EQ(G::stepBorderColor(true, false, true), withOpacity(ZelvarColors::accentPrimary(), 0.8));
    EXPECT_EQ(G::stepBorderColor(false, false, true), ZelvarColors::metalMid());
    EXPECT_EQ(G::stepBorderColor(false, false, false), ZelvarColors::metalDark());
}

} // namespace
} // namespace zv::test
