// The master arpeggiator editor driven with QTest on a headless engine: one table of control ->
// effect (model and engine), the step grid's select-then-toggle rule and paging, the step detail,
// the perform commands, reopening on a kept model, and the rendering in both themes at 1x and 2x.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "state/ArpFixture.h"
#include "views/instruments/arp/master/MasterArpCanvases.h"
#include "views/instruments/arp/master/MasterArpView.h"
#include "views/instruments/arp/master/MasterPanelControls.h"
#include "views/instruments/arp/master/MasterStepGrid.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using S = ArpPatternEditorState;
using Tab = MasterArpView::MasterArpTab;

class MasterArpViewTest : public ArpTest {
protected:
    void SetUp() override
    {
        ArpTest::SetUp();
        useTheme(ThemeManager::darkId);
        view = std::make_unique<MasterArpView>(s, model);
        view->resize(900, 1400);
        view->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        view.reset();
        useTheme(ThemeManager::darkId);
    }
    template <class W = QWidget>
    W* find(const QString& name)
    {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    void click(QWidget* w, QPointF at = {-1, -1})
    {
        ASSERT_NE(w, nullptr);
        const QPoint p = at.x() < 0 ? w->rect().center() : at.toPoint();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p);
    }
    // Presses a slider at the fraction of its track.
    void slide(const QString& name, double fraction)
    {
        auto* sl = find<MasterSlider>(name);
        ASSERT_NE(sl, nullptr);
        const QRectF t = sl->track();
        const QPoint p(int(std::lround(t.left() + fraction * t.width())), int(t.center().y()));
        QTest::mousePress(sl, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseRelease(sl, Qt::LeftButton, Qt::NoModifier, p);
    }
    void tab(Tab t)
    {
        view->setActiveTab(t);
        QCoreApplication::processEvents();
    }
    void clickCell(int64_t shown)
    {
        MasterStepRow* row = view->stepGrid()->row();
        click(row, row->cell(shown).center() - QPointF(0, 10));
    }

    S model;
    std::unique_ptr<MasterArpView> view;
};

TEST_F(MasterArpViewTest, ComingOnScreenPushesTheFirstPreset)
{
    EXPECT_EQ(model.activePreset, S::PatternPreset::pulseDrive);
    EXPECT_TRUE(model.isPlaying && model.patternEnabled);
    EXPECT_EQ(s.forthInstrument, FI::arp);
    EXPECT_EQ(s.arpBaseBPM, 162);
    EXPECT_TRUE(cb()->arpStepEnabled[0]);
    EXPECT_EQ(view->activeTab(), Tab::pattern);
}

TEST_F(MasterArpViewTest, EveryControlChangesWhatItShould)
{
    struct Row {
        const char* what;
        Tab tab;
        std::function<void()> act;
        std::function<bool()> effect;
    };
    const std::vector<Row> rows = {
        {"latch", Tab::pattern, [&] { click(find("latch")); }, [&] { return model.isLatched && s.arpIsLatched; }},
        {"direction", Tab::pattern, [&] { click(find("direction.Down/Up")); },
         [&] { return model.direction == S::Direction::downUp && cb()->arpStepDirection.load() == 3; }},
        {"tempo up", Tab::pattern, [&] { click(find("bpmStepper"), {8, 3}); },
         [&] { return model.bpm == 163 && s.arpBaseBPM == 163; }},
        {"length down", Tab::pattern, [&] { click(find("lenStepper"), {8, 19}); }, [&] { return model.patternLength == 15; }},
        {"rate", Tab::pattern, [&] { click(find("RATE.1/8T")); },
         [&] { return model.rate == S::Rate::eighthTriplet && s.arpRateMultiplier == 0.75f; }},
        {"octaves", Tab::pattern, [&] { click(find("OCTAVES.4")); }, [&] { return model.octaveRange == 4 && s.arpOctaveRange == 4; }},
        {"gate", Tab::pattern, [&] { slide("GATE", 0.5); },
         [&] { return std::abs(model.gateLength - 55) < 1 && std::abs(cb()->arpStepGateLength.load() - 0.55f) < 0.01f; }},
        {"velocity mode (not offered)", Tab::pattern, [&] { click(find("VELOCITY.Random")); },
         [&] { return model.velocityMode == S::VelocityMode::fixed && !find("VELOCITY.Random")->isEnabled(); }},
        {"pulses", Tab::pattern, [&] { slide("PULSES", 5.5 / 32); },
         [&] { return model.euclideanPulses == 5 && find("euclideanRing")->isVisible() && cb()->arpEuclideanEnabled.load(); }},
        {"sound shape", Tab::sound, [&] { click(find("SHAPE.SIN")); }, [&] { return model.selectedShape == 1; }},
        {"detune", Tab::sound, [&] { slide("DETUNE", 1.0); },
         [&] { return model.detuneAmount == 50 && std::abs(cb()->arpStepDetune.load() - 0.5f) < 1e-6f; }},
        {"snap", Tab::sound, [&] { slide("SNAP", 0.0); },
         [&] { return model.accentDecay == 0 && std::abs(cb()->arpAccentDecay.load() - 0.7f) < 1e-6f; }},
        {"resonance", Tab::filter, [&] { slide("RESONANCE", 1.0); }, [&] { return model.filterResonance == 100; }},
        {"lfo shape", Tab::mod, [&] { click(find("LFO SHAPE.S&H")); }, [&] { return model.modLFOShape == 4; }},
        {"mpe", Tab::mod, [&] { click(find("mpe")); }, [&] { return model.mpeEnabled && cb()->arpMPEEnabled.load(); }},
        {"chord", Tab::mod, [&] { click(find("CHORD.MAJ")); }, [&] { return model.chordMode == 1; }},
        {"sequence mode", Tab::perform, [&] { click(find("sequenceMode")); }, [&] { return model.isSequenceMode; }},
        {"humanize (not offered)", Tab::perform, [&] { slide("HUMANIZE", 0.25); },
         [&] { return model.humanize == 0 && !find("HUMANIZE")->isEnabled(); }},
        {"gain", Tab::perform, [&] { slide("GAIN", 1.0); }, [&] { return model.arpGain == 100; }},
        {"preset", Tab::perform, [&] { click(find("preset.Zigzag")); },
         [&] { return model.activePreset == S::PatternPreset::zigzag && s.arpBaseBPM == 170; }},
        {"pattern switch", Tab::perform, [&] { click(find("patternSwitch")); }, [&] { return !model.patternEnabled; }},
        {"play", Tab::perform, [&] { click(find("play")); }, [&] { return !model.isPlaying; }},
    };
    for (const Row& r : rows) {
        tab(r.tab);
        r.act();
        QCoreApplication::processEvents();
        EXPECT_TRUE(r.effect()) << r.what;
    }
}

TEST_F(MasterArpViewTest, TheFirstClickSelectsAndTheSecondSwitchesAStep)
{
    SelectedStepStrip* strip = view->stepGrid()->strip();
    EXPECT_FALSE(strip->isVisible());
    clickCell(2);
    EXPECT_EQ(model.selectedStep, 2);
    EXPECT_TRUE(model.steps[2].enabled) << "selecting does not switch";
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->values(), (QStringList{"100", "80%", "0", "100%", "1"}));
    clickCell(2);
    EXPECT_FALSE(model.steps[2].enabled);
    EXPECT_FALSE(cb()->arpStepEnabled[2]);
    click(strip->tieButton());
    EXPECT_TRUE(model.steps[2].tie);
    EXPECT_TRUE(cb()->arpStepTies[2]);
    click(strip->enableButton());
    EXPECT_TRUE(model.steps[2].enabled && cb()->arpStepEnabled[2]);

    // Steps beyond the length do not react; paging shows the second half.
    model.patternLength = 20;
    model.announce();
    clickCell(14);
    clickCell(14);
    EXPECT_EQ(model.selectedStep, 14);
    click(view->stepGrid()->row(), view->stepGrid()->row()->rightArrow().center());
    EXPECT_EQ(model.scrollOffset, 4);
    clickCell(15); // step 20
    EXPECT_EQ(model.selectedStep, 19);
    clickCell(15);
    EXPECT_TRUE(model.steps[19].enabled) << "the preset left it off; the second click switches it on";
}

TEST_F(MasterArpViewTest, TheStepDetailEditsTheSelectedStep)
{
    EXPECT_TRUE(find("detailPlaceholder")->isVisible());
    clickCell(1);
    EXPECT_FALSE(find("detailPlaceholder")->isVisible());
    slide("step.TRANS", 36.5 / 48); // +12
    EXPECT_EQ(model.steps[1].transpose, 12);
    EXPECT_EQ(cb()->arpStepTranspose[1], 12);
    EXPECT_EQ(find<MasterSlider>("step.TRANS")->display(), "+12st");
    slide("step.VEL", 0.5); // 63.5: the model keeps 63, the engine the slider's value
    EXPECT_EQ(model.steps[1].velocity, 63);
    EXPECT_NEAR(cb()->arpStepVelocities[1], 63.5 / 127, 0.01);
    click(find("RATCHET.3"));
    EXPECT_EQ(model.steps[1].ratchet, 3);
    EXPECT_EQ(cb()->arpStepRatchets[1], 3);
    click(find("SHAPE.SQR"));
    EXPECT_EQ(model.steps[1].shape, 3);
    EXPECT_EQ(cb()->arpStepShapes[1], 3);
    slide("step.GATE", 0.0);
    EXPECT_DOUBLE_EQ(model.steps[1].gate, 0.01) << "the smallest gate here is 1 %";
}

TEST_F(MasterArpViewTest, RandomizeAndClearPushTheWholePattern)
{
    tab(Tab::perform);
    model.seed(11);
    click(find("RANDOMIZE"));
    for (int64_t i = 0; i < 16; ++i) {
        EXPECT_EQ(cb()->arpStepEnabled[i], model.steps[std::size_t(i)].enabled);
        EXPECT_EQ(cb()->arpStepTranspose[i], model.steps[std::size_t(i)].transpose);
    }
    click(find("CLEAR"));
    for (int64_t i = 0; i < 32; ++i) EXPECT_FALSE(model.steps[std::size_t(i)].enabled || cb()->arpStepEnabled[i]);
    EXPECT_EQ(model.activePreset, S::PatternPreset::pulseDrive);
}

TEST_F(MasterArpViewTest, LeavingEndsTheNotesAndReopeningKeepsTheModel)
{
    s.arpNoteOn(57, 100);
    view->hide();
    EXPECT_FALSE(cb()->arpStepActive.load());
    EXPECT_TRUE(s.arpHeldNotes.empty());
    model.bpm = 99;
    model.applyPreset(S::PatternPreset::darkPulse);
    view = std::make_unique<MasterArpView>(s, model);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.activePreset, S::PatternPreset::darkPulse) << "the kept preset is pushed, not the first one";
    EXPECT_EQ(s.arpBaseBPM, 140);
    EXPECT_EQ(MasterArpView::tabFromRaw("SOUND"), Tab::sound);
    EXPECT_FALSE(MasterArpView::tabFromRaw("sound").has_value());
}

TEST_F(MasterArpViewTest, RendersTheSelectedTabInGoldInBothThemes)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*view, dpr);
            const QRectF r = view->tabRect(Tab::pattern);
            const QColor underline = at(img, r.center().x(), r.bottom() - 1);
            EXPECT_GT(underline.red(), 200) << theme.toStdString() << " " << dpr;
            EXPECT_GT(underline.green(), 170);
            EXPECT_LT(underline.blue(), 80);
            const QRectF other = view->tabRect(Tab::sound);
            const QColor plain = at(img, other.center().x(), other.bottom() - 1);
            EXPECT_EQ(plain.rgba(), ZelvarColors::bgPanel().rgba()) << "only the selected tab is underlined";
        }
    }
}

} // namespace
} // namespace zv::test
