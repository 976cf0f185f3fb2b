// The poly synth's sidebar editor on a headless engine: the sidebar observers' conversion table
// (every call seen by name and value, and its effect on the engine), the push made each time
// the sidebar is shown, one table of control -> engine call, the status card, the read-outs, the
// rendering in both themes at both ratios, and the sidebar reached through the main window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <cmath>
#include <functional>
#include <utility>

#include "state/InstrumentFixture.h"
#include "views/controls/HorizontalSlider.h"
#include "views/controls/MidiLearnable.h"
#include "views/controls/StepperArrows.h"
#include "views/instruments/polysynth/RiroDurevButton.h"
#include "views/instruments/polysynth/RiroDurevFormat.h"
#include "views/instruments/polysynth/RiroDurevSidebarCard.h"
#include "views/instruments/polysynth/RiroDurevSidebarView.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/PanelHost.h"

namespace zv::test {
namespace {

using S = InstrumentPanelState;

float rateOf(float t) { return t > 0.001f ? 1.0f / (t * 48000.0f) : 1.0f; }

// Every call as text, e.g. "setRiroDurevParam(9,0.8)".
struct CallLog {
    std::vector<std::string> calls;
    RiroDurevSidebarObservers::Trace trace()
    {
        return [this](const char* setter, const std::vector<float>& args) {
            std::string s = std::string(setter) + "(";
            for (std::size_t i = 0; i < args.size(); ++i)
                s += (i ? "," : "") + QString::number(args[i], 'g', 6).toStdString();
            calls.push_back(s + ")");
        };
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// ---- observers, without widgets ------------------------------------------------------------------

class SidebarObserverTest : public InstrumentTest {
public:
    using InstrumentTest::s;
    void SetUp() override
    {
        InstrumentTest::SetUp();
        panel.engineState = &s;
        obs = std::make_unique<RiroDurevSidebarObservers>(panel, s, log.trace());
        obs->start();
    }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
    S panel;
    CallLog log;
    std::unique_ptr<RiroDurevSidebarObservers> obs;
};

TEST_F(SidebarObserverTest, EachChangeSendsOneConvertedCall)
{
    struct Row {
        const char* what;
        std::function<void(S&)> change;
        Calls want;
        std::function<bool(SidebarObserverTest&)> landed;
    };
    const std::vector<Row> rows{
        {"cutoff 1", [](S& x) { x.filterCutoff = 1; }, {"setRiroDurevFilterFromCutoff(20000)"},
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 20000.0f) < 5; }},
        {"cutoff 0.45", [](S& x) { x.filterCutoff = 0.45f; }, {"setRiroDurevFilterFromCutoff(9000)"},
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 9000.0f) < 5; }},
        {"cutoff 0 is raised to 20 Hz", [](S& x) { x.filterCutoff = 0; }, {"setRiroDurevFilterFromCutoff(0)"},
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 20.0f) < 0.5f; }},
        {"resonance 1", [](S& x) { x.filterResonance = 1; }, {"setRiroDurevResonance(0.95)"},
         [](auto& t) { return std::abs(t.p(4) - 0.95f) < 1e-6f; }},
        {"resonance 0.5", [](S& x) { x.filterResonance = 0.5f; }, {"setRiroDurevResonance(0.475)"},
         [](auto& t) { return std::abs(t.p(4) - 0.475f) < 1e-6f; }},
        {"morph 2.4 shows triangle", [](S& x) { x.oscAMorph = 2.4f; }, {"setRiroDurevShapeFloat(2.4)"},
         [](auto& t) { return t.p(0) == 2.4f && t.panel.oscShape == S::WaveformShape::triangle; }},
        {"morph 2.5 rounds to sine", [](S& x) { x.oscAMorph = 2.5f; }, {"setRiroDurevShapeFloat(2.5)"},
         [](auto& t) { return t.panel.oscShape == S::WaveformShape::sine; }},
        {"morph -0.4 rounds to saw", [](S& x) { x.oscAMorph = -0.4f; }, {"setRiroDurevShapeFloat(-0.4)"},
         [](auto& t) { return t.panel.oscShape == S::WaveformShape::saw; }},
        {"morph 3 shows sine", [](S& x) { x.oscAMorph = 3; }, {"setRiroDurevShapeFloat(3)"},
         [](auto& t) { return t.panel.oscShape == S::WaveformShape::sine; }},
        {"osc B morph leaves its picker", [](S& x) { x.oscBMorph = 1; }, {"setRiroDurevOscBShapeFloat(1)"},
         [](auto& t) { return t.p(1) == 1 && t.panel.oscBShape == S::OscShape::sine; }},
        {"osc A level is the gain", [](S& x) { x.oscALevel = 0.55f; }, {"setRiroDurevParam(9,0.55)"},
         [](auto& t) { return t.p(9) == 0.55f; }},
        {"osc B level, whatever its switch", [](S& x) { x.oscBEnabled = false, x.oscBLevel = 0.9f; },
         {"setRiroDurevOscBLevel(0.9)"}, [](auto& t) { return t.p(28) == 0.9f; }},
        {"osc B semitones", [](S& x) { x.oscBSemitone = 12; }, {"setRiroDurevOscBSemitone(12)"},
         [](auto& t) { return std::abs(t.p(39) - 2.0f) < 1e-5f; }},
        {"sub level, whatever its switch", [](S& x) { x.subLevel = 0.7f; }, {"setRiroDurevSubLevel(0.7)"},
         [](auto& t) { return t.p(29) == 0.7f; }},
        {"sub octave -2 is a quarter", [](S& x) { x.subOctave = -2; }, {"setRiroDurevSubOctave(-2)"},
         [](auto& t) { return t.p(30) == 0.25f; }},
        {"sub octave 0 is a half", [](S& x) { x.subOctave = 0; }, {"setRiroDurevSubOctave(0)"},
         [](auto& t) { return t.p(30) == 0.5f; }},
        {"env amount", [](S& x) { x.filterEnvAmount = 0.7f; }, {"setRiroDurevFilterEnvAmount(0.7)"},
         [](auto& t) { return t.p(33) == 0.7f; }},
        {"sustain alone sends all four", [](S& x) { x.ampSustain = 0.25f; }, {"setRiroDurevADSR(0.005,0.3,0.25,0.3)"},
         [](auto& t) { return t.p(7) == 0.25f && t.p(5) == rateOf(0.005f) && t.p(8) == rateOf(0.3f); }},
        {"filter decay sends all four", [](S& x) { x.filterDecay = 1; }, {"setRiroDurevFilterADSR(0.01,1,0.4,0.5)"},
         [](auto& t) { return t.p(35) == rateOf(1.0f); }},
        {"lfo rate", [](S& x) { x.lfoRate = 4.8f; }, {"setRiroDurevLFORate(4.8)"},
         [](auto& t) { return std::abs(t.p(31) - 0.0001f) < 1e-9f; }},
        {"lfo depth", [](S& x) { x.lfoDepth = 0.4f; }, {"setRiroDurevLFODepth(0.4)"}, [](auto& t) { return t.p(32) == 0.4f; }},
        {"glide on", [](S& x) { x.glideTime = 0.5f; }, {"setRiroDurevGlideRate(0.5)"},
         [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.5f * 48000.0f))) < 1e-6f; }},
        {"glide 0.0005 is off", [](S& x) { x.glideTime = 0.0005f; }, {"setRiroDurevGlideRate(0.0005)"},
         [](auto& t) { return t.p(38) == 0.0f; }},
        {"the same value again sends nothing", [](S& x) { x.lfoDepth = 0.4f; }, {}, [](auto&) { return true; }},
        {"a field no observer watches", [](S& x) { x.reverbMix = 0.9f, x.unisonDetune = 30; }, {}, [](auto&) { return true; }},
    };
    for (const Row& r : rows) {
        r.change(panel);
        panel.announce();
        EXPECT_EQ(log.take(), r.want) << r.what;
        EXPECT_TRUE(r.landed(*this)) << r.what;
    }
}

TEST_F(SidebarObserverTest, SeveralFieldsAtOnceSendOncePerFieldWithTheWholeEnvelope)
{
    panel.ampAttack = 0.1f;
    panel.ampDecay = 0.2f;
    panel.ampSustain = 0.5f;
    panel.ampRelease = 1.0f;
    panel.announce();
    EXPECT_EQ(log.take(), Calls(4, "setRiroDurevADSR(0.1,0.2,0.5,1)"));
    EXPECT_EQ(p(8), rateOf(1.0f));

    // Groups and order of the 21 observers.
    const auto entries = obs->entries();
    ASSERT_EQ(entries.size(), 21u);
    EXPECT_EQ(entries.front().field, "oscAMorph");
    EXPECT_EQ(entries[9].field, "filterEnvAmount");
    EXPECT_EQ(entries[9].group, "RiroDurevOscObservers");
    EXPECT_EQ(entries[10].field, "ampAttack");
    EXPECT_EQ(entries[10].group, "RiroDurevEnvObservers");
    EXPECT_EQ(entries.back().field, "glideTime");

    // Nothing after stop; a value that is no number settles.
    obs->stop();
    panel.lfoRate = 9;
    panel.announce();
    EXPECT_TRUE(log.take().empty());
    obs->start();
    panel.oscAMorph = std::nanf("");
    panel.announce();
    panel.announce();
    EXPECT_EQ(log.take().size(), 1u);
    EXPECT_EQ(panel.oscShape, S::WaveformShape::sine);
}

TEST(SidebarReadouts, Formats)
{
    using F = QString (*)(float);
    struct Row {
        F format;
        float v;
        const char* want;
    };
    const std::vector<Row> rows{
        {RiroDurevFormat::percent, 0.45f, "45%"},    {RiroDurevFormat::percent, 1, "100%"},
        {RiroDurevFormat::signedWhole, 7, "+7"},     {RiroDurevFormat::signedWhole, 0, "+0"},
        {RiroDurevFormat::signedWhole, -12, "-12"},  {RiroDurevFormat::time, 1.5f, "1.5s"},
        {RiroDurevFormat::time, 1, "1.0s"},          {RiroDurevFormat::time, 0.999f, "999ms"},
        {RiroDurevFormat::time, 0.3f, "300ms"},      {RiroDurevFormat::time, 0.005f, "5ms"},
        {RiroDurevFormat::hertz, 5, "5.0 Hz"},       {RiroDurevFormat::glide, 0, "Off"},
        {RiroDurevFormat::glide, 0.0009f, "Off"},    {RiroDurevFormat::glide, 0.25f, "250ms"},
        {RiroDurevFormat::glide, 1, "1000ms"},       {RiroDurevFormat::time, -1e20f, "-2000000000ms"},
        {RiroDurevFormat::glide, std::nanf(""), "--"}, {RiroDurevFormat::hertz, INFINITY, "--"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.format(r.v), QString::fromLatin1(r.want)) << r.want;
}

// ---- the sidebar ---------------------------------------------------------------------------------

class SidebarTest : public InstrumentTest {
public:
    using InstrumentTest::s;
    void SetUp() override
    {
        InstrumentTest::SetUp();
        useTheme(ThemeManager::darkId);
        make();
    }
    void TearDown() override
    {
        view.reset();
        drainEvents();
        useTheme(ThemeManager::darkId);
    }
    void make()
    {
        view = std::make_unique<RiroDurevSidebarView>(s, model, log.trace());
        view->resize(260, 900);
        view->show();
        drainEvents();
    }
    float p(int i) { return s.riroDurevParams.get()[static_cast<std::size_t>(i)]; }
    S& st() { return *model.state; }
    template <class W = QWidget>
    W* find(const QString& name)
    {
        W* w = view->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString text(const QString& name)
    {
        auto* l = find<QLabel>(name);
        return l ? l->text() : QString();
    }
    // A press (and release) at a fraction of a slider's travel.
    void slideTo(const QString& name, double fraction)
    {
        auto* sl = find<HorizontalSlider>(name);
        if (!sl) return;
        const QPoint at(int(std::lround(fraction * sl->width())), sl->height() / 2);
        QTest::mousePress(sl, Qt::LeftButton, {}, at);
        QTest::mouseRelease(sl, Qt::LeftButton, {}, at);
    }
    void click(const QString& name)
    {
        if (QWidget* w = find(name)) QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    void step(int delta)
    {
        auto* a = find<StepperArrows>("subOctave");
        if (a) QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(a->width() / 2, delta > 0 ? 3 : a->height() - 3));
    }

    RiroDurevSidebarModel model;
    CallLog log;
    std::unique_ptr<RiroDurevSidebarView> view;
};

const Calls kDefaultPush{
    "setRiroDurevShapeFloat(3)",          "setRiroDurevParam(9,0.8)",
    "setRiroDurevOscBShapeFloat(3)",      "setRiroDurevOscBLevel(0.3)",
    "setRiroDurevOscBSemitone(7)",        "setRiroDurevSubLevel(0.5)",
    "setRiroDurevFilterFromCutoff(9000)", "setRiroDurevResonance(0.3325)",
    "setRiroDurevFilterEnvAmount(0.3)",   "setRiroDurevADSR(0.005,0.3,0.6,0.3)",
    "setRiroDurevFilterADSR(0.01,0.3,0.4,0.5)", "setRiroDurevLFORate(5)",
    "setRiroDurevLFODepth(0.15)",         "setRiroDurevGlideRate(0)",
    "setRiroDurevSubOctave(-1)",
};

TEST_F(SidebarTest, ShowingPushesEverySetterOnce)
{
    EXPECT_EQ(log.take(), kDefaultPush);
    EXPECT_EQ(s.riroDurevPanelState.lock(), model.state);
    EXPECT_EQ(st().engineState, &s);
    EXPECT_NE(s.instrumentMode.kind, Case::synth) << "showing does not activate the synth";
    EXPECT_NEAR(s.riroDurevFilterCutoffFromParams(), 9000.0f, 5.0f);
    EXPECT_NEAR(p(4), 0.3325f, 1e-6f);
    EXPECT_EQ(p(5), rateOf(0.005f));
    EXPECT_EQ(p(28), 0.3f);

    // Shown again: the same push with what the panel holds now, and nothing more.
    st().filterCutoff = 0.25f;
    st().announce();
    EXPECT_EQ(log.take(), Calls{"setRiroDurevFilterFromCutoff(5000)"});
    s.setRiroDurevResonance(0.1f);
    view->hide();
    st().subOctave = -2; // hidden: nothing is sent until it is shown again
    st().announce();
    EXPECT_TRUE(log.take().empty());
    view->show();
    drainEvents();
    Calls want = kDefaultPush;
    want[6] = "setRiroDurevFilterFromCutoff(5000)";
    want.back() = "setRiroDurevSubOctave(-2)";
    EXPECT_EQ(log.take(), want);
    EXPECT_NEAR(p(4), 0.3325f, 1e-6f);
    EXPECT_EQ(p(30), 0.25f);

    // A new sidebar on the window's model keeps what the user set.
    view.reset();
    log.take();
    make();
    EXPECT_EQ(log.take(), want);
    EXPECT_EQ(text("filterCutoffValue"), QStringLiteral("25%"));
}

TEST_F(SidebarTest, ControlsReachTheEngineOncePerChange)
{
    log.take();
    struct Row {
        const char* control;
        std::function<void(SidebarTest&)> act;
        Calls want;
        std::function<bool(SidebarTest&)> effect;
    };
    const auto slide = [](const char* name, double f) { return [name, f](SidebarTest& t) { t.slideTo(name, f); }; };
    const auto press = [](const char* name) { return [name](SidebarTest& t) { t.click(name); }; };
    const std::vector<Row> rows{
        {"oscShape:Triangle", press("oscShape:Triangle"), {"setRiroDurevShapeFloat(2)"},
         [](auto& t) { return t.st().oscShape == S::WaveformShape::triangle && t.p(0) == 2; }},
        {"oscShape:Saw", press("oscShape:Saw"), {"setRiroDurevShapeFloat(0)"}, [](auto& t) { return t.p(0) == 0; }},
        {"oscShape:Sine", press("oscShape:Sine"), {"setRiroDurevShapeFloat(3)"}, [](auto& t) { return t.st().oscAMorph == 3; }},
        {"oscShape:Sine again", press("oscShape:Sine"), {}, [](auto&) { return true; }},
        {"oscBShape:Sawtooth", press("oscBShape:Sawtooth"), {"setRiroDurevOscBShapeFloat(0)"},
         [](auto& t) { return t.st().oscBShape == S::OscShape::sawtooth && t.p(1) == 0; }},
        {"oscBShape:Square", press("oscBShape:Square"), {"setRiroDurevOscBShapeFloat(1)"}, [](auto& t) { return t.p(1) == 1; }},
        {"oscALevel half", slide("oscALevel", 0.5), {"setRiroDurevParam(9,0.5)"}, [](auto& t) { return t.p(9) == 0.5f; }},
        {"oscBSemitone low end", slide("oscBSemitone", 0), {"setRiroDurevOscBSemitone(-24)"},
         [](auto& t) { return t.st().oscBSemitone == -24.0f; }},
        {"subLevel top", slide("subLevel", 1), {"setRiroDurevSubLevel(1)"}, [](auto& t) { return t.p(29) == 1.0f; }},
        {"filterCutoff top", slide("filterCutoff", 1), {"setRiroDurevFilterFromCutoff(20000)"},
         [](auto& t) { return std::abs(t.s.riroDurevFilterCutoffFromParams() - 20000.0f) < 5; }},
        {"filterResonance top", slide("filterResonance", 1), {"setRiroDurevResonance(0.95)"},
         [](auto& t) { return std::abs(t.p(4) - 0.95f) < 1e-6f; }},
        {"filterEnvAmount low end", slide("filterEnvAmount", 0), {"setRiroDurevFilterEnvAmount(0)"},
         [](auto& t) { return t.p(33) == 0.0f; }},
        {"ampAttack low end", slide("ampAttack", 0), {"setRiroDurevADSR(0.001,0.3,0.6,0.3)"},
         [](auto& t) { return t.st().ampAttack == 0.001f && t.p(5) == 1.0f; }},
        {"ampDecay top", slide("ampDecay", 1), {"setRiroDurevADSR(0.001,2,0.6,0.3)"}, [](auto& t) { return t.p(6) == rateOf(2); }},
        {"ampSustain top", slide("ampSustain", 1), {"setRiroDurevADSR(0.001,2,1,0.3)"}, [](auto& t) { return t.p(7) == 1.0f; }},
        {"ampRelease top", slide("ampRelease", 1), {"setRiroDurevADSR(0.001,2,1,5)"}, [](auto& t) { return t.p(8) == rateOf(5); }},
        {"filterAttack top", slide("filterAttack", 1), {"setRiroDurevFilterADSR(2,0.3,0.4,0.5)"},
         [](auto& t) { return t.p(34) == rateOf(2); }},
        {"filterDecay low end", slide("filterDecay", 0), {"setRiroDurevFilterADSR(2,0.001,0.4,0.5)"},
         [](auto& t) { return t.st().filterDecay == 0.001f; }},
        {"filterSustain half", slide("filterSustain", 0.5), {"setRiroDurevFilterADSR(2,0.001,0.5,0.5)"},
         [](auto&) { return true; }},
        {"filterRelease top", slide("filterRelease", 1), {"setRiroDurevFilterADSR(2,0.001,0.5,5)"},
         [](auto& t) { return t.p(37) == rateOf(5); }},
        {"lfoRate top", slide("lfoRate", 1), {"setRiroDurevLFORate(20)"},
         [](auto& t) { return std::abs(t.p(31) - 20.0f / 48000.0f) < 1e-9f; }},
        {"lfoDepth top", slide("lfoDepth", 1), {"setRiroDurevLFODepth(1)"}, [](auto& t) { return t.p(32) == 1.0f; }},
        {"glideTime half", slide("glideTime", 0.5), {"setRiroDurevGlideRate(0.5)"},
         [](auto& t) { return std::abs(t.p(38) - std::exp(-1.0f / (0.5f * 48000.0f))) < 1e-6f; }},
        {"glideTime low end", slide("glideTime", 0), {"setRiroDurevGlideRate(0)"}, [](auto& t) { return t.p(38) == 0.0f; }},
        {"octave down", [](auto& t) { t.step(-1); }, {"setRiroDurevSubOctave(-2)"}, [](auto& t) { return t.p(30) == 0.25f; }},
        {"octave stops at -2", [](auto& t) { t.step(-1); }, {}, [](auto& t) { return t.st().subOctave == -2; }},
        {"octave up", [](auto& t) { t.step(1); }, {"setRiroDurevSubOctave(-1)"}, [](auto& t) { return t.p(30) == 0.5f; }},
        {"octave up to 0", [](auto& t) { t.step(1); }, {"setRiroDurevSubOctave(0)"}, [](auto& t) { return t.st().subOctave == 0; }},
        {"octave stops at 0", [](auto& t) { t.step(1); }, {}, [](auto& t) { return t.st().subOctave == 0; }},
    };
    for (const Row& r : rows) {
        r.act(*this);
        EXPECT_EQ(log.take(), r.want) << r.control;
        EXPECT_TRUE(r.effect(*this)) << r.control;
    }
    // The controls show the values they set, in the same redraw.
    struct Shown {
        const char* readout;
        const char* want;
    };
    for (const Shown& r : std::vector<Shown>{{"oscALevelValue", "50%"}, {"oscBSemitoneValue", "-24"},
                                             {"ampAttackValue", "1ms"}, {"ampDecayValue", "2.0s"},
                                             {"lfoRateValue", "20.0 Hz"}, {"glideTimeValue", "Off"},
                                             {"subOctaveValue", "0"}, {"filterCutoffValue", "100%"}})
        EXPECT_EQ(text(r.readout), QString::fromLatin1(r.want)) << r.readout;
    EXPECT_TRUE(find<RiroDurevButton>("oscShape:Sine")->selected());
    EXPECT_FALSE(find<RiroDurevButton>("oscShape:Saw")->selected());
    EXPECT_EQ(find<RiroDurevButton>("oscShape:Triangle")->text(), QStringLiteral("Tri"));
    EXPECT_EQ(find<RiroDurevButton>("oscBShape:Sawtooth")->text(), QStringLiteral("Saw"));
    EXPECT_FALSE(find<StepperArrows>("subOctave")->canStepUp());

    // A field changed elsewhere is shown at the next redraw, and a redraw writes nothing.
    st().lfoDepth = 0.25f;
    st().announce();
    log.take();
    view->update();
    drainEvents();
    EXPECT_EQ(text("lfoDepthValue"), QStringLiteral("25%"));
    EXPECT_EQ(find<HorizontalSlider>("lfoDepth")->value(), 0.25f);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(SidebarTest, MidiLearnIdsAsListed)
{
    struct Row {
        const char* control;
        std::optional<uint32_t> id;
    };
    for (const Row& r : std::vector<Row>{{"oscShapePicker", 0}, {"oscALevelRow", 9}, {"oscBShapePicker", 1},
                                         {"oscBLevelRow", 28}, {"oscBSemitoneRow", 39}, {"subLevelRow", 29},
                                         {"subOctaveRow", std::nullopt}, {"filterCutoffRow", 2}, {"filterResonanceRow", 4},
                                         {"filterEnvAmountRow", 33}, {"ampAttackRow", 5}, {"ampDecayRow", 6},
                                         {"ampSustainRow", 7}, {"ampReleaseRow", 8}, {"filterAttackRow", 36},
                                         {"filterDecayRow", 37}, {"filterSustainRow", 38}, {"filterReleaseRow", 40},
                                         {"lfoRateRow", 31}, {"lfoDepthRow", 32}, {"glideTimeRow", 41}})
        if (QWidget* w = find(r.control)) {
            EXPECT_EQ(MidiLearnable::paramId(w), r.id) << r.control;
        }
}

TEST_F(SidebarTest, ControllersMoveTheSidebarsControls)
{
    // A controller routed to the poly synth writes into the shown sidebar's settings, so its
    // sliders follow the sound.
    s.activateRiroDurev();
    drainEvents();
    struct Row {
        int64_t id;
        float v;
        const char* slider;
        float want;
    };
    for (const Row& r : std::vector<Row>{{9, 0.7f, "oscALevel", 0.7f}, {28, 0.6f, "oscBLevel", 0.6f},
                                         {32, 0.3f, "lfoDepth", 0.3f}, {33, 0.9f, "filterEnvAmount", 0.9f}}) {
        s.routeCC(r.id, r.v);
        view->update();
        drainEvents();
        if (auto* sl = find<HorizontalSlider>(r.slider)) {
            EXPECT_NEAR(sl->value(), r.want, 1e-5f) << r.slider;
        }
    }
}

TEST_F(SidebarTest, StatusCardFollowsTheInstrumentAndMidi)
{
    auto* power = find<RiroDurevButton>("power");
    ASSERT_TRUE(power);
    EXPECT_EQ(text("status"), QStringLiteral("Inactive"));
    EXPECT_EQ(power->text(), QStringLiteral("OFF"));
    EXPECT_EQ(power->currentFace().text, ZelvarColors::textSecondary());
    EXPECT_FALSE(find("midiLine")->isVisible()) << "no MIDI line before any event";

    click("power");
    EXPECT_EQ(s.instrumentMode.kind, Case::synth);
    drainEvents();
    EXPECT_EQ(text("status"), QStringLiteral("Active"));
    EXPECT_EQ(power->text(), QStringLiteral("ON"));
    EXPECT_EQ(power->currentFace().text, ZelvarColors::playGreen());
    EXPECT_EQ(power->currentFace().fill, withOpacity(ZelvarColors::playGreen(), 0.15));
    click("power");
    EXPECT_NE(s.instrumentMode.kind, Case::synth);
    drainEvents();
    EXPECT_EQ(text("status"), QStringLiteral("Inactive"));

    s.midiLastEventDesc = std::optional<std::string>("NoteOn 60 vel 100");
    s.midiActivityFlash = true;
    drainEvents();
    EXPECT_TRUE(find("midiLine")->isVisible());
    EXPECT_EQ(text("midiLine"), QStringLiteral("MIDI: NoteOn 60 vel 100"));
    EXPECT_EQ(view->snapshot().midiFlash, true);
}

TEST_F(SidebarTest, RendersInBothThemesAtBothRatios)
{
    for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
        useTheme(theme);
        drainEvents();
        for (const qreal dpr : {1.0, 2.0}) {
            const QImage img = renderWidget(*view, dpr);
            ASSERT_FALSE(img.isNull());
            const std::string at_ = theme.toStdString() + " " + std::to_string(dpr);
            EXPECT_TRUE(near(at(img, 4, 4), ZelvarColors::bgPanel())) << at_;
            auto* card = find<RiroDurevSidebarCard>("card:STATUS");
            ASSERT_TRUE(card);
            const QRectF c(card->mapTo(view.get(), QPoint(0, 0)), card->size());
            EXPECT_EQ(c.left(), RiroDurevSidebarView::margin) << "cards are inset by the margin";
            EXPECT_EQ(c.width(), view->width() - 2 * RiroDurevSidebarView::margin) << "and span the sidebar";
            EXPECT_TRUE(near(at(img, c.right() - 3, c.center().y()), ZelvarColors::bgSecondary())) << at_;
            // The title in the accent colour.
            const QRectF t = card->titleRect().translated(c.topLeft());
            bool accentInk = false;
            for (qreal x = t.left(); x < t.left() + 40 && !accentInk; x += 0.5)
                for (qreal y = t.top(); y < t.bottom() && !accentInk; y += 0.5)
                    accentInk = near(at(img, x, y), RiroDurevSidebarView::accent(), 24);
            EXPECT_TRUE(accentInk) << "no accent title " << at_;
            // The current shape on an accent face.
            auto* sine = find<RiroDurevButton>("oscShape:Sine");
            const QPointF b = sine->mapTo(view.get(), QPoint(2, sine->height() / 2));
            EXPECT_TRUE(near(at(img, b.x(), b.y()), over(withOpacity(RiroDurevSidebarView::accent(), 0.2), ZelvarColors::bgSecondary()), 4))
                << at_;
            auto* saw = find<RiroDurevButton>("oscShape:Saw");
            const QPointF o = saw->mapTo(view.get(), QPoint(2, saw->height() / 2));
            EXPECT_TRUE(near(at(img, o.x(), o.y()), ZelvarColors::bgElevated(), 4)) << at_;
        }
    }
}

// ---- through the main window ---------------------------------------------------------------------

class SidebarInWindow : public MainViewTest {};

TEST_F(SidebarInWindow, PanelModeShowsTheSidebarForThePolySynthTab)
{
    makeView(PanelRegistry::application());
    drainEvents();
    show("rirodurev", true);
    drainEvents();
    ASSERT_EQ(rightPanel(), "RiroDurevSidebarView");
    auto* sidebar = view->findChild<RiroDurevSidebarView*>();
    ASSERT_TRUE(sidebar);
    EXPECT_TRUE(sidebar->isVisible());
    EXPECT_NEAR(engine.riroDurevFilterCutoffFromParams(), 9000.0f, 5.0f) << "not pushed when shown";
    auto* cutoff = sidebar->findChild<HorizontalSlider*>("filterCutoff");
    ASSERT_TRUE(cutoff);
    QTest::mouseClick(cutoff, Qt::LeftButton, {}, QPoint(cutoff->width() / 4, cutoff->height() / 2));
    const float set = sidebar->panelState().filterCutoff;
    EXPECT_NEAR(set, 0.25f, 0.02f);
    EXPECT_NEAR(engine.riroDurevFilterCutoffFromParams(), set * 20000.0f, 5.0f);

    // Another tab and back: the window kept the sidebar's settings, and the push brings them back.
    show("mixer", true);
    drainEvents();
    engine.setRiroDurevFilterFromCutoff(1000);
    show("rirodurev", true);
    drainEvents();
    auto* again = view->findChild<RiroDurevSidebarView*>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->panelState().filterCutoff, set);
    EXPECT_NEAR(engine.riroDurevFilterCutoffFromParams(), set * 20000.0f, 5.0f);

    // Out of panel mode the full editor has the tab.
    show("rirodurev", false);
    drainEvents();
    EXPECT_EQ(fullWidth(), "RiroDurevView");
}

} // namespace
} // namespace zv::test
