#include "views/main/FullWidthRouter.h"

#include <algorithm>

#include "views/main/EntrainmentHost.h"
#include "views/main/PanelTabs.h"

namespace zv {

namespace {

using W = PanelWrap;
constexpr bool focusable = true, notFocusable = false;
const ColorRef primary{&ThemePalette::bgPrimary};

// The editor that the shared instrument layer shows for an id.
const char* expandedInstrument(const std::string& tab) {
    static const std::vector<std::pair<std::string, const char*>> editors{
        {"drums", "DrumMachineView"},     {"sculptor", "SculptorView"},
        {"master-arp", "MasterArpView"},  {"analog-arp", "AnalogArpView"},
        {"quick-arp", "QuickArpView"},    {"euclidean-arp", "EuclideanArpView"},
        {"chord-arp", "ChordArpView"},    {"drone-arp", "DroneArpView"},
        {"random-arp", "RandomArpView"},  {"bass-arp", "BassArpView"},
        {"synth", "SoundPanelView"},      {"mono-synth", "MonoSynthView"},
        {"partials-synth", "PartialsSynthView"}, {"chain-synth", "ChainSynthView"},
        {"bullet", "BulletView"},
    };
    for (const auto& [id, editor] : editors)
        if (id == tab) return editor;
    return "";
}

std::vector<FullWidthRouter::Layer> makeLayers() {
    std::vector<FullWidthRouter::Layer> layers{
        {"audio-routing", 1, "AudioRoutingView", W::none, focusable, primary},
        {"universal-synth", 2, "UniversalSynthView", W::stretchedVerticalScroll, notFocusable, primary},
        {"rirodurev", 3, "RiroDurevView", W::none, notFocusable, primary},
        {"fiber", 4, "FiberSynthView", W::verticalScroll, notFocusable, primary},
        {"chorus", 5, "ChorusView", W::none, notFocusable, primary},
        {"choir", 6, "ChoirView", W::none, notFocusable, primary},
        {"voice", 7, "VoiceView", W::none, notFocusable, primary},
        {"arcade", 8, "ArcadeView", W::bothAxesScroll, notFocusable, primary},
        {"simple-synth", 9, "SimpleSynthView", W::none, notFocusable, primary},
        {"mixer", 10, "MixerView", W::none, focusable, primary},
        {"visualizer", 11, "ArchitectureVisualizerView", W::none, focusable, primary},
        {"marketing", 12, "MarketingPreviewView", W::none, focusable, primary},
        {"vintagepoly", 13, "VintagePolyView", W::none, notFocusable, ColorRef(FullWidthRouter::vintagePolyPanelBlack())},
    };
    // Layer 14: the instrument editors; the arpeggiators without a scroll view.
    const auto& arps = PanelTabs::arpeggiatorTabs();
    for (const std::string& id : PanelTabs::expandedInstrumentTabs()) {
        const bool arp = std::find(arps.begin(), arps.end(), id) != arps.end();
        layers.push_back({id, 14, expandedInstrument(id), arp ? W::fullFrame : W::stretchedVerticalScroll,
                          notFocusable, primary});
    }
    // Layer 15: the entrainment panels, through their host.
    for (const std::string& id : PanelTabs::entrainmentTabs())
        layers.push_back({id, 15, EntrainmentHost::panelFor(id), W::none, focusable, primary});
    const std::vector<FullWidthRouter::Layer> rest{
        {"mac", 16, "MACVisualizationView", W::none, focusable, primary},
        {"dev", 17, "DevPanelView", W::none, focusable, primary},
        {"memory-map", 18, "MemoryMapView", W::stretchedVerticalScroll, notFocusable, primary},
        {"register-arch", 19, "RegisterArchitectureView", W::none, focusable, primary},
        {"wavebender", 20, "VuzuVedaHubView", W::none, focusable, primary},
        {"midi-controller", 21, "MIDIControllerView", W::none, focusable, primary},
        {"midi-monitor", 22, "MidiMonitorView", W::none, focusable, primary},
        {"codec", 23, "CodecCorpusView", W::none, focusable, primary},
        {"forth-ui", 24, "ForthMetalView", W::none, focusable, ColorRef(FullWidthRouter::forthUIBackground())},
        {"dezavorora", 25, "DezavOroraView", W::none, focusable, primary},
        {"verududo", 26, "VerudUdoView", W::none, focusable, primary},
        {"controller", 27, "ControllerView", W::none, focusable, primary},
        {"brimble", 28, "BrimbleChatView", W::none, focusable, primary},
        {"cc-overview", 29, "CCGroupOverviewView", W::none, focusable, primary},
        {"album-browser", 30, "AlbumBrowserView", W::none, focusable, primary},
        {"tasklist", 31, "TaskListView", W::none, focusable, primary},
        {"roadmap", 32, "RoadmapView", W::none, focusable, primary},
        {"distribution", 33, "DistributionView", W::none, focusable, primary, LayerContainer::fullHeight},
        {"database", 34, "DatabaseViewerView", W::none, focusable, primary},
        {"playground", 35, "PFunctionPlaygroundView", W::none, focusable, primary},
        // "automation" counts as covering the waveform, so it has a layer of its own: without
        // one the work column would ignore the pointer while nothing covered it.
        {"automation", 36, "AutomationHubView", W::none, focusable, primary},
    };
    layers.insert(layers.end(), rest.begin(), rest.end());
    return layers;
}

} // namespace

const std::vector<FullWidthRouter::Layer>& FullWidthRouter::layers() {
    static const std::vector<Layer> table = makeLayers();
    return table;
}

PanelRoute FullWidthRouter::route(const std::string& tab, bool panelMode) {
    if (panelMode) return {};
    for (const Layer& l : layers()) {
        if (l.id != tab) continue;
        return PanelRoute{.row = l.layer,
                          .panel = QString::fromLatin1(l.panel),
                          .wrap = l.wrap,
                          .focusable = l.focusable,
                          .background = l.background,
                          .container = l.container};
    }
    return {};
}

} // namespace zv
