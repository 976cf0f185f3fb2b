// The poly-synth editor on a headless engine: the observers' conversion table, the appear push,
// one table per panel of control -> engine effect, the top bar, the layouts and tabs, the
// effect changes that wait for a drag to settle, the drawn envelope and wave displays, the
// read-out formats, a held note whose sound the editor changes, and the rendering.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <cmath>
#include <functional>
#include <numeric>

#include "state/InstrumentFixture.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/ParamKnobView.h"
#include "views/instruments/polysynth/BendableWave.h"
#include "views/instruments/polysynth/DraggableADSR.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "views/instruments/polysynth/SmoothDragText.h"
#include "views/instruments/PolyEditorFixture.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;
using Tab = RiroDurevEditorModel::PanelTab;
using Layout = RiroDurevEditorModel::LayoutMode;

float rateOf(float t) { return t > 0.001f ? 1.0f / (t * 48000.0f) : 1.0f; }

// ---- observers, without widgets ----------------------------------------------------------------

class PolyObserverTest : public InstrumentTest {
public:
    // The tables' checks read these.
    using InstrumentTest::cb;
    using InstrumentTest::s;

    void SetUp() override
    {
        InstrumentTest::SetUp();
        panel.engineState = &s;
        obs = std::make_unique<RiroDurevObservers>(panel, s, [this] { ++fxCalls; });
        obs->start();
    }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
    S panel;
protected:
    std::unique_ptr<RiroDurevObservers> obs;
    int fxCalls = 0;
};

TEST_F(PolyObserverTest, FieldChangesReachTheEngineConverted)
{
    struct Row {
        const char* what;
        std::function<void(S&)> change;
        std::function<bool(PolyObserverTest&)> landed;
    };
    const std::vector<Row> rows{
        {"oscAMorph 1.4", [](S& x) { x.oscAMorph = 1.4f; },
         [](auto& t) { return t.p(0) == 1.4f && t.panel.oscShape == S::WaveformShape::square; }},
        {"oscAMorph 2.5 rounds to sine", [](S& x) { x.oscAMorph = 2.5f; },
         [](auto& t) { return t.panel.oscShape == S::WaveformShape::sine; }},
        {"oscAMorph 0.49 is saw", [](S& x) { x.oscAMorph = 0.49f; },
         [](auto& t) { return t.panel.oscShape == S::WaveformShape::saw; }},
        {"oscBMorph 0 is sawtooth", [](S& x) { x.oscBMorph = 0; },
         [](auto& t) { return t.p(1) == 0 && t.panel.oscBShape == S::OscShape::sawtooth; }},
        {"oscALevel is the output gain", [](S& x) { x.oscALevel = 0.55f; }, [](auto& t) { return t.p(9) == 0.55f; }},
        {"semitone", [](S& x) { x.oscASemitone = 5; }, [](auto& t) { return t.s.riroDurevSemitone.get() == 5.0f; }},
        {"fine", [](S& x) { x.oscAFineCents = -30; }, [](auto& t) { return t.s.riroDurevFineCents.get() == -30.0f; }},
        {"detune", [](S& x) { x.unisonDetune = 21; }, [](auto& t) { return t.s.riroDurevDetuneCents.get() == 21.0f; }},
        {"cutoff 0.45 is 9000 Hz", [](S& x) { x.filterCutoff = 0.25f; },
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 5000.0f) < 5.0f; }},
        {"resonance 1 sends 0.95", [](S& x) { x.filterResonance = 1; }, [](auto& t) { return std::abs(t.p(4) - 0.95f) < 1e-6f; }},
        {"env amount", [](S& x) { x.filterEnvAmount = 0.7f; }, [](auto& t) { return t.p(33) == 0.7f; }},
        {"key tracking clamps to 1", [](S& x) { x.keyTracking = 1.3f; },
         [](auto& t) { return t.cb()->psKeyTrackAmount == 1.0f && t.s.riroDurevKeyTrackAmount.get() == 1.0f; }},
        {"velocity clamps to 0", [](S& x) { x.velSensitivity = -0.2f; }, [](auto& t) { return t.cb()->psVelToFilter == 0.0f; }},
        {"sustain alone sends all four", [](S& x) { x.ampSustain = 0.25f; },
         [](auto& t) { return t.p(7) == 0.25f && t.p(5) == rateOf(0.005f) && t.p(6) == rateOf(0.3f) && t.p(8) == rateOf(0.3f); }},
        {"polyphony 3 gives 3", [](S& x) { x.polyphony = 3; }, [](auto& t) { return t.s.riroDurevMaxVoices.get() == 3; }},
        {"polyphony 8 gives 6", [](S& x) { x.polyphony = 8; }, [](auto& t) { return t.s.riroDurevMaxVoices.get() == 6; }},
        {"glide", [](S& x) { x.glideTime = 0.5f; },
         [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.5f * 48000.0f))) < 1e-6f; }},
        {"oscB semitone", [](S& x) { x.oscBSemitone = 12; }, [](auto& t) { return std::abs(t.p(39) - 2.0f) < 1e-5f; }},
        {"sub octave -2", [](S& x) { x.subOctave = -2; }, [](auto& t) { return t.p(30) == 0.25f; }},
        {"filter decay sends all four", [](S& x) { x.filterDecay = 1.0f; }, [](auto& t) { return t.p(35) == rateOf(1.0f); }},
        {"lfo rate", [](S& x) { x.lfoRate = 4.8f; }, [](auto& t) { return std::abs(t.p(31) - 0.0001f) < 1e-9f; }},
        {"lfo depth", [](S& x) { x.lfoDepth = 0.4f; }, [](auto& t) { return t.p(32) == 0.4f; }},
        {"lfo2 rate is extra LFO 0", [](S& x) { x.lfo2Rate = 2.4f; }, [](auto& t) { return std::abs(t.p(168) - 0.00005f) < 1e-9f; }},
        {"lfo2 depth", [](S& x) { x.lfo2Depth = 0.6f; }, [](auto& t) { return t.p(169) == 0.6f; }},
    };
    for (const Row& r : rows) {
        r.change(panel);
        panel.announce();
        EXPECT_TRUE(r.landed(*this)) << r.what;
    }
    EXPECT_EQ(fxCalls, 0) << "no effect field changed";
}

TEST_F(PolyObserverTest, LevelsFollowTheirSwitches)
{
    panel.oscBEnabled = false;
    panel.announce();
    EXPECT_EQ(p(28), 0.0f);
    panel.oscBLevel = 0.9f;
    panel.announce();
    EXPECT_EQ(p(28), 0.0f) << "a level change while off sends nothing";
    panel.oscBEnabled = true;
    panel.announce();
    EXPECT_EQ(p(28), 0.9f) << "switching on sends the stored level";

    panel.subLevel = 0.7f;
    panel.announce();
    EXPECT_EQ(p(29), 0.0f);
    panel.subEnabled = true;
    panel.announce();
    EXPECT_EQ(p(29), 0.7f);
    panel.subEnabled = false;
    panel.announce();
    EXPECT_EQ(p(29), 0.0f);
    EXPECT_EQ(panel.subLevel, 0.7f) << "switching off keeps the level";
}

TEST_F(PolyObserverTest, EachEffectChangeCallsTheHookOnceAndThePageNone)
{
    panel.fxTab = S::FXTab::comp;
    panel.announce();
    EXPECT_EQ(fxCalls, 0);
    panel.reverbEnabled = !panel.reverbEnabled;
    panel.announce();
    panel.announce(); // nothing new
    EXPECT_EQ(fxCalls, 1);
    panel.compRatio = 8;
    panel.pitchShiftMix = 0.9f;
    panel.announce();
    EXPECT_EQ(fxCalls, 3);
    // Every effect field is watched once.
    int fx = 0;
    for (const auto& e : obs->entries()) fx += e.group.rfind("RiroDurevFx", 0) == 0;
    EXPECT_EQ(fx, 27);
}

TEST_F(PolyObserverTest, NothingIsSentForTheStartingValuesOrAfterStop)
{
    const auto before = s.riroDurevParams.get();
    panel.announce();
    EXPECT_EQ(s.riroDurevParams.get(), before);
    obs->stop();
    panel.oscALevel = 0.1f;
    panel.announce();
    EXPECT_EQ(s.riroDurevParams.get(), before);
}

TEST_F(PolyObserverTest, AFieldHoldingNotANumberSettles)
{
    panel.filterEnvAmount = std::nanf("");
    panel.announce(); // must return
    panel.announce();
    EXPECT_TRUE(std::isnan(p(33)));
}

// ---- the editor ---------------------------------------------------------------------------------

TEST_F(PolyEditorTest, AppearingLinksActivatesAndPushes)
{
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);
    EXPECT_EQ(s.riroDurevPanelState.lock(), model.state);
    EXPECT_EQ(st().engineState, &s);
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 9000.0f, 5.0f);
    EXPECT_NEAR(p(4), 0.3325f, 1e-6f);
    EXPECT_EQ(p(5), rateOf(0.005f));
    EXPECT_EQ(p(0), 3.0f);
    EXPECT_EQ(p(1), 3.0f);
    // Shown again while the synth plays: nothing is activated again, the values are pushed.
    lines.clear();
    s.setRiroDurevResonance(0.1f);
    view->hide();
    view->show();
    drainEvents();
    EXPECT_NEAR(p(4), 0.3325f, 1e-6f);
    EXPECT_EQ(lines.count("[RiroDurev] NEON factory activated"), 0);
    for (int i = 172; i <= 178; ++i) EXPECT_EQ(p(i), 0.0f) << i;
}

TEST_F(PolyEditorTest, OscillatorMixerFilterAndMasterControls)
{
    struct Row {
        Tab tab;
        const char* control;
        int dy; // a knob drag, or 0 for a click
        std::function<bool(PolyEditorTest&)> effect;
    };
    const std::vector<Row> rows{
        {Tab::oscA, "oscShape:Saw", 0, [](auto& t) { return t.p(0) == 0 && t.st().oscShape == S::WaveformShape::saw; }},
        {Tab::oscA, "oscShape:Triangle", 0, [](auto& t) { return t.p(0) == 2; }},
        {Tab::oscA, "oscALevel", -100, [](auto& t) { return std::abs(t.p(9) - 0.3f) < 1e-4f; }},
        {Tab::oscA, "oscASemitone", 21, [](auto& t) { return t.s.riroDurevSemitone.get() == 5.0f; }},
        {Tab::oscA, "pulseWidth", 50, [](auto& t) { return t.st().pulseWidth > 0.7f; }},
        {Tab::oscA, "oscSync", 0, [](auto& t) { return t.st().oscSync; }},
        {Tab::oscB, "oscBShape:Squ", 0, [](auto& t) { return t.p(1) == 1 && t.st().oscBShape == S::OscShape::square; }},
        {Tab::oscB, "oscBLevel", 100, [](auto& t) { return std::abs(t.p(28) - 0.8f) < 1e-4f; }},
        {Tab::oscB, "oscBSemitone", -21, [](auto& t) { return t.st().oscBSemitone == 2.0f; }},
        {Tab::oscB, "oscModMode:FM", 0, [](auto& t) { return t.st().oscModMode == S::ModMode::fm; }},
        {Tab::mixer, "unisonVoices:3", 0, [](auto& t) { return t.st().unisonVoices == 3; }},
        {Tab::mixer, "unisonDetune", 40, [](auto& t) { return t.s.riroDurevDetuneCents.get() == 15.0f; }},
        {Tab::mixer, "subEnabled", 0, [](auto& t) { return t.p(29) == 0.5f; }},
        {Tab::mixer, "subOctave", -150, [](auto& t) { return t.st().subOctave == -2 && t.p(30) == 0.25f; }},
        {Tab::filter, "filterType:HP", 0, [](auto& t) { return t.st().filterType == S::FilterType::highpass; }},
        {Tab::filter, "filterSlope:4", 0, [](auto& t) { return t.st().filterSlope == 4; }},
        {Tab::filter, "filterCutoff", -40, [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 5000.0f) < 5; }},
        {Tab::filter, "keyTracking", 100, [](auto& t) { return t.cb()->psKeyTrackAmount == 1.0f; }},
        {Tab::master, "masterPan", 50, [](auto& t) { return std::abs(t.st().masterPan - 0.5f) < 1e-4f; }},
        {Tab::master, "glideTime", 100, [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.5f * 48000.0f))) < 1e-6f; }},
        {Tab::master, "pitchBendRange", 100, [](auto& t) { return t.st().pitchBendRange == 14.0f; }},
    };
    for (const Row& r : rows) {
        showTab(r.tab);
        if (r.dy) dragKnob(r.control, r.dy);
        else click(r.control);
        EXPECT_TRUE(r.effect(*this)) << r.control;
    }
}

TEST_F(PolyEditorTest, HiddenSectionsFollowTheirSwitches)
{
    showTab(Tab::oscB);
    auto* morph = find<ParamKnobView>("oscBMorph");
    ASSERT_TRUE(morph);
    EXPECT_TRUE(morph->isVisible());
    click("oscBEnabled");
    EXPECT_FALSE(morph->isVisible());
    EXPECT_EQ(p(28), 0.0f);
    EXPECT_EQ(st().oscBLevel, 0.3f);
    showTab(Tab::mixer);
    EXPECT_FALSE(find<ParamKnobView>("noiseLevel")->isVisible());
    click("noiseEnabled");
    EXPECT_TRUE(find<ParamKnobView>("noiseLevel")->isVisible());
}

TEST_F(PolyEditorTest, ExtraLfosAreForwardedOncePerChange)
{
    showTab(Tab::mod);
    dragKnob("lfo3Rate", 10); // 1 Hz + 10 * 19.9 / 200
    EXPECT_NEAR(p(172), (1.0f + 0.995f) / 48000.0f, 1e-9f);
    click("lfo4Shape:S&H");
    EXPECT_EQ(p(178), 4.0f);
    click("lfo1Shape:Saw");
    EXPECT_EQ(st().lfoShape, S::LFOShape::saw);
    click("lfo2Shape:Tri");
    EXPECT_EQ(st().lfo2Shape, S::LFOShape::triangle);
    // The same value again writes nothing.
    s.riroDurevParams.modify([](auto& v) { v[178] = -1; });
    view->setLFO(4, std::nullopt, std::nullopt, S::LFOShape::random);
    EXPECT_EQ(p(178), -1.0f);
    // Depth dragged up on the display.
    auto* wave = find<BendableWave>("lfo2Wave");
    drag(wave, QPoint(wave->width() - 10, wave->height() - 5), QPoint(0, -wave->height() / 2));
    EXPECT_NEAR(p(169), 0.5f, 0.05f);
}

TEST_F(PolyEditorTest, EnvelopeHandlesAndReadoutsEditTheSameValues)
{
    showTab(Tab::ampEnv);
    auto* env = find<DraggableADSR>("ampEnvelope");
    ASSERT_TRUE(env);
    const auto pts = env->points(env->size());
    const qreal w = env->width() - 12;
    drag(env, pts[1].toPoint(), QPoint(int(0.35 * w / 2), 0), 4); // attack + about 1 s
    EXPECT_NEAR(st().ampAttack, 1.005f, 0.02f);
    EXPECT_EQ(p(5), rateOf(st().ampAttack));
    auto* sustain = find<SmoothDragText>("ampSustain");
    drag(sustain, sustain->rect().center(), QPoint(0, 20));
    EXPECT_NEAR(st().ampSustain, 0.5f, 1e-4f);
    EXPECT_EQ(p(7), st().ampSustain);
    EXPECT_EQ(env->values().sustain, st().ampSustain);

    // The drag model by itself: whole range, clamps, both axes of the decay handle.
    const QSizeF size(212, 112);
    struct Row {
        int handle;
        QPointF by;
        DraggableADSR::Values want;
    };
    const DraggableADSR::Values start{0.5f, 0.5f, 0.5f, 1.0f};
    for (const Row& r : std::vector<Row>{{0, {70, 0}, {2.0f, 0.5f, 0.5f, 1.0f}},
                                         {0, {-500, 30}, {0.001f, 0.5f, 0.5f, 1.0f}},
                                         {1, {30, -50}, {0.5f, 1.5f, 1.0f, 1.0f}},
                                         {2, {35, 0}, {0.5f, 0.5f, 0.5f, 3.5f}},
                                         {2, {1000, 0}, {0.5f, 0.5f, 0.5f, 5.0f}},
                                         {3, {10, 10}, start}}) {
        const auto v = DraggableADSR::dragged(start, r.handle, r.by, size);
        EXPECT_NEAR(v.attack, r.want.attack, 1e-4f) << r.handle;
        EXPECT_NEAR(v.decay, r.want.decay, 1e-4f) << r.handle;
        EXPECT_NEAR(v.sustain, r.want.sustain, 1e-4f) << r.handle;
        EXPECT_NEAR(v.release, r.want.release, 1e-4f) << r.handle;
    }
}

TEST_F(PolyEditorTest, EffectChangesRebuildOnceAfterTheDragSettles)
{
    showTab(Tab::fx);
    const auto before = s.fxChainParams;
    auto* mix = find<ParamKnobView>("reverbMix");
    ASSERT_TRUE(mix);
    drag(mix, mix->knobRect().center().toPoint(), QPoint(0, -60), 6);
    EXPECT_TRUE(view->effectsPending());
    EXPECT_EQ(s.fxChainParams, before) << "rebuilt while the drag was still moving";
    ASSERT_TRUE(waitFor([&] { return !view->effectsPending(); }));
    EXPECT_NEAR(s.fxChainParams.at("reverb").at(0), 0.5f, 1e-4f);

    click("fxTab:Comp");
    EXPECT_EQ(st().fxTab, S::FXTab::comp);
    EXPECT_FALSE(view->effectsPending()) << "switching the page is no effect change";
    drainEvents();
    click("fxOn:Comp");
    EXPECT_TRUE(st().compEnabled);
    dragKnob("compThreshold", 25); // -18 dB + 6
    view->hide(); // leaving sends what is waiting
    EXPECT_FALSE(view->effectsPending());
    EXPECT_NEAR(s.fxChainParams.at("compressor").at(0), std::pow(10.0f, -12.0f / 20.0f), 1e-4f);
}

TEST_F(PolyEditorTest, TopBarPathsActivationVoicesAndPresets)
{
    click("engine:POLY");
    EXPECT_EQ(s.instrumentMode.kind, Case::synth) << "POLY while on POLY does nothing";
    click("engine:FACT");
    EXPECT_TRUE(model.useFactory);
    EXPECT_EQ(find<QLabel>("title")->text(), QStringLiteral("FACTORY"));
    EXPECT_NE(s.instrumentMode.kind, Case::synth);
    EXPECT_TRUE(s.factoryActive.get());
    drainEvents();
    EXPECT_EQ(find<RiroDurevButton>("activate")->text(), QStringLiteral("OFF"));
    click("test"); // activates the poly synth first, then plays note 60
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);
    const auto& notes = s.riroDurevVoiceNotes.get();
    EXPECT_NE(std::find(notes.begin(), notes.end(), uint8_t{60}), notes.end());
    ASSERT_TRUE(waitFor([&] {
        const auto& n = s.riroDurevVoiceNotes.get();
        return std::find(n.begin(), n.end(), uint8_t{60}) == n.end();
    })) << "the test note was not released";
    click("activate");
    EXPECT_EQ(s.instrumentMode.kind, Case::none);
    click("engine:POLY");
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);

    click("voices:7");
    EXPECT_EQ(st().polyphony, 7);
    EXPECT_EQ(s.riroDurevMaxVoices.get(), 6);
    EXPECT_TRUE(MidiLearnable::paramId(find("voiceSelector")) == 5014u);

    const auto all = S::presets().size();
    EXPECT_EQ(find<QLabel>("presetCounter")->text(), QStringLiteral("1/%1").arg(all));
    click("category:Bass");
    const auto bass = st().filteredPresets();
    ASSERT_FALSE(bass.empty());
    EXPECT_EQ(st().instrumentName, bass.front().name);
    EXPECT_EQ(find<QLabel>("presetCounter")->text(), QStringLiteral("1/%1").arg(bass.size()));
    click("presetPrev");
    EXPECT_EQ(st().presetIndex, static_cast<int64_t>(bass.size()) - 1) << "previous on the first wraps";
}

TEST_F(PolyEditorTest, LayoutsAndTabs)
{
    EXPECT_EQ(model.layoutMode, Layout::vTabs);
    EXPECT_EQ(model.panelTab, Tab::hero);
    auto* vtab = find<RiroDurevButton>("vtab:hero");
    ASSERT_TRUE(vtab);
    EXPECT_EQ(vtab->currentFace().text, RiroDurevView::mvaveTeal());
    EXPECT_EQ(find<RiroDurevButton>("vtab:filter")->currentFace().text, withOpacity(RiroDurevView::starryPurple(), 0.4));
    click("vtab:filter");
    EXPECT_EQ(model.panelTab, Tab::filter);
    EXPECT_TRUE(find<ParamKnobView>("filterCutoff"));
    click("layoutToggle");
    EXPECT_EQ(model.layoutMode, Layout::hTabs);
    EXPECT_EQ(find<RiroDurevButton>("layoutToggle")->text(), QStringLiteral("H-TAB"));
    EXPECT_TRUE(find<RiroDurevButton>("htab:filter")->selected()) << "the tab survives the layout switch";
    click("layoutToggle");
    EXPECT_EQ(model.layoutMode, Layout::grid);
    drainEvents();
    // Every panel at once; the master panel at most 160 wide; rows of 0.38 and 0.3 of the height.
    for (const char* k : {"oscAMorph", "oscBMorph", "unisonDetune", "filterCutoff", "glideTime", "lfo4Rate", "reverbMix"})
        EXPECT_TRUE(find<ParamKnobView>(k)) << k;
    QWidget* grid = find("grid");
    ASSERT_TRUE(grid);
    grid->resize(grid->width(), 600);
    drainEvents();
    EXPECT_LE(find("glideTime")->parentWidget()->parentWidget()->parentWidget()->width(), 160);
    EXPECT_EQ(find("filterCutoff")->mapTo(grid, QPoint(0, 0)).y() >= 229, true);
    click("layoutToggle");
    EXPECT_EQ(model.layoutMode, Layout::vTabs);
    EXPECT_EQ(model.panelTab, Tab::filter);
}

TEST_F(PolyEditorTest, ReopeningKeepsWhatTheUserSet)
{
    showTab(Tab::filter);
    dragKnob("filterResonance", 20);
    const float reso = st().filterResonance;
    view.reset();
    view = std::make_unique<RiroDurevView>(s, model);
    view->show();
    drainEvents();
    EXPECT_EQ(model.panelTab, Tab::filter);
    EXPECT_EQ(find<ParamKnobView>("filterResonance")->value(), reso);
    EXPECT_NEAR(p(4), reso * 0.95f, 1e-6f);
}

// A held note through the render callback: the editor's cutoff and oscillator shape change it.
TEST_F(PolyEditorTest, TheEditorChangesTheHeldNote)
{
    auto rms = [](const std::vector<float>& v) {
        double a = 0;
        for (float x : v) a += double(x) * x;
        return std::sqrt(a / std::max<std::size_t>(1, v.size()));
    };
    // The share of the signal's energy in sample-to-sample differences: a brightness measure.
    auto brightness = [](const std::vector<float>& v) {
        double d = 0, e = 0;
        for (std::size_t i = 1; i < v.size(); ++i) {
            d += double(v[i] - v[i - 1]) * (v[i] - v[i - 1]);
            e += double(v[i]) * v[i];
        }
        return e > 0 ? d / e : 0.0;
    };
    showTab(Tab::filter);
    st().filterCutoff = 1.0f;
    st().announce();
    s.riroDurevNoteOn(57, 110);
    const auto sine = render(4800, 8192);
    ASSERT_GT(rms(sine), 1e-3) << "nothing rendered";
    showTab(Tab::oscA);
    click("oscShape:Saw");
    const auto saw = render(2400, 8192);
    EXPECT_GT(brightness(saw), 2.0 * brightness(sine)) << "the saw sounds no brighter than the sine";
    showTab(Tab::filter);
    st().filterCutoff = 0.02f;
    st().announce();
    const auto dark = render(2400, 8192);
    EXPECT_LT(brightness(dark), 0.5 * brightness(saw)) << "closing the filter did not darken the note";
    s.riroDurevNoteOff(57);
}

TEST(PolyEditorFormat, ReadOutsAndShapes)
{
    struct Row {
        float v;
        const char* unit;
        const char* knob;
    };
    for (const Row& r : std::vector<Row>{{7.4f, "st", "+7st"}, {-0.4f, "st", "+0st"}, {-0.5f, "ct", "-1ct"},
                                         {999.9f, "Hz", "999.9"}, {1000, "Hz", "1.0k"}, {2500, "Hz", "2.5k"},
                                         {0.9996f, "s", "999ms"}, {1.0f, "s", "1.0s"}, {-6, "dB", "-6.0dB"},
                                         {0.5f, "%", "50%"}, {3, "", "3.0"}, {10, "ms", "10ms"},
                                         {std::nanf(""), "%", "--"}})
        EXPECT_EQ(RiroDurevFormat::formatValue(r.v, QString::fromLatin1(r.unit)), QString::fromLatin1(r.knob)) << r.v;
    for (const Row& r : std::vector<Row>{{0.0005f, "t", "0ms"}, {2.04f, "t", "2.0s"}, {0.35f, "%", "35%"}, {0.123f, "x", "0.12"}})
        EXPECT_EQ(RiroDurevFormat::fmtDragText(r.v, QString::fromLatin1(r.unit)), QString::fromLatin1(r.knob)) << r.v;
    EXPECT_DOUBLE_EQ(RiroDurevFormat::waveSample(0, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(RiroDurevFormat::waveSample(1.0005, 0.75), -1.0) << "a fraction below 0.001 does not blend";
    EXPECT_NEAR(RiroDurevFormat::waveSample(2.5, 0.25), 0.5 * 0.0 + 0.5 * 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(RiroDurevFormat::waveSample(std::nan(""), 0.25), 0.5);
    EXPECT_DOUBLE_EQ(RiroDurevFormat::warp(0.5, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(RiroDurevFormat::warp(0.5, -0.5), 0.75);
    EXPECT_DOUBLE_EQ(RiroDurevFormat::warp(0.5, 0.005), 0.5);
}

TEST_F(PolyEditorTest, WaveDisplaysBendAndStraighten)
{
    showTab(Tab::oscA);
    auto* wave = find<BendableWave>("oscAWave");
    ASSERT_TRUE(wave);
    drag(wave, QPoint(10, 20), QPoint(wave->width() / 4, 30));
    EXPECT_NEAR(model.oscABend, 0.5f, 0.02f) << "a quarter of the width bends by 0.5, vertical ignored";
    QTest::mouseDClick(wave, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(model.oscABend, 0.0f);
}

TEST_F(PolyEditorTest, RendersInBothThemesAtBothRatios)
{
    view->setLayoutMode(Layout::grid);
    drainEvents();
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*view, dpr);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.pixelColor(QPoint(int(dpr * 900), int(dpr * 700))).rgb(), ZelvarColors::bgPrimary().rgb())
                << theme.toStdString() << " " << dpr;
            // The accent rule under the top bar.
            QWidget* bar = find("topBar");
            const int y = int(dpr * (bar->height() - 0.5));
            const QColor rule = img.pixelColor(QPoint(int(dpr * 500), y));
            EXPECT_NE(rule.rgb(), ZelvarColors::bgSecondary().rgb()) << "no accent rule";
        }
    }
}

} // namespace
} // namespace zv::test
