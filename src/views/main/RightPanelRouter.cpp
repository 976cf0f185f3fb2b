#include "views/main/RightPanelRouter.h"

#include "views/main/EntrainmentHost.h"
#include "views/main/PanelTabs.h"

namespace zv {

namespace {

using W = PanelWrap;
constexpr bool always = false, modeOnly = true;

std::vector<RightPanelRouter::Row> makeRows() {
    std::vector<RightPanelRouter::Row> rows{
        // First group.
        {"mixer", 1, "MixerView", modeOnly, W::verticalScroll},
        {"plugin", 2, "PluginPanelView", always, W::verticalScroll},
        {"stems", 3, "StemSeparatorView", always, W::verticalScroll},
        {"patterns", 4, "PatternDetectorView", always, W::verticalScroll},
        {"dsp", 5, "DspToolkitView", always, W::verticalScroll},
        {"sound", 6, "SoundPanelView", always, W::verticalScroll},
        {"library", 7, "LibraryPanelView", always, W::verticalScroll},
        {"audio-library", 8, "AudioLibraryPanelView", always, W::verticalScroll},
        {"forth", 9, "ForthLiveCodingView", always, W::verticalScroll},
        {"drums", 10, "DrumMachineView", modeOnly, W::verticalScroll},
        {"instrument", 11, "InstrumentPanelView", always, W::verticalScroll},
        {"kelmo", 12, "KelmoPanelView", always, W::verticalScroll},
        {"master-arp", 13, "MasterArpView", modeOnly, W::none},
        {"analog-arp", 14, "AnalogArpView", modeOnly, W::none},
        {"quick-arp", 15, "QuickArpView", modeOnly, W::none},
        {"euclidean-arp", 16, "EuclideanArpView", modeOnly, W::none},
        {"chord-arp", 17, "ChordArpView", modeOnly, W::none},
        {"drone-arp", 18, "DroneArpView", modeOnly, W::none},
        {"random-arp", 19, "RandomArpView", modeOnly, W::none},
        {"bass-arp", 20, "BassArpView", modeOnly, W::none},
        {"channel-strip", 21, "ChannelStripView", always, W::verticalScroll},
        {"synth", 22, "SoundPanelView", modeOnly, W::verticalScroll},
        {"sculptor", 23, "SculptorView", modeOnly, W::verticalScroll},
        {"rirodurev", 24, "RiroDurevSidebarView", modeOnly, W::none},
        {"arcade", 25, "ArcadeView", modeOnly, W::bothAxesScroll, 600},
        {"simple-synth", 26, "SimpleSynthSidebarView", modeOnly, W::verticalScroll},
        {"fiber", 27, "FiberSynthView", modeOnly, W::verticalScroll},
        {"mono-synth", 28, "MonoSynthView", modeOnly, W::verticalScroll},
        {"partials-synth", 29, "PartialsSynthView", modeOnly, W::verticalScroll},
        {"chain-synth", 30, "ChainSynthView", modeOnly, W::verticalScroll},
        {"chorus", 31, "ChorusView", modeOnly, W::verticalScroll},
        {"choir", 32, "ChoirSidebarView", modeOnly, W::verticalScroll},
        {"voice", 33, "VoiceView", modeOnly, W::verticalScroll},
        {"universal-synth", 34, "UniversalSynthSidebarView", modeOnly, W::verticalScroll},
        {"vintagepoly", 35, "VintagePolyView", modeOnly, W::bothAxesScroll, 900},
        {"bullet", 36, "BulletView", modeOnly, W::verticalScroll},
        // Second group.
        {"visualizer", 101, "ArchitectureVisualizerView", modeOnly, W::verticalScroll},
        {"perf", 102, "WavePerfView", always, W::verticalScroll},
        {"audio-routing", 103, "AudioRoutingView", modeOnly, W::verticalScroll},
        {"marketing", 104, "MarketingPreviewView", modeOnly, W::bothAxesScroll, 760},
        {"looper", 105, "LooperView", always, W::verticalScroll},
        {"clip-launcher", 106, "ClipLauncherView", always, W::verticalScroll},
        {"midi-effects", 107, "MidiEffectView", always, W::verticalScroll},
        {"tempo-sync", 108, "TempoSyncView", always, W::verticalScroll},
        {"snapshots", 109, "SessionSnapshotsView", always, W::verticalScroll},
        {"markers", 110, "MarkersView", always, W::verticalScroll},
        {"reference", 111, "ReferenceTrackView", always, W::verticalScroll},
        {"backups", 112, "AutoBackupView", always, W::verticalScroll},
        {"macros", 113, "MacroView", always, W::verticalScroll},
        {"spectrogram", 114, "SpectrogramView", always, W::verticalScroll},
        {"waterfall", 115, "WaterfallSpectrumView", always, W::verticalScroll},
        {"vectorscope", 116, "VectorscopeView", always, W::verticalScroll},
        {"freq-waveform", 117, "FrequencyWaveformView", always, W::verticalScroll},
        {"cpu-chart", 118, "CPUFlameChartView", always, W::verticalScroll},
        {"gain-staging", 119, "GainStagingView", always, W::verticalScroll},
        {"eq-match", 120, "EQMatchView", always, W::verticalScroll},
        {"smart-eq", 121, "SmartEQView", always, W::verticalScroll},
        {"mastering", 122, "MasteringChainView", always, W::verticalScroll},
        {"vocal-tune", 123, "VocalFineTuneView", always, W::verticalScroll},
        {"vocoder", 124, "VocoderTransferView", always, W::verticalScroll},
        {"mix-assistant", 125, "MixAssistantView", always, W::verticalScroll},
        {"audio-diff", 126, "AudioDiffView", always, W::verticalScroll},
        {"audio-repair", 127, "AudioRepairView", always, W::verticalScroll},
        {"stem-export", 128, "StemExportView", always, W::verticalScroll},
        {"project-archive", 129, "ProjectArchiveView", always, W::verticalScroll},
        {"preset-browser", 130, "PresetBrowserView", always, W::verticalScroll},
        {"version-history", 131, "VersionHistoryView", always, W::verticalScroll},
        {"track-freeze", 132, "TrackFreezeView", always, W::verticalScroll},
        {"punch-record", 133, "PunchRecordView", always, W::verticalScroll},
        {"node-graph", 134, "NodeGraphEditorView", always, W::verticalScroll},
        {"audio-to-midi", 135, "AudioToMidiView", always, W::verticalScroll},
        {"loudness", 136, "LoudnessMeterView", always, W::verticalScroll},
        {"radial-mixer", 137, "RadialMixerView", always, W::none},
        {"pipeline", 138, "AudioRoutingView", always, W::verticalScroll},
    };
    // Row 139: the entrainment panels, through their host.
    for (const std::string& id : PanelTabs::entrainmentTabs())
        rows.push_back({id, 139, EntrainmentHost::panelFor(id), modeOnly, W::verticalScroll});
    const std::vector<RightPanelRouter::Row> rest{
        {"register-arch", 140, "RegisterArchitectureView", modeOnly, W::verticalScroll},
        {"dev", 141, "DevPanelView", modeOnly, W::verticalScroll},
        {"mac", 142, "MACVisualizationView", modeOnly, W::none},
        {"memory-map", 143, "MemoryMapView", modeOnly, W::verticalScroll},
        {"wavebender", 144, "VuzuVedaHubView", modeOnly, W::fullFrame},
        {"midi-controller", 145, "MIDIControllerView", modeOnly, W::verticalScroll},
        {"midi-monitor", 146, "MidiMonitorView", modeOnly, W::none},
        {"codec", 147, "CodecCorpusView", modeOnly, W::verticalScroll},
        {"forth-ui", 148, "ForthMetalView", modeOnly, W::fullFrame},
        {"dezavorora", 149, "DezavOroraView", modeOnly, W::fullFrame},
        {"verududo", 150, "VerudUdoView", modeOnly, W::fullFrame},
        {"controller", 151, "ControllerView", modeOnly, W::fullFrame},
        {"cc-overview", 152, "CCGroupOverviewView", modeOnly, W::none},
        {"piano-roll", 153, "PianoRollView", always, W::fullFrame},
        {"brimble", 154, "BrimbleChatView", always, W::fullFrame},
        {"automation", 155, "AutomationHubView", modeOnly, W::fullFrame},
        {"playground", 156, "PFunctionPlaygroundView", modeOnly, W::fullFrame},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

} // namespace

const std::vector<RightPanelRouter::Row>& RightPanelRouter::rows() {
    static const std::vector<Row> table = makeRows();
    return table;
}

PanelRoute RightPanelRouter::route(const std::string& tab, bool panelMode) {
    for (const Row& r : rows()) {
        if (r.id != tab) continue;
        PanelRoute route;
        route.row = r.row;
        if (r.panelModeOnly && !panelMode) return route; // the empty view
        route.panel = QString::fromLatin1(r.panel);
        route.wrap = r.wrap;
        route.minWidth = r.minWidth;
        return route;
    }
    return PanelRoute{.row = fallbackRow, .panel = QStringLiteral("MixerView"), .wrap = PanelWrap::verticalScroll};
}

} // namespace zv
