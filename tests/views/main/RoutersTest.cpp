// The two routers: for every panel tab id in both panel modes, which panel the right-hand
// panel shows and which panel covers the content area, built through the real root view with
// stand-in panels; how panels are wrapped, kept and replaced; the entrainment host; and the
// container that keeps a waveform editor under a full-width panel.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "views/main/EntrainmentHost.h"
#include "views/main/FullWidthRouter.h"
#include "views/main/MainViewTestSupport.h"
#include "views/main/PanelModeToggleBar.h"
#include "views/main/PanelTabs.h"
#include "views/main/RightPanelRouter.h"

using namespace zv;
using namespace zv::test;

namespace {

// "Type|wrap": n none, f full frame, v vertical scroll, sv stretched vertical scroll, b<w> both
// axes with a minimum width; "!" marks a wrapper that never takes the focus. "" is the empty view
// (right) or no layer (full width).
struct Expect {
    const char* id;
    const char* rightOff;
    const char* rightOn;
    const char* fullOff;
};

// Written from the routers' tables; in panel mode no full-width layer ever shows.
const Expect kTable[] = {
    {"acl", "", "ACLView|v", "ACLView|n"},
    {"album-browser", "MixerView|v", "MixerView|v", "AlbumBrowserView|n"},
    {"analog-arp", "", "AnalogArpView|n", "AnalogArpView|f!"},
    {"arcade", "", "ArcadeView|b600", "ArcadeView|b0!"},
    {"arp-editor", "MixerView|v", "MixerView|v", ""},
    {"audio-diff", "AudioDiffView|v", "AudioDiffView|v", ""},
    {"audio-library", "AudioLibraryPanelView|v", "AudioLibraryPanelView|v", ""},
    {"audio-repair", "AudioRepairView|v", "AudioRepairView|v", ""},
    {"audio-routing", "", "AudioRoutingView|v", "AudioRoutingView|n"},
    {"audio-to-midi", "AudioToMidiView|v", "AudioToMidiView|v", ""},
    {"automation", "", "AutomationHubView|f", "AutomationHubView|n"},
    {"backups", "AutoBackupView|v", "AutoBackupView|v", ""},
    {"bass-arp", "", "BassArpView|n", "BassArpView|f!"},
    {"brimble", "BrimbleChatView|f", "BrimbleChatView|f", "BrimbleChatView|n"},
    {"bullet", "", "BulletView|v", "BulletView|sv!"},
    {"cc-overview", "", "CCGroupOverviewView|n", "CCGroupOverviewView|n"},
    {"chain-synth", "", "ChainSynthView|v", "ChainSynthView|sv!"},
    {"channel-strip", "ChannelStripView|v", "ChannelStripView|v", ""},
    {"chaos", "", "ChaosEntrainmentView|v", "ChaosEntrainmentView|n"},
    {"choir", "", "ChoirSidebarView|v", "ChoirView|n!"},
    {"chord-arp", "", "ChordArpView|n", "ChordArpView|f!"},
    {"chorus", "", "ChorusView|v", "ChorusView|n!"},
    {"clip-launcher", "ClipLauncherView|v", "ClipLauncherView|v", ""},
    {"codec", "", "CodecCorpusView|v", "CodecCorpusView|n"},
    {"controller", "", "ControllerView|f", "ControllerView|n"},
    {"cpu-chart", "CPUFlameChartView|v", "CPUFlameChartView|v", ""},
    {"database", "MixerView|v", "MixerView|v", "DatabaseViewerView|n"},
    {"dev", "", "DevPanelView|v", "DevPanelView|n"},
    {"distribution", "MixerView|v", "MixerView|v", "DistributionView|n"},
    {"drone-arp", "", "DroneArpView|n", "DroneArpView|f!"},
    {"drums", "", "DrumMachineView|v", "DrumMachineView|sv!"},
    {"dsp", "DspToolkitView|v", "DspToolkitView|v", ""},
    {"eq-match", "EQMatchView|v", "EQMatchView|v", ""},
    {"euclidean-arp", "", "EuclideanArpView|n", "EuclideanArpView|f!"},
    {"fiber", "", "FiberSynthView|v", "FiberSynthView|v!"},
    {"forth", "ForthLiveCodingView|v", "ForthLiveCodingView|v", ""},
    {"forth-ui", "", "ForthMetalView|f", "ForthMetalView|n"},
    {"freq-waveform", "FrequencyWaveformView|v", "FrequencyWaveformView|v", ""},
    {"gain-staging", "GainStagingView|v", "GainStagingView|v", ""},
    {"gamma", "", "GammaProtocolView|v", "GammaProtocolView|n"},
    {"gateway", "", "GatewayView|v", "GatewayView|n"},
    {"gbp", "", "GBPView|v", "GBPView|n"},
    {"hrs", "", "HRSView|v", "HRSView|n"},
    {"instrument", "InstrumentPanelView|v", "InstrumentPanelView|v", ""},
    {"kelmo", "KelmoPanelView|v", "KelmoPanelView|v", ""},
    {"library", "LibraryPanelView|v", "LibraryPanelView|v", ""},
    {"looper", "LooperView|v", "LooperView|v", ""},
    {"loudness", "LoudnessMeterView|v", "LoudnessMeterView|v", ""},
    {"mac", "", "MACVisualizationView|n", "MACVisualizationView|n"},
    {"macros", "MacroView|v", "MacroView|v", ""},
    {"markers", "MarkersView|v", "MarkersView|v", ""},
    {"marketing", "", "MarketingPreviewView|b760", "MarketingPreviewView|n"},
    {"master-arp", "", "MasterArpView|n", "MasterArpView|f!"},
    {"mastering", "MasteringChainView|v", "MasteringChainView|v", ""},
    {"memory-map", "", "MemoryMapView|v", "MemoryMapView|sv!"},
    {"midi-controller", "", "MIDIControllerView|v", "MIDIControllerView|n"},
    {"midi-effects", "MidiEffectView|v", "MidiEffectView|v", ""},
    {"midi-monitor", "", "MidiMonitorView|n", "MidiMonitorView|n"},
    {"mix-assistant", "MixAssistantView|v", "MixAssistantView|v", ""},
    {"mixer", "", "MixerView|v", "MixerView|n"},
    {"mono-synth", "", "MonoSynthView|v", "MonoSynthView|sv!"},
    {"node-graph", "NodeGraphEditorView|v", "NodeGraphEditorView|v", ""},
    {"noe", "", "NOEView|v", "NOEView|n"},
    {"partials-synth", "", "PartialsSynthView|v", "PartialsSynthView|sv!"},
    {"patterns", "PatternDetectorView|v", "PatternDetectorView|v", ""},
    {"perf", "WavePerfView|v", "WavePerfView|v", ""},
    {"piano-roll", "PianoRollView|f", "PianoRollView|f", ""},
    {"pipeline", "AudioRoutingView|v", "AudioRoutingView|v", ""},
    {"playground", "", "PFunctionPlaygroundView|f", "PFunctionPlaygroundView|n"},
    {"plugin", "PluginPanelView|v", "PluginPanelView|v", ""},
    {"rirodurev", "", "RiroDurevSidebarView|n", "RiroDurevView|n!"},
    {"preset-browser", "PresetBrowserView|v", "PresetBrowserView|v", ""},
    {"project-archive", "ProjectArchiveView|v", "ProjectArchiveView|v", ""},
    {"punch-record", "PunchRecordView|v", "PunchRecordView|v", ""},
    {"quick-arp", "", "QuickArpView|n", "QuickArpView|f!"},
    {"radial-mixer", "RadialMixerView|n", "RadialMixerView|n", ""},
    {"random-arp", "", "RandomArpView|n", "RandomArpView|f!"},
    {"reference", "ReferenceTrackView|v", "ReferenceTrackView|v", ""},
    {"register-arch", "", "RegisterArchitectureView|v", "RegisterArchitectureView|n"},
    {"roadmap", "MixerView|v", "MixerView|v", "RoadmapView|n"},
    {"sculptor", "", "SculptorView|v", "SculptorView|sv!"},
    {"simple-synth", "", "SimpleSynthSidebarView|v", "SimpleSynthView|n!"},
    {"smart-eq", "SmartEQView|v", "SmartEQView|v", ""},
    {"snapshots", "SessionSnapshotsView|v", "SessionSnapshotsView|v", ""},
    {"sound", "SoundPanelView|v", "SoundPanelView|v", ""},
    {"spectrogram", "SpectrogramView|v", "SpectrogramView|v", ""},
    {"stem-export", "StemExportView|v", "StemExportView|v", ""},
    {"stems", "StemSeparatorView|v", "StemSeparatorView|v", ""},
    {"synth", "", "SoundPanelView|v", "SoundPanelView|sv!"},
    {"dezavorora", "", "DezavOroraView|f", "DezavOroraView|n"},
    {"tasklist", "MixerView|v", "MixerView|v", "TaskListView|n"},
    {"tempo-sync", "TempoSyncView|v", "TempoSyncView|v", ""},
    {"track-freeze", "TrackFreezeView|v", "TrackFreezeView|v", ""},
    {"universal-synth", "", "UniversalSynthSidebarView|v", "UniversalSynthView|sv!"},
    {"vectorscope", "VectorscopeView|v", "VectorscopeView|v", ""},
    {"version-history", "VersionHistoryView|v", "VersionHistoryView|v", ""},
    {"vintagepoly", "", "VintagePolyView|b900", "VintagePolyView|n!"},
    {"visualizer", "", "ArchitectureVisualizerView|v", "ArchitectureVisualizerView|n"},
    {"vocal-tune", "VocalFineTuneView|v", "VocalFineTuneView|v", ""},
    {"verududo", "", "VerudUdoView|f", "VerudUdoView|n"},
    {"vocoder", "VocoderTransferView|v", "VocoderTransferView|v", ""},
    {"voice", "", "VoiceView|v", "VoiceView|n!"},
    {"waterfall", "WaterfallSpectrumView|v", "WaterfallSpectrumView|v", ""},
    {"wavebender", "", "VuzuVedaHubView|f", "VuzuVedaHubView|n"},
    // Ids no router knows: the mixer on the right, in either mode, and nothing across.
    {"", "MixerView|v", "MixerView|v", ""},
    {"RiroDurev", "MixerView|v", "MixerView|v", ""},
    {"Mixer", "MixerView|v", "MixerView|v", ""},
    {"mixer ", "MixerView|v", "MixerView|v", ""},
    {"Gamma", "MixerView|v", "MixerView|v", ""},
    {"features", "MixerView|v", "MixerView|v", ""},
    {"timeline", "MixerView|v", "MixerView|v", ""},
};

QString wrapCode(const PanelRoute& r) {
    QString code;
    switch (r.wrap) {
    case PanelWrap::none: code = "n"; break;
    case PanelWrap::fullFrame: code = "f"; break;
    case PanelWrap::verticalScroll: code = "v"; break;
    case PanelWrap::stretchedVerticalScroll: code = "sv"; break;
    case PanelWrap::bothAxesScroll: code = "b" + QString::number(int(r.minWidth)); break;
    }
    return r.focusable ? code : code + "!";
}

QString describe(const PanelRoute& r) { return r.showsPanel() ? r.panel + "|" + wrapCode(r) : QString(); }

// What the host really shows: the panel's type and its wrapper.
QString shown(PanelHost* host) {
    if (!host->panel()) return {};
    QString code = "n";
    if (QScrollArea* s = host->scrollArea()) {
        const bool both = s->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        code = both ? "b" + QString::number(host->panel()->minimumWidth()) : "v";
        if (host->route().wrap == PanelWrap::stretchedVerticalScroll) code = "sv";
        if (s->focusPolicy() == Qt::NoFocus) code += "!";
    } else {
        if (host->route().wrap == PanelWrap::fullFrame) code = "f";
        if (host->panel()->focusPolicy() == Qt::NoFocus) code += "!";
    }
    return typeOf(host->panel()) + "|" + code;
}

} // namespace

TEST(Routers, EveryVocabularyIdIsInTheTable) {
    std::set<std::string> ids;
    for (const Expect& e : kTable) ids.insert(e.id);
    for (const auto& r : RightPanelRouter::rows()) EXPECT_TRUE(ids.contains(r.id)) << r.id;
    for (const auto& l : FullWidthRouter::layers()) EXPECT_TRUE(ids.contains(l.id)) << l.id;
    for (const auto& id : PanelTabs::overlayTabs()) EXPECT_TRUE(ids.contains(id)) << id;
    for (const auto& id : PanelTabs::cyclableInstruments()) EXPECT_TRUE(ids.contains(id)) << id;
}

TEST(Routers, RoutesOfEveryIdInBothModes) {
    for (const Expect& e : kTable) {
        EXPECT_EQ(describe(RightPanelRouter::route(e.id, false)), QString::fromLatin1(e.rightOff)) << "'" << e.id << "' off";
        EXPECT_EQ(describe(RightPanelRouter::route(e.id, true)), QString::fromLatin1(e.rightOn)) << "'" << e.id << "' on";
        EXPECT_EQ(describe(FullWidthRouter::route(e.id, false)), QString::fromLatin1(e.fullOff)) << "'" << e.id << "' off";
        EXPECT_FALSE(FullWidthRouter::route(e.id, true).holds()) << "'" << e.id << "' in panel mode";
    }
}

class RoutedView : public MainViewTest {
protected:
    void SetUp() override {
        MainViewTest::SetUp();
        makeView();
    }
};

TEST_F(RoutedView, TheWindowBuildsWhatTheRoutersSay) {
    for (bool panelMode : {false, true}) {
        for (const Expect& e : kTable) {
            show(e.id, panelMode);
            const QString right = QString::fromLatin1(panelMode ? e.rightOn : e.rightOff);
            EXPECT_EQ(shown(area().rightPanelContent()), right) << "'" << e.id << "' mode " << panelMode;
            PanelOverWaveform* layer = area().fullWidthLayer();
            const QString full = panelMode ? QString() : QString::fromLatin1(e.fullOff);
            EXPECT_EQ(layer ? shown(layer->content()) : QString(), full) << "'" << e.id << "' mode " << panelMode;
            // Only a drawn layer takes the pointer from the work column, and only while covering.
            EXPECT_EQ(area().workColumnTakesInput(), !(layer && engine.overlayCoversWaveform.get())) << e.id;
        }
    }
}

TEST_F(RoutedView, PanelsAreBuiltAfreshAndKeptWhileTheirRowHolds) {
    show("stems", false);
    QWidget* stems = area().rightPanelContent()->panel();
    state().panelMode.set(true);
    EXPECT_EQ(area().rightPanelContent()->panel(), stems) << "an always-shown row keeps its panel across modes";
    // "sound" and "synth" are separate rows: a new sound panel.
    show("sound", true);
    QPointer<QWidget> sound = area().rightPanelContent()->panel();
    state().rightTab.set("synth");
    EXPECT_EQ(rightPanel(), "SoundPanelView");
    EXPECT_TRUE(sound.isNull()) << "the old panel is gone";
    // The entrainment row keeps its scroll view and replaces the panel.
    state().rightTab.set("hrs");
    QScrollArea* scroll = area().rightPanelContent()->scrollArea();
    state().rightTab.set("acl");
    EXPECT_EQ(area().rightPanelContent()->scrollArea(), scroll);
    EXPECT_EQ(rightPanel(), "ACLView");
    // Across the content area: the entrainment layer keeps its container and waveform editor.
    show("gbp", false);
    PanelOverWaveform* layer = area().fullWidthLayer();
    QWidget* editor = layer->waveformEditor();
    state().rightTab.set("noe");
    EXPECT_EQ(area().fullWidthLayer(), layer);
    EXPECT_EQ(layer->waveformEditor(), editor);
    EXPECT_EQ(fullWidth(), "NOEView");
    state().rightTab.set("gbp");
    EXPECT_EQ(fullWidth(), "GBPView") << "a fresh panel";
    // Another layer builds a new container; leaving for a tab with no layer removes it.
    QPointer<PanelOverWaveform> old = layer;
    state().rightTab.set("fiber");
    EXPECT_TRUE(old.isNull());
    EXPECT_TRUE(area().fullWidthLayer());
    state().rightTab.set("audio-library");
    EXPECT_EQ(area().fullWidthLayer(), nullptr);
}

TEST_F(RoutedView, PanelsGetTheBindingsTheirRowsHandOut) {
    // The three panels with a presentation flag see a constant true; writing it changes nothing.
    for (const char* id : {"gain-staging", "stem-export", "preset-browser"}) {
        show(id, false);
        auto* panel = dynamic_cast<StandIn*>(area().rightPanelContent()->panel());
        ASSERT_TRUE(panel) << id;
        EXPECT_TRUE(panel->isPresented.get());
        panel->isPresented.set(false);
        EXPECT_TRUE(panel->isPresented.get());
        EXPECT_EQ(area().rightPanelContent()->panel(), panel) << "closing it leaves it in place";
    }
    // The entrainment host picks by the tab it is given.
    show("gamma", true);
    EXPECT_EQ(dynamic_cast<StandIn*>(area().rightPanelContent()->panel())->tab, "gamma");
}

TEST_F(RoutedView, LayerBackgroundsAndTheFullHeightLayer) {
    for (qreal dpr : {1.0, 2.0}) {
        show("vintagepoly", false);
        QImage img = renderWidget(*area().fullWidthLayer(), dpr);
        // The panel row's background outside the stand-in (which paints nothing).
        EXPECT_TRUE(near(at(img, 5, 5), FullWidthRouter::vintagePolyPanelBlack())) << "not the theme's background";
        for (const QString& theme : {ThemeManager::darkId, ThemeManager::lightId}) {
            useTheme(theme);
            show("forth-ui", false);
            img = renderWidget(*area().fullWidthLayer(), dpr);
            EXPECT_TRUE(near(at(img, 5, 5), FullWidthRouter::forthUIBackground())) << "the same in every theme";
            show("mixer", false);
            img = renderWidget(*area().fullWidthLayer(), dpr);
            EXPECT_TRUE(near(at(img, 5, 5), ZelvarColors::bgPrimary()));
            const auto rows = PanelOverWaveform::rows(area().fullWidthLayer()->size());
            EXPECT_TRUE(near(at(img, 40, rows.divider.top() + 0.5),
                             over(withOpacity(ZelvarColors::accentPrimary(), 0.25), ZelvarColors::bgPrimary()), 3))
                << "the accent line under the panel";
        }
        useTheme(ThemeManager::darkId);
    }
    show("distribution", false);
    PanelOverWaveform* layer = area().fullWidthLayer();
    EXPECT_EQ(layer->kind(), LayerContainer::fullHeight);
    EXPECT_EQ(layer->waveformEditor(), nullptr);
    EXPECT_EQ(layer->content()->geometry(), layer->rect());
    show("mixer", false);
    EXPECT_EQ(typeOf(area().fullWidthLayer()->waveformEditor()), "WaveformEditorView");
    EXPECT_EQ(typeOf(area().fullWidthLayer()->pitchStrip()), "PitchRibbon");
}

TEST_F(RoutedView, PipelineReadoutOnlyOverACoveringPanel) {
    show("rirodurev", false);
    ASSERT_TRUE(area().pipelineReadout());
    EXPECT_EQ(typeOf(area().pipelineReadout()), "AudioPipelineReadout");
    const QRect r = area().pipelineReadout()->geometry();
    EXPECT_EQ(r.right(), area().width() - 1 - 8);
    EXPECT_EQ(r.bottom(), area().height() - 1 - 8);
    // Above the full-width layer.
    EXPECT_EQ(area().childAt(r.center()), area().pipelineReadout());
    state().panelMode.set(true);
    EXPECT_EQ(area().pipelineReadout(), nullptr);
    show("chorus", false);
    EXPECT_EQ(area().pipelineReadout(), nullptr) << "a full-width panel outside the overlay list";
    EXPECT_FALSE(engine.overlayCoversWaveform.get());
    EXPECT_EQ(fullWidth(), "ChorusView");
}

TEST(PanelOverWaveform, RowsOfTheContainer) {
    struct Case {
        qreal H, panel, editor;
    };
    const Case cases[] = {{800, 560, 215}, {600, 420, 155}, {650.0 / 3, 455.0 / 3, 40}, {150, 105, 40}};
    for (const Case& c : cases) {
        const auto r = PanelOverWaveform::rows({1000, c.H});
        EXPECT_NEAR(r.panel.height(), c.panel, 1e-9) << c.H;
        EXPECT_NEAR(r.divider.top(), c.panel, 1e-9);
        EXPECT_EQ(r.divider.height(), 1);
        EXPECT_EQ(r.pitchStrip.height(), 24);
        EXPECT_NEAR(r.editor.height(), c.editor, 1e-9) << c.H;
        EXPECT_NEAR(r.editor.top(), c.panel + 25, 1e-9);
    }
    // Rows fill the container from 216⅔ up; below, they hang past its bottom.
    EXPECT_NEAR(PanelOverWaveform::rows({1000, 800}).editor.bottom(), 800, 1e-9);
    EXPECT_NEAR(PanelOverWaveform::rows({1000, 650.0 / 3}).editor.bottom(), 650.0 / 3, 1e-9);
    EXPECT_NEAR(PanelOverWaveform::rows({1000, 150}).editor.bottom(), 170, 1e-9);
}

TEST(EntrainmentHost, PanelsByTab) {
    EXPECT_STREQ(EntrainmentHost::panelFor("hrs"), "HRSView");
    EXPECT_STREQ(EntrainmentHost::panelFor("chaos"), "ChaosEntrainmentView");
    EXPECT_STREQ(EntrainmentHost::panelFor("bullet"), "");
    EXPECT_STREQ(EntrainmentHost::panelFor("Gamma"), "");
}

// Without a factory a row shows nothing, and a layer is not put up at all (the work column
// keeps its clicks).
TEST_F(MainViewTest, PanelsNotBuiltYetShowNothing) {
    const PanelRegistry& registry = PanelRegistry::application();
    makeView(registry);
    for (const Expect& e : kTable) {
        // Rows whose panel exists now are covered by the panel's own tests.
        const QString type = QString::fromLatin1(e.rightOff).section(QLatin1Char('|'), 0, 0);
        if (!type.isEmpty() && registry.has(type)) continue;
        show(e.id, false);
        EXPECT_EQ(area().rightPanelContent()->panel(), nullptr) << e.id;
        EXPECT_EQ(area().fullWidthLayer(), nullptr) << e.id;
        EXPECT_TRUE(area().workColumnTakesInput()) << e.id;
    }
}

TEST_F(RoutedView, PanelModeBarShowsTheTabAndMovesThePanel) {
    show("mixer", false);
    PanelModeToggleBar* bar = area().toggleBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->label(), "MIXER");
    EXPECT_EQ(bar->iconId(), "mixer");
    EXPECT_EQ(bar->button()->labelText(), "PANEL");
    EXPECT_EQ(bar->button()->symbolName(), "sidebar.right");
    QTest::mouseClick(bar->button(), Qt::LeftButton);
    EXPECT_TRUE(state().panelMode.get());
    EXPECT_EQ(bar->button()->labelText(), "EXPAND");
    EXPECT_EQ(rightPanel(), "MixerView") << "the panel moved into the right-hand panel";
    EXPECT_EQ(area().fullWidthLayer(), nullptr);
    QTest::mouseClick(bar->button(), Qt::LeftButton);
    EXPECT_FALSE(state().panelMode.get());
    // Not in the label table: the id upper-cased and the waveform icon.
    state().rightTab.set("dev");
    EXPECT_EQ(bar->label(), "DEV");
    EXPECT_EQ(bar->iconId(), "waveform");
    // Its look: the surface colour, the tab's accent in the label.
    for (qreal dpr : {1.0, 2.0}) {
        const QImage img = renderBare(*bar, dpr);
        EXPECT_TRUE(near(at(img, bar->width() / 2.0, 2), ZelvarColors::bgSurface()));
        EXPECT_TRUE(near(at(img, bar->width() / 2.0, bar->height() - 0.5),
                         over(withOpacity(bar->accent(), 0.15), ZelvarColors::bgSurface()), 3))
            << "the accent line along its bottom";
    }
}

TEST_F(RoutedView, AutomationLaneAndPrintBarComeAndGo) {
    EXPECT_EQ(area().automationLane(), nullptr);
    state().showAutomation.set(true);
    ASSERT_TRUE(area().automationLane());
    EXPECT_EQ(typeOf(area().automationLane()), "AutomationPanelView");
    EXPECT_EQ(area().automationLane()->geometry(), MainLayout::snap(area().layout().automation));
    state().showAutomation.set(false);
    EXPECT_EQ(area().automationLane(), nullptr);

    // The print bar: for instrument tabs, or while a print runs.
    show("stems", false);
    EXPECT_FALSE(area().printBar()->isVisible());
    state().rightTab.set("drums");
    EXPECT_TRUE(area().printBar()->isVisible());
    EXPECT_EQ(area().printBar()->geometry().bottom(), area().rightPanel()->height() - 1);
    state().rightTab.set("stems");
    engine.isPrintingToTrack = true;
    drainEvents();
    EXPECT_TRUE(area().printBar()->isVisible());
    engine.isPrintingToTrack = false;
    drainEvents();
    EXPECT_FALSE(area().printBar()->isVisible());
}
