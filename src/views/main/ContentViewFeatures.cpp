// The feature dispatcher: one id of the feature catalogue, or one view route of the showcase,
// becomes one action of the window. Rows are tested in order by exact, case-sensitive
// equality (one row by membership in the DSP feature set); the first match decides. Ids that
// match no row do nothing.
#include <set>
#include <string>
#include <vector>

#include "state/EngineState.h"
#include "views/main/ContentView.h"

namespace zv {

namespace {

using Action = std::function<void(ContentView&, const std::string& id)>;

struct Row {
    std::vector<std::string> ids; // empty: the DSP feature set
    Action action;
};

const std::set<std::string>& dspFeatureIds() {
    static const std::set<std::string> ids{
        "reverb-algo", "reverb-plate", "reverb-hall", "reverb-room", "reverb-spring", "reverb-conv",
        "reverb-fdn", "delay-stereo", "delay-pingpong", "delay-tape", "delay-multitap", "delay-feedback",
        "eq-parametric", "eq-graphic", "moog-ladder", "eq-linear", "eq-graphic31", "eq-shelving",
        "filter-resonator", "comp-standard", "comp-multiband", "limiter", "gate", "transient", "de-esser",
        "saturation", "bitcrush", "waveshaper", "tube-sat", "hard-clip", "lofi", "chorus", "flanger",
        "phaser", "tremolo", "vibrato", "rotary", "auto-pan-mod", "ring-mod-eff", "pitch-shift",
        "harmonizer", "autotune", "time-stretch", "temporal-arp", "stereo-widener", "mid-side",
        "auto-panner", "binaural", "balance", "ring-mod", "spectral-freeze", "vocoder", "granular",
        "karplus-strong", "gen-ambient", "cellular-automata", "strange-attractor", "spectral-morph",
        "lsystem-rhythm", "stochastic-res", "oscilloscope", "correlation-meter",
    };
    return ids;
}

// The panel tab becomes `tab` (or the id itself).
Action tabTo(std::string tab = {}) {
    return [tab](ContentView& v, const std::string& id) { v.state().rightTab.set(tab.empty() ? id : tab); };
}
Action raiseFlag(ViewField<bool> ContentViewState::*flag) {
    return [flag](ContentView& v, const std::string&) { (v.state().*flag).set(true); };
}
Action engine(void (*op)(EngineState&)) {
    return [op](ContentView& v, const std::string&) { op(v.engine()); };
}
const Action nothing = [](ContentView&, const std::string&) {};

const std::vector<Row>& rows() {
    using S = ContentViewState;
    static const std::vector<Row> table{
        {{"playback"}, engine([](EngineState& e) { e.togglePlayback(); })},
        {{"transport-stop"}, engine([](EngineState& e) { e.transportStop(); })},
        {{"recording"}, engine([](EngineState& e) { e.setRecording(!e.isRecording.get()); })},
        {{"loop-points"}, engine([](EngineState& e) { e.toggleLoop(); })},
        {{"metronome-toggle"}, engine([](EngineState& e) { e.toggleMetronome(); })},
        {{"punch-record"},
         [](ContentView& v, const std::string&) {
             v.engine().setPunchEnabled(!v.engine().punchEnabled());
             v.state().rightTab.set("punch-record");
         }},
        {{"transport-seek"}, engine([](EngineState& e) { e.seek(0); })},
        {{"bpm-tap", "time-sig", "count-in"}, nothing},
        {{"settings"}, raiseFlag(&S::showSettings)},
        {{"open-file"}, [](ContentView& v, const std::string&) { v.openAudioFile(); }},
        {{"bounce"}, raiseFlag(&S::showBounceSheet)},
        {{"drag-drop", "engine-start", "resample", "pdc", "source-fill", "graph-walk"}, nothing},
        {{"waveform-display", "timeline", "clips", "selection", "snap-grid", "split-clip", "duplicate-clip",
          "delete-selection", "multi-track", "track-management"},
         nothing},
        {{"zoom-controls"},
         engine([](EngineState& e) {
             e.zoom = 1.0f;
             e.scrollOffset = 0.0f;
         })},
        {{"crossfade", "undo-redo"}, nothing},
        {{"3d-view"}, engine([](EngineState& e) { e.viewMode = WaveformViewMode::threeD; })},
        {{"bend-time-warp", "bend-drive", "bend-spectral", "bend-gain", "bend-pitch", "bend-editor"}, nothing},
        {{"rirodurev"}, tabTo()},
        {{"drum-machine"}, tabTo("drums")},
        {{"arpeggiator"}, tabTo("master-arp")},
        {{"sculptor", "mono-synth", "partials-synth", "chain-synth", "chorus", "choir", "voice", "codec", "arcade",
          "universal-synth"},
         tabTo()},
        {{"synth-maker"}, tabTo("dezavorora")},
        {{"envelope"}, tabTo("instrument")},
        {{"plugin-browser"}, raiseFlag(&S::showPluginBrowser)},
        {{"forth-live", "forth-compile"}, tabTo("forth")},
        {{"effect-chain"}, tabTo("plugin")},
        {{"dsp-engine", "graph-compiler"}, tabTo("forth")},
        // The loudness meter and the spectrum analyser have panels of their own, which is what
        // their catalogue entries promise.
        {{"loudness-meter"}, tabTo("loudness")},
        {{"spectrum-analyzer"}, tabTo("waterfall")},
        {{}, tabTo("dsp")}, // any DSP effect feature
        {{"similarity"}, engine([](EngineState& e) { e.viewMode = WaveformViewMode::similarity; })},
        {{"spectrogram", "waterfall", "vectorscope", "freq-waveform", "cpu-chart", "gain-staging", "eq-match",
          "smart-eq", "mastering", "vocal-tune"},
         tabTo()},
        {{"mix-assistant", "audio-diff", "audio-repair", "audio-to-midi", "node-graph", "reference", "loudness",
          "snapshots", "looper", "clip-launcher", "midi-effects", "macros", "tempo-sync", "markers", "backups",
          "stems", "patterns"},
         tabTo()},
        {{"generated"}, tabTo("sound")},
        {{"library", "mixer", "radial-mixer"}, tabTo()},
        {{"sends"}, tabTo("mixer")},
        {{"sidechain", "gain-utility"}, tabTo("dsp")},
        {{"channel-strip-feature"}, tabTo("channel-strip")},
        {{"track-mute-solo"}, nothing},
        {{"midi-connect", "midi-learn", "keyboard-midi", "midi-cc", "mpe-support", "midi-pitch-bend", "midi-routing"},
         tabTo("instrument")},
        {{"piano-roll"}, tabTo()},
        {{"midi-clock"}, nothing},
        {{"save-project"}, [](ContentView& v, const std::string&) { v.saveProject(); }},
        // The open dialog, which takes projects as well as audio files.
        {{"load-project"}, [](ContentView& v, const std::string&) { v.openAudioFile(); }},
        {{"project-templates", "auto-save"}, nothing},
        {{"project-export"}, raiseFlag(&S::showBounceSheet)},
        {{"recent-projects"}, nothing},
        {{"stem-export", "project-archive", "preset-browser", "version-history", "track-freeze"}, tabTo()},
        {{"track-colors", "marker-regions"}, nothing},
        {{"automation-lanes"},
         [](ContentView& v, const std::string&) { v.state().showAutomation.set(!v.state().showAutomation.get()); }},
        {{"lfo-mod", "param-cube", "morph-timeline", "mod-routing"}, tabTo("instrument")},
        {{"device-select", "input-device", "buffer-size", "sample-rate", "monitor-json"}, raiseFlag(&S::showSettings)},
        {{"rebuild-hmr"}, [](ContentView& v, const std::string&) { v.rebuildAndRelaunch(); }},
        {{"perf-monitor", "perf-latency", "perf-meter", "perf-binary-size", "perf-dashboard"}, tabTo("perf")},
        {{"perf-visualizer"}, tabTo("visualizer")},
        {{"samples"}, raiseFlag(&S::showSampleBrowser)},
        {{"audio-library"}, tabTo()},
        {{"ideas"}, raiseFlag(&S::showIdeasPanel)},
        {{"sound-design"}, tabTo("sound")},
        {{"plugin", "instrument", "drums", "dsp", "forth", "sound"}, tabTo()},
        {{"arp-editor"}, tabTo("master-arp")},
        {{"channel-strip", "kelmo", "visualizer", "perf", "audio-routing"}, tabTo()},
        {{"audio-pipeline"}, tabTo("pipeline")},
        {{"pipeline", "synth"}, tabTo()},
    };
    return table;
}

} // namespace

void ContentView::handleFeatureAction(const std::string& id) {
    for (const Row& row : rows()) {
        const bool match = row.ids.empty() ? dspFeatureIds().contains(id)
                                           : std::find(row.ids.begin(), row.ids.end(), id) != row.ids.end();
        if (!match) continue;
        row.action(*this, id);
        return;
    }
}

void ContentView::rebuildAndRelaunch() {
    if (!rebuild_ || state_.isRebuilding.get()) return;
    state_.isRebuilding.set(true);
    rebuild_([self = QPointer<ContentView>(this)] {
        if (self) self->state_.isRebuilding.set(false);
    });
}

} // namespace zv
