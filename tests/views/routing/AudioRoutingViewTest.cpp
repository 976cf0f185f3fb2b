// The routing inspector driven as a user does over a headless engine: each fix button calls its
// operation and its link then passes, the gain presets reach the callback, the signal-flow
// stages light and open, the instrument grid selects, the DSP host's sixteen cells, the MIDI
// test note, the register sheet opening and closing.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QScrollArea>
#include <QTest>

#include <algorithm>

#include "bridge/AudioCallbackState.h"
#include "bridge/ZelvarEngine.h"
#include "state/EngineState.h"
#include "state/LifecycleFixture.h"
#include "state/RoutingOperations.h"
#include "support/EventLoop.h"
#include "views/main/ContentView.h"
#include "views/routing/AudioPipelineReadout.h"
#include "views/routing/AudioRoutingView.h"
#include "views/routing/RoutingCanvas.h"
#include "views/routing/RoutingChecks.h"
#include "views/routing/VCPURegistryView.h"
#include "views/theme/ThemeTestSupport.h"
#include "views/theme/ZelvarColors.h"

namespace zv::test {
namespace {

class RoutingPanel : public ThemeTest {
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        useHeadlessHost(s, home);
        s.routeLogPath = (home.path() + "/route.log").toStdString();
        view = std::make_unique<AudioRoutingView>(s);
        view->resize(900, 1000);
        view->show();
        drainEvents();
    }
    RoutingCanvas& body() { return *view->body(); }
    // A click where the user would click: the middle of the named area, through the mouse.
    void press(RoutingCanvas& canvas, const QString& id)
    {
        const RoutingHit* h = canvas.hitById(id);
        ASSERT_NE(h, nullptr) << id.toStdString();
        const QPoint at = h->rect.center().toPoint();
        view->scrollArea()->ensureVisible(at.x(), at.y(), 0, 50);
        drainEvents(1);
        QTest::mouseClick(&canvas, Qt::LeftButton, {}, at);
        drainEvents();
    }
    std::vector<ChainLink> chain()
    {
        auto c = routing::activeChainLinks(view->facts());
        return c ? *c : std::vector<ChainLink>{};
    }
    const ChainLink* linkNamed(const std::string& name)
    {
        static std::vector<ChainLink> held;
        held = chain();
        for (const ChainLink& l : held)
            if (l.name == name) return &l;
        return nullptr;
    }
    float callbackGain() { return s.engine.get()->callbackState->masterGain.load(); }

    EngineState s{48000, 256};
    std::unique_ptr<AudioRoutingView> view;
};

TEST_F(RoutingPanel, FixButtonsCallTheirOperationAndTheLinkThenPasses)
{
    s.startEngine();
    s.midiDeviceNames = std::vector<std::string>{"Keys"};
    drainEvents();
    // The poly synth is current after start-up; with no device its engine link is broken.
    {
        const std::vector<ChainLink> poly = chain();
        ASSERT_EQ(poly.size(), 6u);
        const ChainLink* first = routing::firstBrokenLink(poly);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->name, "ENGINE");
    }
    // Choose a factory instrument from the grid.
    press(body(), "instrument:Drums");
    ASSERT_EQ(s.forthInstrument, ForthInstrument::drums);
    ASSERT_EQ(routing::activeInstrumentName(view->facts()), "DRUMS");

    // Master gain at zero: the fix sets 100 % through the operation, so the callback plays it.
    s.setMasterGain(0.0f);
    drainEvents();
    ASSERT_FALSE(linkNamed("MASTER GAIN")->pass);
    press(body(), "fix:MASTER GAIN");
    EXPECT_FLOAT_EQ(s.masterGain.get(), 1.0f);
    EXPECT_FLOAT_EQ(callbackGain(), 1.0f) << "the shown gain is the gain heard";
    EXPECT_TRUE(linkNamed("MASTER GAIN")->pass);
    EXPECT_EQ(linkNamed("MASTER GAIN")->detail, "100%");

    // ROUTING and BINARY: another instrument made current; "Select" brings the chain's back.
    // (The chain shown is the current instrument's, so drive the check for drums directly.)
    s.selectInstrument(ForthInstrument::fm);
    drainEvents();
    auto drums = routing::vcpuChain(view->facts(), ForthInstrument::drums);
    ASSERT_FALSE(drums[1].pass);
    applyRoutingFix(s, *drums[1].fix);
    view->refresh();
    drums = routing::vcpuChain(view->facts(), ForthInstrument::drums);
    EXPECT_TRUE(drums[1].pass);
    EXPECT_TRUE(drums[2].pass) << drums[2].detail;
    EXPECT_TRUE(drums[3].pass) << "the DSP host is attached once an instrument is loaded";

    // The headless engine has no device: the DAW ENGINE link is the broken one, and its fix
    // tries to start the output (and, with no device, leaves the link failing).
    const std::vector<ChainLink> shown = chain();
    const ChainLink* broken = routing::firstBrokenLink(shown);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->name, "DAW ENGINE");
    press(body(), "blocked-fix");
    EXPECT_FALSE(s.audioEngineActive.get());
    EXPECT_FALSE(linkNamed("DAW ENGINE")->pass);
}

TEST_F(RoutingPanel, DiagnosticFixesClearTheirRows)
{
    s.startEngine();
    drainEvents();
    // The mono flag with a loaded slot doubles the output.
    s.selectInstrument(ForthInstrument::drums);
    s.slotInstruments[3] = ForthInstrument::drums;
    s.forthEngineRunning = true;
    drainEvents();
    ASSERT_FALSE(routing::diagnostics(view->facts()).empty());
    EXPECT_EQ(routing::diagnostics(view->facts())[0].title, "DUAL OUTPUT");
    press(body(), "diag:DUAL OUTPUT");
    EXPECT_FALSE(s.forthEngineRunning.get());
    EXPECT_EQ(s.forthInstrument, ForthInstrument::drums) << "the instrument stays current";
    EXPECT_TRUE(routing::diagnostics(view->facts()).empty());

    // The poly mode with the sculptor built: "Reset" ends with the poly synth alone.
    s.selectInstrument(ForthInstrument::sculptor);
    s.instrumentMode = InstrumentMode(InstrumentMode::Case::synth);
    view->refresh();
    const auto rows = routing::diagnostics(view->facts());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].title, "2 SYNTHS ACTIVE");
    press(body(), "diag:2 SYNTHS ACTIVE");
    EXPECT_TRUE(s.riroDurevActive());
    EXPECT_NE(s.forthInstrument, ForthInstrument::sculptor);
    EXPECT_TRUE(routing::diagnostics(view->facts()).empty());
}

TEST_F(RoutingPanel, GainPresetsCallTheOperation)
{
    s.startEngine();
    drainEvents();
    for (int n : {0, 25, 50, 75, 100}) {
        press(body(), "preset:" + QString::number(n));
        EXPECT_FLOAT_EQ(s.masterGain.get(), n / 100.0f) << n;
        EXPECT_FLOAT_EQ(callbackGain(), n / 100.0f) << n << ": the callback gets the preset too";
        EXPECT_EQ(body().hitById("preset:" + QString::number(n))->tip, "Set master gain to " + QString::number(n) + "%");
    }
}

TEST_F(RoutingPanel, SignalFlowStagesLightAndOpenTheirExplanation)
{
    // Stage B's outline: cyan while a slot holds an instrument, faint white otherwise.
    auto stageTint = [&] {
        view->refresh();
        const QRectF r = body().hitById("flow:B")->rect;
        const QImage img = renderWidget(body(), 2);
        return at(img, r.center().x(), r.top() + 0.5);
    };
    const QColor unlit = stageTint();
    s.slotInstruments[5] = ForthInstrument::drums;
    const QColor lit = stageTint();
    EXPECT_GT(lit.blue() - lit.red(), unlit.blue() - unlit.red() + 20) << "lit " << lit.name().toStdString()
                                                                       << " unlit " << unlit.name().toStdString();

    struct Step {
        const char* press;
        std::optional<QString> open;
    };
    const Step steps[] = {{"flow:C", "C"}, {"flow:C", std::nullopt}, {"flow:C", "C"}, {"flow:D", "D"},
                          {"flow:close", std::nullopt}};
    for (const Step& step : steps) {
        press(body(), step.press);
        EXPECT_EQ(view->viewState().selectedFlowNode, step.open) << step.press;
    }
}

TEST_F(RoutingPanel, InstrumentGridSelectsAndStops)
{
    s.startEngine();
    drainEvents();
    press(body(), "instrument:Pluck");
    EXPECT_EQ(s.forthInstrument, ForthInstrument::pluck);
    EXPECT_EQ(body().hitById("instrument:Pluck")->tip, "Deactivate Pluck");
    EXPECT_EQ(body().hitById("instrument:Drums")->tip, "Activate Drums");
    s.forthEngineRunning = true;
    press(body(), "instrument:Pluck");
    EXPECT_FALSE(s.forthEngineRunning.get()) << "the active cell stops the mono output";
    EXPECT_EQ(s.forthInstrument, ForthInstrument::pluck) << "and keeps the instrument";

    // Sixteen cells in three columns: the last row holds the sculptor alone, in the first column.
    const QRectF first = body().hitById("instrument:RiroDurev")->rect;
    const QRectF last = body().hitById("instrument:Sculptor")->rect;
    EXPECT_DOUBLE_EQ(last.left(), first.left());
    EXPECT_NEAR(last.top() - first.top(), 5 * (first.height() + 3), 0.01);
}

TEST_F(RoutingPanel, FactorySlotSectionShowsSixteenCellsWhenExpanded)
{
    EXPECT_EQ(body().hitById("dsp-slot:0"), nullptr) << "collapsed at first";
    press(body(), "vcpu:header");
    EXPECT_TRUE(view->viewState().vcpuExpanded);
    std::vector<QRectF> cells;
    for (int i = 0; i < 16; ++i) {
        const RoutingHit* h = body().hitById("dsp-slot:" + QString::number(i));
        ASSERT_NE(h, nullptr) << i;
        cells.push_back(h->rect);
    }
    for (int i = 1; i < 16; ++i) {
        EXPECT_NEAR(cells[i].left() - cells[i - 1].right(), 2, 0.01);
        EXPECT_DOUBLE_EQ(cells[i].width(), cells[0].width());
        EXPECT_DOUBLE_EQ(cells[i].height(), 20);
    }

    // A host with code in slots 0 and 3 tints exactly those two cells.
    RoutingFacts f;
    f.callbackState = f.dspHost = true;
    f.dspSlotSizes[0] = 212;
    f.dspSlotSizes[3] = 96;
    RoutingViewState vs;
    vs.vcpuExpanded = true;
    std::vector<RoutingHit> hits;
    const QImage img = paintImage(QSizeF(500, 200), 1, [&](QPainter& p) {
        RoutingDraw d(&p, hits);
        routingsections::factorySlots(d, RoutingContext{f, s, vs}, 0, 0, 500);
    }, routingcolors::surface());
    int tinted = 0;
    for (const RoutingHit& h : hits) {
        if (!h.id.startsWith("dsp-slot:")) continue;
        const QColor c = at(img, h.rect.left() + 1.5, h.rect.bottom() - 1.5);
        const bool purple = c.red() - c.green() > 4;
        EXPECT_EQ(purple, h.id == "dsp-slot:0" || h.id == "dsp-slot:3") << h.id.toStdString();
        tinted += purple;
    }
    EXPECT_EQ(tinted, 2);
}

TEST_F(RoutingPanel, MidiTestPlaysMiddleCAndReleasesIt)
{
    s.startEngine();
    drainEvents();
    s.activateRiroDurev();
    drainEvents();
    ASSERT_TRUE(s.riroDurevActive());
    auto holds60 = [&] {
        const auto v = s.riroDurevVoiceNotes.get();
        return std::find(v.begin(), v.end(), uint8_t(60)) != v.end();
    };
    ASSERT_FALSE(holds60());
    ASSERT_TRUE(body().click("midi:test"));
    EXPECT_TRUE(holds60()) << "the note-on is immediate";
    EXPECT_TRUE(waitFor([&] { return !holds60(); }, 10000)) << "and the note-off follows";
    EXPECT_EQ(body().hitById("midi:test")->tip, "Send a test MIDI note to the active instrument");
}

TEST_F(RoutingPanel, RegisterSheetOpensFromDspAndClosesByButtonOrEscape)
{
    RoutingCanvas& header = *view->headerBar();
    ASSERT_FALSE(view->facts().dspHost);
    press(header, "status:DSP"); // unlit, still opens
    ASSERT_NE(view->registerSheet(), nullptr);
    EXPECT_TRUE(view->registerSheet()->isVisible());
    EXPECT_GE(view->registerSheet()->width(), 500);
    EXPECT_GE(view->registerSheet()->height(), 550);
    QTest::mouseClick(view->registerSheet()->titleBar(), Qt::LeftButton, {},
                      view->registerSheet()->titleBar()->hitById("close")->rect.center().toPoint());
    EXPECT_TRUE(waitFor([&] { return view->registerSheet() == nullptr; }));
    EXPECT_FALSE(view->viewState().showVCPURegistry);

    press(header, "status:DSP");
    ASSERT_NE(view->registerSheet(), nullptr);
    view->registerSheet()->setFocus();
    QTest::keyClick(view->registerSheet(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return view->registerSheet() == nullptr; }));

    // The other status buttons only show.
    for (const char* id : {"status:MONO ENGINE", "status:STEREO DAW", "status:MIDI"})
        EXPECT_FALSE(header.hitById(id)->enabled) << id;
}

TEST_F(RoutingPanel, FixedColoursStayAcrossThemesAndTheAccentFollows)
{
    // Tall enough for every section and the empty space under them.
    view->resize(900, int(view->headerBar()->height() + view->body()->contentHeight(900) + 10));
    drainEvents();
    for (qreal dpr : {1.0, 2.0}) {
        for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
            useTheme(theme);
            view->refresh();
            const QImage img = renderWidget(*view, dpr);
            // Below the last section: the panel's own background, whatever the theme.
            EXPECT_TRUE(near(at(img, 450, view->height() - 3), routingcolors::bg())) << theme.toStdString() << dpr;
            // The device strip sits on the surface colour.
            const qreal strip = view->headerBar()->height() + 2;
            EXPECT_TRUE(near(at(img, view->width() - 5, strip), routingcolors::surface())) << dpr;
            // The divider under the strip is the theme's accent at 15 %.
            const QColor line = at(img, view->width() - 5, view->headerBar()->height() + 36 + 0.5);
            EXPECT_TRUE(near(line, over(routingcolors::alpha(ZelvarColors::accentPrimary(), 0.15), routingcolors::bg()), 6))
                << theme.toStdString();
        }
    }
}

TEST(RoutingInWindow, TheMainWindowShowsThePanelAndTheReadout)
{
    TempHome home;
    EngineState s(48000, 256);
    useHeadlessHost(s, home);
    ContentView window(s);
    window.resize(1600, 1000);
    window.show();
    drainEvents();
    window.state().rightTab.set("audio-routing");
    drainEvents();
    auto* panel = window.findChild<AudioRoutingView*>();
    ASSERT_NE(panel, nullptr) << "the audio-routing tab shows the inspector";
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GT(panel->width(), 600) << "full width";
    auto* readout = window.findChild<AudioPipelineReadout*>();
    ASSERT_NE(readout, nullptr) << "the readout lies over the covered content";
    EXPECT_TRUE(readout->isVisible());
}

} // namespace
} // namespace zv::test
