// MIDI learn on any control: the double click opens the mapping popover, LEARN arms the engine,
// the next controller from the MIDI input binds, is stored and survives a restart; CLEAR and
// RE-LEARN change the binding from the control; a routed controller flashes the control.
#include <QPushButton>
#include <QVBoxLayout>

#include "MidiViewFixture.h"
#include "bridge/midi/ForthMidiDB.h"
#include "views/controls/ControllerAccent.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/midi/MidiLearnLayer.h"
#include "views/midi/MidiLearnableModifier.h"
#include "views/midi/MidiMappingPopover.h"
#include "views/midi/MidiPillButton.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {

namespace {

constexpr uint32_t kParam = 42;

class MidiLearn : public MidiViewTest {
protected:
    void SetUp() override
    {
        MidiViewTest::SetUp();
        layer = std::make_unique<MidiLearnLayer>(s);
        window.resize(240, 160);
        auto* column = new QVBoxLayout(&window);
        first = new QPushButton(QStringLiteral("Play"), &window);
        twin = new QPushButton(QStringLiteral("Twin"), &window);
        plain = new QPushButton(QStringLiteral("Plain"), &window);
        for (QWidget* w : {first, twin, plain}) column->addWidget(w);
        MidiLearnable::mark(first, kParam);
        MidiLearnable::mark(twin, kParam);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        window.close();
        drainEvents();
        layer.reset();
        MidiViewTest::TearDown();
    }
    MidiLearnableModifier* modifier(QWidget* w) { return MidiLearnableModifier::of(w); }
    MidiMappingPopover* openPopover(QWidget* w)
    {
        QTest::mouseDClick(w, Qt::LeftButton);
        drainEvents();
        MidiLearnableModifier* m = modifier(w);
        return m && m->popoverOpen() ? m->popoverContent() : nullptr;
    }
    void click(QAbstractButton* b)
    {
        ASSERT_TRUE(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
        drainEvents();
    }
    std::map<uint8_t, uint32_t> engineMap() { return s.midiInput->ccToParamMap(); }

    std::unique_ptr<MidiLearnLayer> layer;
    QWidget window;
    QPushButton* first = nullptr;
    QPushButton* twin = nullptr;
    QPushButton* plain = nullptr;
};

} // namespace

TEST_F(MidiLearn, DoubleClickLearnsTheNextControllerWhichIsStoredAndSurvivesARestart)
{
    ASSERT_TRUE(modifier(first)) << "every marked control gets the learn layer when shown";
    EXPECT_FALSE(modifier(plain)) << "an unmarked control gets nothing";
    QTest::mouseDClick(plain, Qt::LeftButton);
    drainEvents();
    EXPECT_FALSE(modifier(plain));

    MidiMappingPopover* pop = openPopover(first);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->statusText(), "No mapping");
    EXPECT_EQ(pop->learnButton()->text(), "LEARN");
    EXPECT_FALSE(pop->clearButton()->isVisible());

    click(pop->learnButton());
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::optional<uint32_t>(kParam));
    EXPECT_EQ(s.midiInput->learnParamId(), std::optional<uint32_t>(kParam)) << "the engine waits for a controller";
    EXPECT_TRUE(modifier(first)->popoverOpen()) << "LEARN leaves the popover open";
    EXPECT_EQ(pop->statusText(), "Waiting for CC...");
    EXPECT_TRUE(pop->cancelButton()->isVisible());
    EXPECT_FALSE(pop->learnButton()->isVisible());
    EXPECT_TRUE(modifier(first)->isArmed());
    EXPECT_TRUE(modifier(twin)->isArmed()) << "controls sharing a parameter arm together";

    // The controller moves: bound, routed, the armed look goes and both controls flash.
    midi({0xB0, 20, 64});
    ASSERT_TRUE(waitFor([&] { return !s.midiLearnArmedParamId.get().has_value(); }));
    EXPECT_EQ(engineMap().at(20), kParam);
    EXPECT_FALSE(modifier(first)->isArmed());
    EXPECT_TRUE(modifier(first)->isFlashing());
    EXPECT_TRUE(modifier(twin)->isFlashing());
    EXPECT_EQ(pop->statusText(), "CC 20 → param 42") << "the open popover follows the binding";
    EXPECT_EQ(pop->learnButton()->text(), "RE-LEARN");
    EXPECT_TRUE(pop->clearButton()->isVisible());
    EXPECT_TRUE(waitFor([&] { return !modifier(first)->isFlashing(); })) << "the flash clears itself";

    // A restart: a fresh MIDI input over the same store finds the binding.
    s.midiInput->midiDB().flush();
    MidiInput restarted;
    restarted.loadMidiMappings();
    EXPECT_EQ(restarted.ccToParamMap().count(20), 1u);
    EXPECT_EQ(restarted.ccToParamMap().at(20), kParam);
}

TEST_F(MidiLearn, ClearRemovesAndReLearnReplacesTheBinding)
{
    s.midiLearnArm(kParam);
    midi({0xB0, 20, 10});
    ASSERT_EQ(engineMap().count(20), 1u);

    // Re-learn from the control: the next controller becomes the parameter's only one.
    MidiMappingPopover* pop = openPopover(first);
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->mappedCC(), std::optional<int>(20));
    click(pop->learnButton());
    midi({0xB0, 23, 90});
    ASSERT_TRUE(waitFor([&] { return engineMap().count(23) == 1; }));
    EXPECT_EQ(engineMap().count(20), 0u);
    EXPECT_EQ(pop->statusText(), "CC 23 → param 42");

    // Clear: gone from the engine and from the store; the popover stays open.
    click(pop->clearButton());
    EXPECT_EQ(engineMap().count(23), 0u);
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::nullopt);
    EXPECT_TRUE(modifier(first)->popoverOpen());
    EXPECT_EQ(pop->statusText(), "No mapping");
    s.midiInput->midiDB().flush();
    MidiInput restarted;
    restarted.loadMidiMappings();
    EXPECT_EQ(restarted.ccToParamMap().count(23), 0u);
    EXPECT_EQ(restarted.ccToParamMap().count(20), 0u);
}

TEST_F(MidiLearn, CancelDisarmsAndAnotherControlsCancelLeavesTheArmedOne)
{
    MidiMappingPopover* pop = openPopover(first);
    ASSERT_TRUE(pop);
    click(pop->learnButton());
    // A control of another parameter: its popover is not armed and cancelling it ends the learn
    // only through the shared armed id of its own parameter.
    MidiLearnable::mark(plain, 7000);
    drainEvents();
    MidiMappingPopover* other = openPopover(plain);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->isArmed());
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::optional<uint32_t>(kParam)) << "opening another popover disarms nothing";

    // The armed control's popover, opened again by a double click, shows the armed state.
    window.activateWindow();
    pop = openPopover(twin);
    ASSERT_TRUE(pop);
    EXPECT_TRUE(pop->isArmed());
    click(pop->cancelButton());
    EXPECT_EQ(s.midiLearnArmedParamId.get(), std::nullopt);
    EXPECT_EQ(s.midiInput->learnParamId(), std::nullopt);
    EXPECT_FALSE(modifier(twin)->popoverOpen()) << "CANCEL closes the popover";
    midi({0xB0, 30, 64});
    EXPECT_EQ(engineMap().count(30), 0u) << "a controller after the cancel binds nothing";
}

TEST_F(MidiLearn, AccentFollowsTheInstrumentAndAnEnclosingOverride)
{
    // Parameter 0 of the poly synth sits on a mapped controller; parameter 9999 on none.
    auto* knob = new ParamKnobView(QStringLiteral("Cutoff"), 0, 1, QString(), &window);
    MidiLearnable::mark(knob, 0);
    auto* unmapped = new QPushButton(&window);
    MidiLearnable::mark(unmapped, 9999);
    knob->show();
    unmapped->show();
    drainEvents();
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    s.announceChange();
    drainEvents();
    const auto zone = EngineState::controllerColor(0, s.instrumentMode);
    ASSERT_TRUE(zone);
    const QColor zoneColor = QColor::fromRgbF(float(zone->red), float(zone->green), float(zone->blue));
    EXPECT_EQ(ControllerAccent::color(knob), std::optional<QColor>(zoneColor));
    EXPECT_EQ(ControllerAccent::color(unmapped), std::nullopt);

    // A flash of a parameter without a zone colour draws nothing, though the flag turns on.
    s.routeCC(9999, 0.5f);
    drainEvents();
    EXPECT_TRUE(modifier(unmapped)->isFlashing());
    const QImage quiet = renderWidget(*modifier(unmapped), 1);
    EXPECT_EQ(inkPixels(quiet), 0);

    // An enclosing override wins over the zone colour.
    auto* box = new QWidget(&window);
    auto* inner = new QPushButton(box);
    ControllerAccent::setOverride(box, QColor(Qt::magenta));
    MidiLearnable::mark(inner, 0);
    box->show();
    drainEvents();
    EXPECT_EQ(ControllerAccent::color(inner), std::optional<QColor>(QColor(Qt::magenta)));
}

TEST_F(MidiLearn, ArmedAndFlashLooksAtBothRatiosAndThemes)
{
    first->setFixedSize(120, 40);
    drainEvents();
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    MidiLearnable::mark(first, 0); // a parameter with a zone colour
    drainEvents();
    MidiLearnableModifier* m = modifier(first);
    ASSERT_TRUE(m);
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(theme.toStdString() + " @" + std::to_string(dpr));
            s.midiLearnArmedParamId = uint32_t(0);
            drainEvents();
            const QImage armed = renderWidget(*m, dpr);
            EXPECT_TRUE(near(at(armed, 60, 1.5), ZelvarColors::midiGreen(), 12)) << "the green frame";
            EXPECT_TRUE(near(at(armed, 117, 5), ZelvarColors::midiGreen(), 12)) << "the badge on the top trailing corner";
            s.midiLearnArmedParamId = std::nullopt;
            s.routeCC(0, 0.5f);
            drainEvents();
            ASSERT_TRUE(m->isFlashing());
            const QImage flash = renderWidget(*m, dpr);
            const QColor zone = *m->zoneColor();
            EXPECT_TRUE(near(at(flash, 60, 1.5), zone, 12)) << "the frame in the zone colour";
            EXPECT_EQ(qAlpha(flash.pixel(int(60 * dpr), int(20 * dpr))), 0) << "the control itself shows through";
        }
    }
}

} // namespace zv::test
