#include "views/main/PanelRegistry.h"

#include <algorithm>
#include <set>

#include "views/effects/PluginBrowserView.h"
#include "views/effects/PluginPanelState.h"
#include "views/effects/PluginPanelView.h"
#include "views/instruments/panel/InstrumentPanelView.h"
#include "views/instruments/polysynth/RiroDurevView.h"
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
#include "views/mixer/StereoMasterStripView.h"
#include "views/mixer/RadialMixerView.h"
#include "views/mixer/channelstrip/ChannelStripView.h"
#include "views/meters/WaterfallView.h"
#include "views/midi/CCGroupOverviewView.h"
#include "views/midi/MacroView.h"
#include "views/midi/MidiMonitorView.h"
#include "views/midi/ControllerView.h"
#include "views/midi/MIDIControllerView.h"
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
        {"keyboardShortcutsOverlay",
         [](const PanelContext& c) { return new KeyboardShortcutsOverlay(c.view, c.isPresented); }},
        {"matrixPanelOverlay", [](const PanelContext& c) { return new MatrixPanelOverlay(c.view, c.isPresented); }},
        {"ClipLauncherView", panel<ClipLauncherView>},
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
        // The window keeps the sample player's and the bullet's settings while other tabs are shown.
        {"ArcadeView", [](const PanelContext& c) { return new ArcadeView(c.engine, c.view.owned<ArcadeViewState>()); }},
        {"BulletView", [](const PanelContext& c) { return new BulletView(c.engine, c.view.owned<BulletPanelModel>()); }},
        {"AlbumBrowserView", panel<AlbumBrowserView>},
        {"WaveformEditorView",
         [](const PanelContext& c) {
             return new WaveformEditorView(c.engine, c.view.rightTab.binding(), c.view.panelMode.binding());
         }},
        {"SpectrogramView", panel<SpectrogramView>},
        {"PluginBrowserView", [](const PanelContext& c) { return new PluginBrowserView(c.engine, c.isPresented); }},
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
