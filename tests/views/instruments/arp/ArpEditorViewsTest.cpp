// The arpeggiator editors as widgets on a headless engine: controls driven with QTest change the
// model and the engine; a tab switch and a new editor on the kept model lose nothing; the analog
// editor's playing-step poll; every editor renders at both ratios.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include "state/InstrumentFixture.h"
#include "views/controls/ChipButton.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/SliderRow.h"
#include "views/controls/TabStrip.h"
#include "views/controls/TempoStepper.h"
#include "views/instruments/arp/analog/AnalogArpView.h"
#include "views/instruments/arp/analog/AnalogPatternWidgets.h"
#include "views/instruments/arp/analog/AnalogStepGrid.h"
#include "views/instruments/arp/bass/BassArpView.h"
#include "views/instruments/arp/chord/ChordArpView.h"
#include "views/instruments/arp/drone/DroneArpView.h"
#include "views/instruments/arp/euclid/EuclideanArpView.h"
#include "views/instruments/arp/quick/QuickArpView.h"
#include "views/instruments/arp/random/RandomArpView.h"
#include "views/instruments/arp/shared/ArpHeader.h"
#include "views/theme/ThemeTestSupport.h"

namespace zv::test {
namespace {

using Tab = AnalogArpModel::Tab;

void clickAt(QWidget* w, QPointF p) { QTest::mouseClick(w, Qt::LeftButton, {}, p.toPoint()); }
// A press on a slider at a fraction of its width.
void slideTo(SliderRow* row, double fraction)
{
    HorizontalSlider* s = row->slider();
    clickAt(s, QPointF(fraction * s->width(), s->height() / 2.0));
}
void chooseTab(TabStrip* tabs, int i) { clickAt(tabs, tabs->tabRect(i).center()); }

class ArpViewsTest : public InstrumentTest {
protected:
    void SetUp() override
    {
        InstrumentTest::SetUp();
        EngineState::analogArpSwing = 0;
        EngineState::analogArpStepCount = 8;
    }
    template <class View, class Model>
    std::unique_ptr<View> open(Model& model)
    {
        auto v = std::make_unique<View>(s, model);
        v->resize(560, 760);
        v->show();
        drainEvents();
        return v;
    }
};

TEST_F(ArpViewsTest, AnalogEditsSurviveATabSwitchAndANewEditor)
{
    AnalogArpModel model;
    {
        auto v = open<AnalogArpView>(model);
        EXPECT_EQ(s.forthInstrument, ForthInstrument::analogArp);
        AnalogStepGrid* grid = v->stepGrid();
        clickAt(grid, grid->gridCell(2).center()); // step 3 off
        clickAt(grid, grid->laneCell(AnalogStepGrid::Lane::ratchet, 0).center());
        slideTo(v->slider("SWING", Tab::sequence), 0.5);
        slideTo(v->slider("STEPS", Tab::sequence), 1.0);
        chooseTab(v->tabs(), 2); // FILTER
        EXPECT_EQ(model.activeTab, Tab::filter);
        slideTo(v->slider("RESONANCE", Tab::filter), 1.0);
        chooseTab(v->tabs(), 0);
    }
    EXPECT_FALSE(model.stepEnabled[2]);
    EXPECT_EQ(model.stepRatchets[0], 2);
    EXPECT_EQ(model.stepCount, 16);
    EXPECT_NEAR(model.swing, 50, 1);
    EXPECT_EQ(model.resonance, 25);
    const float swing = EngineState::analogArpSwing;
    EXPECT_NEAR(swing, 50, 1);
    EXPECT_EQ(EngineState::analogArpStepCount, 16);
    // The window opens the editor again on the model it keeps: nothing is reset or resent.
    auto again = open<AnalogArpView>(model);
    EXPECT_FALSE(model.stepEnabled[2]);
    EXPECT_EQ(EngineState::analogArpSwing, swing);
    EXPECT_EQ(EngineState::analogArpStepCount, 16);
    EXPECT_EQ(again->slider("STEPS", Tab::sequence)->readout(), "16");
    EXPECT_EQ(again->slider("RESONANCE", Tab::filter)->readout(), QString("25.0 ") + AnalogArpEditor::kSelfOscWord);
    EXPECT_EQ(again->header()->subtitle(), "Self-oscillating. The filter sings.");
}

TEST_F(ArpViewsTest, AnalogControlsDoWhatTheySay)
{
    AnalogArpModel model;
    auto v = open<AnalogArpView>(model);
    struct Row {
        const char* what;
        std::function<void()> act;
        std::function<bool()> check;
    };
    const Row rows[] = {
        {"latch", [&] { clickAt(v->latchButton(), v->latchButton()->rect().center()); },
         [&] {
             return model.isLatched && EngineState::analogArpLatched && v->latchButton()->text() == "ON" &&
                    v->header()->badges().size() == 1;
         }},
        {"direction RAND", [&] { v->chip("DIRECTION", 4)->click(); },
         [&] { return model.direction == 4 && cb()->arpStepDirection.load() == 4 && v->chip("DIRECTION", 4)->isChecked(); }},
        {"octaves 3", [&] { v->chip("OCTAVES", 2)->click(); },
         [&] { return model.octaveRange == 3 && EngineState::analogArpOctaveRange == 3; }},
        {"oscillator SQR", [&] { v->chip("OSCILLATOR", 3)->click(); },
         [&] { return model.shapeIndex == 3 && EngineState::analogArpCurrentShape == 3; }},
        {"tempo up",
         [&] {
             TempoStepper* t = v->header()->tempo();
             const QRectF r = t->stepperRect();
             clickAt(t, QPointF(r.center().x(), r.top() + r.height() / 4));
         },
         [&] { return model.tempo == 121 && v->header()->tempo()->valueText() == "121"; }},
        {"preset row", [&] { v->presetRow(1)->click(); },
         [&] {
             return model.stepCount == EngineState::analogPatterns()[1].stepCount && model.activeTab == Tab::sequence;
         }},
        {"save C", [&] { v->memorySave(2)->click(); }, [&] { return v->memoryRecall(2)->isChecked(); }},
        {"clear", [&] { v->toolButton("CLEAR")->click(); },
         [&] { return std::all_of(model.stepEnabled.begin(), model.stepEnabled.end(), [](bool b) { return b; }); }},
        {"gain slider", [&] { slideTo(v->slider("GAIN", Tab::perform), 0.0); },
         [&] { return model.gain == 0 && v->slider("GAIN", Tab::perform)->readout() == "0%"; }},
    };
    for (const Row& r : rows) {
        r.act();
        drainEvents();
        EXPECT_TRUE(r.check()) << r.what;
    }
}

TEST_F(ArpViewsTest, ThePlayingStepIsPolledTwentyFiveTimesASecondWhileShown)
{
    AnalogArpModel model;
    auto v = open<AnalogArpView>(model);
    EXPECT_EQ(AnalogArpView::kPollMs, 40);
    EXPECT_TRUE(v->polling());
    v->hide();
    EXPECT_FALSE(v->polling());
    v->show();
    EXPECT_TRUE(v->polling());
}

TEST_F(ArpViewsTest, SmallEditorsKeepTheirSettingsAndReachTheEngine)
{
    QuickArpModel quick;
    {
        auto v = open<QuickArpView>(quick);
        chooseTab(v->frame().tabs, 2);
        v->controls().chip("DIRECTION", 1)->click();
        slideTo(v->controls().sliderRow("GATE"), 0.0);
        chooseTab(v->frame().tabs, 0);
    }
    EXPECT_EQ(quick.direction, 1);
    EXPECT_EQ(quick.gateLength, 10);
    EXPECT_EQ(cb()->arpStepDirection.load(), 1);
    auto q2 = open<QuickArpView>(quick);
    EXPECT_EQ(q2->controls().sliderRow("GATE")->readout(), "10%");
    EXPECT_TRUE(q2->controls().chip("DIRECTION", 1)->isChecked());

    ChordArpModel chord;
    auto c = open<ChordArpView>(chord);
    c->controls().chip({}, 3)->click();
    EXPECT_EQ(chord.chordType, 3);
    EXPECT_EQ(EngineState::chordArpType, EngineState::ChordArpType::diminished);
    EXPECT_EQ(c->controls().sectionLabel("gain")->text(), "GAIN  50%");

    BassArpModel bass;
    auto b = open<BassArpView>(bass);
    b->controls().chip({}, 4)->click();
    EXPECT_EQ(EngineState::bassArpOctaveLock, 4);

    RandomArpModel random;
    auto r = open<RandomArpView>(random);
    HorizontalSlider* octaves = r->controls().sectionSlider("octaveRange");
    clickAt(octaves, QPointF(octaves->width() * 0.6, 8)); // 1 + 3 * 0.6 = 2.8 -> 3
    EXPECT_EQ(random.octaveRange, 3);
    EXPECT_EQ(EngineState::randomArpOctaveRange, 3);
    EXPECT_EQ(r->controls().sectionLabel("octaveRange")->text(), "OCTAVE RANGE  3");

    DroneArpModel drone;
    auto d = open<DroneArpView>(drone);
    EXPECT_EQ(d->controls().sectionLabel("rate")->text(), "0.50 Hz");

    EuclideanArpModel euclid;
    {
        auto e = open<EuclideanArpView>(euclid);
        slideTo(e->rhythmSlider(1), 1.0); // 16 steps
        chooseTab(e->frame().tabs, 1);
    }
    EXPECT_EQ(EngineState::euclideanSteps, 16);
    auto e2 = open<EuclideanArpView>(euclid);
    EXPECT_EQ(e2->notation()->text(), "E(5,16)");
    EXPECT_EQ(e2->frame().pages->currentIndex(), 1);
}

TEST_F(ArpViewsTest, EveryEditorRendersOnItsBackgroundAtBothRatios)
{
    AnalogArpModel analog;
    QuickArpModel quick;
    EuclideanArpModel euclid;
    ChordArpModel chord;
    DroneArpModel drone;
    RandomArpModel random;
    BassArpModel bass;
    std::vector<std::pair<std::unique_ptr<QWidget>, QColor>> views;
    views.emplace_back(open<AnalogArpView>(analog), QColor::fromRgbF(0.03f, 0.03f, 0.03f));
    views.emplace_back(open<QuickArpView>(quick), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    views.emplace_back(open<EuclideanArpView>(euclid), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    views.emplace_back(open<ChordArpView>(chord), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    views.emplace_back(open<DroneArpView>(drone), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    views.emplace_back(open<RandomArpView>(random), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    views.emplace_back(open<BassArpView>(bass), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (auto& [view, bg] : views) {
            for (const qreal dpr : {1.0, 2.0}) {
                const QImage img = renderWidget(*view, dpr);
                ASSERT_FALSE(img.isNull());
                // The editor's own background at the foot, whatever the theme.
                EXPECT_TRUE(near(at(img, 4, view->height() - 4), bg)) << view->metaObject()->className();
                EXPECT_GT(inkPixels(img), 1000) << view->metaObject()->className();
            }
        }
    }
    useTheme(ThemeManager::darkId);
    // The analog grid: a step in range is silver at 0.35 over the tab's background.
    auto* a = static_cast<AnalogArpView*>(views[0].first.get());
    const QImage img = renderWidget(*a->stepGrid(), 2.0, QColor::fromRgbF(0.03f, 0.03f, 0.03f));
    const QColor inRange = at(img, a->stepGrid()->gridCell(0).center().x(), 30);
    const QColor outOfRange = at(img, a->stepGrid()->gridCell(12).center().x(), 30);
    EXPECT_GT(luminance(inRange), 0.2);
    EXPECT_LT(luminance(outOfRange), 0.1);
}

} // namespace
} // namespace zv::test
