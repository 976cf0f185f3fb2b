#include "views/main/PanelRegistry.h"

#include <algorithm>
#include <set>

#include "state/EngineState.h"
#include "views/arrangement/AutomationPanelView.h"
#include "views/arrangement/MarkersView.h"
#include "views/arrangement/TempoSyncView.h"
#include "views/effects/PluginBrowserView.h"
#include "views/effects/PluginPanelState.h"
#include "views/effects/PluginPanelView.h"
#include "views/features/FeaturesPanelView.h"
#include "views/instruments/arp/analog/AnalogArpView.h"
#include "views/instruments/arp/bass/BassArpView.h"
#include "views/instruments/arp/chord/ChordArpView.h"
#include "views/instruments/arp/drone/DroneArpView.h"
#include "views/instruments/arp/euclid/EuclideanArpView.h"
#include "views/instruments/arp/master/MasterArpView.h"
#include "views/instruments/arp/quick/QuickArpView.h"
#include "views/instruments/arp/random/RandomArpView.h"
#include "views/instruments/drums/DrumMachineView.h"
#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/polysynth/RiroDurevSidebarView.h"
#include "views/instruments/polysynth/RiroDurevView.h"
#include "state/DrumMachineState.h"
#include "views/instruments/sampler/AlbumBrowserView.h"
#include "views/instruments/sampler/ArcadeView.h"
#include "views/instruments/sampler/BulletView.h"
#include "views/main/ContentViewState.h"
#include "views/main/FullWidthRouter.h"
#include "views/main/KeyboardShortcutsOverlay.h"
#include "views/main/MatrixPanelOverlay.h"
#include "views/main/ModalLayer.h"
#include "views/main/PitchRibbon.h"
#include "views/main/RightPanelRouter.h"
#include "views/transport/PrintToTrackBar.h"
#include "views/transport/TransportBindings.h"
#include "views/transport/TransportView.h"
#include "views/meters/CPUFlameChartView.h"
#include "views/meters/FrequencyWaveformView.h"
#include "views/meters/LoudnessMeterView.h"
#include "views/meters/MeterView.h"
#include "views/meters/SonogramView.h"
#include "views/meters/VectorscopeView.h"
#include "views/mixer/MixerView.h"
#include "views/showcase/FeatureShowcaseView.h"
#include "views/mixer/StereoMasterStripView.h"
#include "views/mixer/RadialMixerView.h"
#include "views/mixer/channelstrip/ChannelStripView.h"
#include "views/routing/AudioPipelineReadout.h"
#include "views/routing/AudioRoutingView.h"
#include "views/meters/WaterfallView.h"
#include "views/settings/SettingsPanelView.h"
#include "views/midi/CCGroupOverviewView.h"
#include "views/midi/MacroView.h"
#include "views/midi/MidiMonitorView.h"
#include "views/midi/ControllerView.h"
#include "views/midi/MIDIControllerView.h"
#include "views/pianoroll/PianoRollView.h"
#include "views/pianoroll/PunchRecordView.h"
#include "views/theme/ZelvarColors.h"
#include "views/timeline/ClipLauncherView.h"
#include "views/timeline/TimelineView.h"
#include "views/waveform/WaveformEditorView.h"

namespace zv {

// The application's panels: one line per panel type (see PanelRegistry.h).
const PanelRegistry& PanelRegistry::application() {
    static const PanelRegistry registry(Table{
        {"TransportView", [](const PanelContext& c) { return new TransportView(c.engine, TransportBindings::of(c.view)); }},
        {"PrintToTrackBar", panel<PrintToTrackBar>},
        {"PitchRibbon", panel<PitchRibbon>},
        {"SettingsPanelView", [](const PanelContext& c) { return new SettingsPanelView(c.engine, c.isPresented); }},
        {"keyboardShortcutsOverlay",
         [](const PanelContext& c) { return new KeyboardShortcutsOverlay(c.view, c.isPresented); }},
        {"matrixPanelOverlay", [](const PanelContext& c) { return new MatrixPanelOverlay(c.view, c.isPresented); }},
        {"FeaturesPanelView",
         [](const PanelContext& c) { return new FeaturesPanelView(c.isPresented, c.featureAction); }},
        {"FeatureShowcaseView",
         [](const PanelContext& c) { return new FeatureShowcaseView(c.isPresented, c.featureAction); }},
        {"ClipLauncherView", panel<ClipLauncherView>},
        {"DrumMachineView",
         [](const PanelContext& c) { return new DrumMachineView(c.engine, c.view.owned<DrumMachineState>()); }},
        {"PianoRollView", panel<PianoRollView>},
        {"PunchRecordView", panel<PunchRecordView>},
        {"TimelineView",
         [](const PanelContext& c) {
             auto* timeline = new TimelineView(c.engine);
             ContentViewState& view = c.view;
             timeline->onTrackSelected = [&view](int row) { view.selectedTrackIndex.set(uint32_t(row)); };
             timeline->onOpenChannelStrip = [&view](int row) {
                 view.selectedTrackIndex.set(uint32_t(row));
                 view.rightTab.set("channel-strip");
             };
             return timeline;
         }},
        // The inspector shows the selected track.
        {"ChannelStripView",
         [](const PanelContext& c) { return new ChannelStripView(c.engine, c.view.selectedTrackIndex.binding()); }},
        {"LoudnessMeterView", panel<LoudnessMeterView>},
        {"MeterView", panel<MeterView>},
        {"AudioRoutingView", panel<AudioRoutingView>},
        {"AudioPipelineReadout", panel<AudioPipelineReadout>},
        // The insert positions open the catalogue browser; a strip's name opens its inspector.
        {"MixerView",
         [](const PanelContext& c) {
             auto* mixer = new MixerView(c.engine);
             ContentViewState* view = &c.view;
             mixer->masterStrip()->setOnBrowseEffects([view] { view->showPluginBrowser.set(true); });
             mixer->onOpenChannelStrip = [view](uint32_t index) {
                 view->selectedTrackIndex.set(index);
                 view->rightTab.set("channel-strip");
             };
             return mixer;
         }},
        {"RadialMixerView", panel<RadialMixerView>},
        {"VectorscopeView", panel<VectorscopeView>},
        // The window keeps the panel's settings while other tabs are shown.
        {"InstrumentPanelView",
         [](const PanelContext& c) { return new InstrumentPanelView(c.engine, c.view.owned<InstrumentPanelState>()); }},
        // The window keeps the poly editor's settings while other tabs are shown.
        {"RiroDurevView",
         [](const PanelContext& c) { return new RiroDurevView(c.engine, c.view.owned<RiroDurevEditorModel>()); }},
        // The window keeps the poly sidebar's settings while other tabs are shown.
        {"RiroDurevSidebarView",
         [](const PanelContext& c) {
             return new RiroDurevSidebarView(c.engine, c.view.owned<RiroDurevSidebarModel>());
         }},
        // The window keeps the arpeggiator's pattern while other tabs are shown.
        {"MasterArpView",
         [](const PanelContext& c) { return new MasterArpView(c.engine, c.view.owned<ArpPatternEditorState>()); }},
        // The window keeps each arpeggiator editor's settings while other tabs are shown.
        {"AnalogArpView",
         [](const PanelContext& c) { return new AnalogArpView(c.engine, c.view.owned<AnalogArpModel>()); }},
        {"QuickArpView", [](const PanelContext& c) { return new QuickArpView(c.engine, c.view.owned<QuickArpModel>()); }},
        {"EuclideanArpView",
         [](const PanelContext& c) { return new EuclideanArpView(c.engine, c.view.owned<EuclideanArpModel>()); }},
        {"ChordArpView", [](const PanelContext& c) { return new ChordArpView(c.engine, c.view.owned<ChordArpModel>()); }},
        {"DroneArpView", [](const PanelContext& c) { return new DroneArpView(c.engine, c.view.owned<DroneArpModel>()); }},
        {"RandomArpView",
         [](const PanelContext& c) { return new RandomArpView(c.engine, c.view.owned<RandomArpModel>()); }},
        {"BassArpView", [](const PanelContext& c) { return new BassArpView(c.engine, c.view.owned<BassArpModel>()); }},
        // The window keeps the sample player's and the bullet's settings while other tabs are shown.
        {"ArcadeView", [](const PanelContext& c) { return new ArcadeView(c.engine, c.view.owned<ArcadeViewState>()); }},
        {"BulletView", [](const PanelContext& c) { return new BulletView(c.engine, c.view.owned<BulletPanelModel>()); }},
        {"AlbumBrowserView", panel<AlbumBrowserView>},
        {"WaveformEditorView",
         [](const PanelContext& c) {
             return new WaveformEditorView(c.engine, c.view.rightTab.binding(), c.view.panelMode.binding());
         }},
        {"SpectrogramView", panel<SpectrogramView>},
        // "Add to Track" loads into the selected track's chain.
        {"PluginBrowserView",
         [](const PanelContext& c) {
             return new PluginBrowserView(c.engine, c.isPresented, c.view.selectedTrackIndex.binding());
         }},
        // The window keeps the shown insert effect while other panels are shown.
        {"PluginPanelView",
         [](const PanelContext& c) {
             ContentViewState* view = &c.view;
             return new PluginPanelView(c.engine, c.view.owned<PluginPanelState>(),
                                        [view] { view->showPluginBrowser.set(true); });
         }},
        {"FrequencyWaveformView", panel<FrequencyWaveformView>},
        {"CPUFlameChartView", panel<CPUFlameChartView>},
        {"WaterfallSpectrumView", panel<WaterfallSpectrumView>},
        {"MidiMonitorView", panel<MidiMonitorView>},
        {"CCGroupOverviewView", panel<CCGroupOverviewView>},
        {"MacroView", panel<MacroView>},
        {"ControllerView", panel<ControllerView>},
        // The lanes of the selected track (the first when none is), over the timeline's range.
        {"AutomationPanelView",
         [](const PanelContext& c) {
             EngineState& engine = c.engine;
             auto track = c.view.selectedTrackIndex.binding();
             auto* panel = new AutomationPanelView(engine, track.get().value_or(0), engine.visibleStartSample(),
                                                   engine.visibleEndSample());
             track.onChange(panel, [panel, track] { panel->setTrackIndex(track.get().value_or(0)); });
             QObject::connect(&engine, &EngineState::changed, panel, [panel, &engine] {
                 panel->setVisibleRange(engine.visibleStartSample(), engine.visibleEndSample());
             });
             return panel;
         }},
        {"TempoSyncView", panel<TempoSyncView>},
        {"MarkersView", panel<MarkersView>},
        {"MIDIControllerView",
         [](const PanelContext& c) { return new MIDIControllerView(c.engine, c.view.panelMode.binding()); }},
    });
    return registry;
}

QColor PanelRegistry::tabAccent(const std::string& tab) { return TransportView::switcherAccentColor(tab); }

QWidget* PanelRegistry::build(const QString& type, const PanelContext& context) const {
    const auto it = table_.find(type);
    if (it == table_.end() || !it->second) return nullptr;
    return it->second(context);
}

const std::vector<QString>& PanelRegistry::knownTypes() {
    static const std::vector<QString> types = [] {
        std::set<QString> all{region::transport,       region::timeline,       region::waveformEditor,
                              region::meters,          region::automationLane, region::printToTrackBar,
                              region::pipelineReadout, region::pitchRibbon};
        for (const auto& r : RightPanelRouter::rows()) all.insert(QString::fromLatin1(r.panel));
        all.insert(QStringLiteral("MixerView")); // the right-hand panel's fallback
        for (const auto& l : FullWidthRouter::layers()) all.insert(QString::fromLatin1(l.panel));
        for (const QString& t : ModalLayer::panelTypes()) all.insert(t);
        all.erase(QString());
        return std::vector<QString>(all.begin(), all.end());
    }();
    return types;
}

std::vector<QString> PanelRegistry::missingTypes() const {
    std::vector<QString> missing;
    for (const QString& t : knownTypes())
        if (!has(t)) missing.push_back(t);
    return missing;
}

} // namespace zv
