#include "views/features/FeatureCatalog.h"

#include <algorithm>
#include <map>

#include <QString>

#include "views/theme/ZelvarColors.h"

namespace zv {

std::string featureStatusText(FeatureStatus s) {
    switch (s) {
    case FeatureStatus::working: return "working";
    case FeatureStatus::partial: return "partial";
    case FeatureStatus::placeholder: return "placeholder";
    case FeatureStatus::newFeature: return "new";
    }
    return "working";
}

std::optional<FeatureStatus> featureStatusFrom(const std::string& text) {
    for (FeatureStatus s : {FeatureStatus::working, FeatureStatus::partial, FeatureStatus::placeholder,
                            FeatureStatus::newFeature})
        if (featureStatusText(s) == text) return s;
    return std::nullopt;
}

namespace featureCatalog {

namespace {

struct Row {
    const char* id;
    const char* label;
    const char* description;
};

struct CategoryRows {
    const char* id;
    const char* label;
    std::vector<Row> rows;
};

// id, label and description per category; shortcuts, statuses, highlights and tags follow.
const std::vector<CategoryRows>& table() {
    static const std::vector<CategoryRows> t{
        {"wave-bend", "Wave Bend",
         {{"bend-time-warp", "Time Warp Curve", "Bend a clip's timing with a drawn curve, speeding up and slowing down"},
          {"bend-drive", "Drive Curve", "Drive the waveform harder or softer along a curve drawn over time"},
          {"bend-spectral", "Spectral Tilt", "Tilt the spectrum brighter or darker along a curve across the clip"},
          {"bend-gain", "Gain Envelope", "Draw a gain envelope over the waveform and hear it while you drag"},
          {"bend-pitch", "Pitch Bend Curve", "Bend the pitch up and down along a curve drawn over the clip"},
          {"bend-editor", "Bend Curve Editor", "Edit bend curves point by point on the waveform or the 3-D ribbon"}}},
        {"audio-engine", "Audio Engine",
         {{"source-fill", "Sample-Level Processing", "Every source is filled sample by sample inside the audio callback"},
          {"graph-walk", "Audio Pipeline", "Sources, inserts, sends and master walked as one graph per buffer"},
          {"settings", "Audio Devices", "Choose the audio interface, its sample rate and its buffer size"},
          {"open-file", "Open Audio File", "Open WAV, FLAC, MP3, AIFF and M4A files in the waveform editor"},
          {"engine-start", "Start / Stop Engine", "Start and stop the audio engine and its connection to the device"},
          {"bounce", "Bounce / Export", "Render the mix or a selection to an audio file"},
          {"drag-drop", "Drag & Drop Import", "Drop audio files on the window or on a track lane to import them"},
          {"resample", "Sample Rate Conversion", "Files at other sample rates are converted to the engine's rate"},
          {"pdc", "Plugin Delay Compensation", "Compensate the latency of plug-ins so that tracks stay aligned"}}},
        {"forth-engine", "DSP Engine",
         {{"forth-live", "Live DSP Coding", "Write DSP code while the audio plays and hear each change at once"},
          {"forth-compile", "Instant Compilation", "Code compiles in milliseconds and swaps in without a gap in the sound"},
          {"dsp-engine", "ARM64 DSP Engine", "The native DSP engine that runs compiled effect and synth code"},
          {"graph-compiler", "Effect Chain Compiler", "Compile a chain of effects into one program for the audio thread"},
          {"plugin-browser", "Plugin Browser", "Browse, search and insert the built-in effects by category"},
          {"effect-chain", "Effect Chain", "Build and reorder the insert effects of a track or the master"}}},
        {"instruments", "Instruments",
         {{"synth-maker", "Synth Maker", "Build an instrument of your own from oscillators, filters and envelopes"},
          {"sculptor", "Sculptor", "Shape a sound through seven stages, from its source to its space"},
          {"rirodurev", "RiroDurev", "Polyphonic analog-style synth with two oscillators and four LFOs"},
          {"drum-machine", "Drum Machine", "Sixteen-pad step sequencer with swing, patterns and a chain"},
          {"arcade", "Reradi Sampler", "Load a sample, loop it and play it across the keyboard"},
          {"mono-synth", "Mono Synth", "Monophonic bass and lead synthesizer with glide"},
          {"partials-synth", "Partials", "Additive synthesizer built from individually shaped partials"},
          {"chain-synth", "Chain Synth", "Synth voices made from a chain of processing stages"},
          {"choir", "Choir", "Choral ensemble of sung vowels with formant control"},
          {"fiber", "Fiber", "Wavetable synthesizer that scans through evolving tables"},
          {"arpeggiator", "Arpeggiator", "Pattern arpeggiator with steps, ratchets, probability and swing"},
          {"envelope", "Envelope Generator", "ADSR envelopes shaping the amplitude and the filter of a voice"}}},
        {"creative", "Creative & Generative",
         {{"cellular-automata", "Cellular Automata", "Rhythms and melodies grown from cellular automaton rules"},
          {"lsystem-rhythm", "L-System Rhythm", "Rhythm patterns generated by rewriting L-system grammars"},
          {"stochastic-res", "Stochastic Resonance", "Noise that brings out faint signals through stochastic resonance"},
          {"gen-ambient", "Generative Ambient", "Endless ambient textures generated from a few seed settings"},
          {"strange-attractor", "Strange Attractor", "Modulation driven by the orbit of a chaotic attractor"},
          {"spectral-freeze", "Spectral Freeze", "Hold the spectrum of one moment and sustain it indefinitely"},
          {"granular", "Granular Processor", "Scatter tiny grains of a sound into clouds and textures"},
          {"spectral-morph", "Spectral Morph", "Morph smoothly between the spectra of two sounds"},
          {"ring-mod", "Ring Modulator", "Multiply the signal with a carrier for metallic, bell-like tones"},
          {"vocoder", "Vocoder", "Impose the spectral envelope of one sound onto another"},
          {"karplus-strong", "Karplus-Strong", "Plucked strings synthesized from a filtered delay loop"}}},
        {"automation", "Automation",
         {{"param-cube", "Parameter Cube", "Move three parameters at once by steering a point through a cube"},
          {"morph-timeline", "Morph Timeline", "Morph between parameter snapshots along the timeline"},
          {"lfo-mod", "LFO Modulation", "Low-frequency oscillators modulating instrument parameters"},
          {"automation-lanes", "Automation Curves", "Draw volume and parameter curves on a track's automation lanes"}}},
        {"performance", "Performance",
         {{"perf-binary-size", "Binary Inspector", "See how large each part of the compiled DSP code is"},
          {"perf-visualizer", "Signal Flow Visualizer", "Watch the signal flow through the engine's blocks"},
          {"perf-dashboard", "Perf Dashboard", "Callback timing, processor load and buffer health on one board"},
          {"perf-monitor", "CPU Monitor", "Processor load of the audio callback, block by block"},
          {"perf-latency", "Latency Display", "Input, output and round-trip latency of the current device"},
          {"perf-meter", "Audio Meter", "Peak and RMS levels of the master output"}}},
        {"waveform", "Waveform & Editing",
         {{"3d-view", "3D Waveform View", "Spin and bend the waveform as a lit three-dimensional ribbon"},
          {"waveform-display", "Waveform Display", "Zoomable waveform of the loaded file with its peaks and statistics"},
          {"timeline", "Multi-Track Timeline", "Arrange audio and MIDI clips on tracks along the song"},
          {"clips", "Clip Editing", "Move, trim and arrange the clips on the timeline"},
          {"zoom-controls", "Zoom / Scroll", "Zoom in and out of the waveform and scroll through it"},
          {"selection", "Region Selection", "Select a region of the waveform to edit, play or export"},
          {"snap-grid", "Snap to Grid", "Snap clips and edits to the bars and beats of the song"},
          {"crossfade", "Crossfades", "Fade smoothly from one overlapping clip into the next"},
          {"split-clip", "Split at Playhead", "Cut a clip in two where the playhead stands"},
          {"duplicate-clip", "Duplicate Clip", "Copy a clip and place the copy right after the original"},
          {"delete-selection", "Delete Selection", "Remove the selected clips or the selected region"},
          {"undo-redo", "Undo / Redo", "Step back and forward through every edit of the project"}}},
        {"analysis", "Analysis & Metering",
         {{"similarity", "Similarity Matrix", "Self-similarity matrix showing where a piece repeats itself"},
          {"loudness-meter", "LUFS Loudness Meter", "Integrated, short-term and momentary loudness in LUFS"},
          {"correlation-meter", "Correlation Meter", "Phase correlation between the left and the right channel"},
          {"spectrum-analyzer", "Spectrum Analyzer", "Live frequency spectrum of the output signal"},
          {"oscilloscope", "Oscilloscope", "Live waveform of the output signal as it plays"}}},
        {"ai-ml", "AI & ML",
         {{"library", "Library Panel", "Search, tag and audition the audio files of your library"},
          {"patterns", "Pattern Detector", "Find repeated rhythmic and melodic patterns in a recording"},
          {"stems", "Stem Separator", "Split a mix into vocals, drums, bass and other stems"},
          {"generated", "Generated Audio", "Sounds generated from a description or from a few settings"}}},
        {"reverb", "Reverb",
         {{"reverb-fdn", "FDN Reverb", "Dense reverb from a feedback delay network"},
          {"reverb-conv", "Convolution Reverb", "Reverb from the recorded impulse response of a real space"},
          {"reverb-algo", "Algorithmic Reverb", "Classic algorithmic reverb with size, damping and mix"},
          {"reverb-plate", "Plate Reverb", "Bright, dense reverb modelled on a vibrating metal plate"},
          {"reverb-hall", "Hall Reverb", "Long, smooth reverb of a large concert hall"},
          {"reverb-room", "Room Reverb", "Short, natural reverb of a small room"},
          {"reverb-spring", "Spring Reverb", "Twangy reverb modelled on a spring tank"}}},
        {"delay", "Delay",
         {{"delay-tape", "Tape Delay", "Warm echoes with the wobble and saturation of tape"},
          {"delay-multitap", "Multi-Tap Delay", "Several delay taps, each at its own time and level"},
          {"delay-stereo", "Stereo Delay", "Separate delay times for the left and right channels"},
          {"delay-pingpong", "Ping-Pong Delay", "Echoes that bounce between the left and right channels"},
          {"delay-feedback", "Feedback Delay", "A plain delay line with feedback and a dry/wet mix"}}},
        {"eq-filters", "EQ & Filters",
         {{"moog-ladder", "Moog Ladder Filter", "Four-pole resonant ladder low-pass filter"},
          {"eq-linear", "Linear Phase EQ", "An equaliser that shifts no phase, for mastering"},
          {"filter-resonator", "Resonator Filter", "Tuned resonators that ring at chosen frequencies"},
          {"eq-parametric", "Parametric EQ", "Bands of adjustable frequency, gain and width"},
          {"eq-graphic", "Graphic EQ (10-band)", "Ten fixed frequency bands with a slider each"},
          {"eq-graphic31", "Graphic EQ (31-band)", "Thirty-one third-octave bands for fine correction"},
          {"eq-shelving", "High/Low Shelf", "Boost or cut the lows and highs with shelving filters"}}},
        {"dynamics", "Dynamics",
         {{"comp-multiband", "Multiband Compressor", "Compress the low, mid and high bands separately"},
          {"limiter", "Brick-Wall Limiter", "Hold the peaks below a ceiling without overshoot"},
          {"transient", "Transient Shaper", "Sharpen or soften the attack and sustain of sounds"},
          {"comp-standard", "Standard Compressor", "Compressor with threshold, ratio, attack and release"},
          {"gate", "Noise Gate", "Silence the signal whenever it falls below a threshold"},
          {"de-esser", "De-Esser", "Tame harsh sibilance in vocal recordings"}}},
        {"distortion", "Distortion",
         {{"waveshaper", "Waveshaper", "Bend the waveform through a drawn transfer curve"},
          {"lofi", "Lo-Fi Processor", "The narrow, noisy and wobbly sound of old equipment"},
          {"saturation", "Tape Saturation", "Soft saturation and compression of magnetic tape"},
          {"bitcrush", "Bitcrusher", "Reduce the bit depth and sample rate for digital grit"},
          {"tube-sat", "Tube Saturation", "Warm, asymmetric saturation of a valve stage"},
          {"hard-clip", "Hard Clipper", "Cut the waveform off flat at a threshold"}}},
        {"modulation", "Modulation",
         {{"mod-routing", "Mod Routing", "Route any modulation source to any parameter"},
          {"ring-mod-eff", "Ring Modulator", "Ring modulation as an insert effect on any track"},
          {"rotary", "Rotary Speaker", "Rotating speaker with horn and drum at their own speeds"},
          {"chorus", "Chorus", "Thicken a sound with detuned, modulated copies of it"},
          {"flanger", "Flanger", "Sweeping comb filter from a short modulated delay"},
          {"phaser", "Phaser", "Sweeping notches from a chain of all-pass filters"},
          {"tremolo", "Tremolo", "Rhythmic changes of volume, in time with the song"},
          {"vibrato", "Vibrato", "Rhythmic changes of pitch for a singing wobble"},
          {"auto-pan-mod", "Auto Pan", "Move the sound between the speakers with an LFO"}}},
        {"pitch-time", "Pitch & Time",
         {{"temporal-arp", "Temporal Arp", "Slice time into arpeggiated, pitch-shifted repeats"},
          {"autotune", "Pitch Correction", "Pull the pitch of a voice to the nearest note of a scale"},
          {"pitch-shift", "Pitch Shifter", "Change the pitch of a sound without changing its length"},
          {"harmonizer", "Harmonizer", "Add pitch-shifted harmony voices to a signal"},
          {"time-stretch", "Time Stretch", "Change the length of a sound without changing its pitch"}}},
        {"spatial", "Spatial & Stereo",
         {{"binaural", "Binaural Spatializer", "Place sounds all around the listener on headphones"},
          {"stereo-widener", "Stereo Widener", "Widen or narrow the stereo image of a signal"},
          {"mid-side", "Mid-Side Processor", "Process the middle and the sides of a stereo signal apart"},
          {"auto-panner", "Auto Panner", "Pan the sound back and forth in time with the tempo"},
          {"balance", "Balance Control", "Adjust the levels of the left and right channels"}}},
        {"mixing", "Mixing & Routing",
         {{"channel-strip-feature", "Channel Strip", "EQ, compressor and gate on every channel"},
          {"sends", "Sends & Returns", "Send tracks to shared effect returns, each at its own level"},
          {"sidechain", "Sidechain Compression", "Duck one sound under another with a keyed compressor"},
          {"mixer", "Mixer Panel", "Faders, pans, mutes, solos, sends and meters for every track"},
          {"gain-utility", "Gain Utility", "Trim, invert and balance the level of a signal"},
          {"track-mute-solo", "Track Mute / Solo", "Mute or solo tracks from the timeline and the mixer"}}},
        {"midi", "MIDI",
         {{"mpe-support", "MPE Support", "Per-note pitch bend, pressure and slide from MPE controllers"},
          {"midi-learn", "MIDI Learn", "Assign a hardware knob or fader to a control by moving it"},
          {"midi-cc", "CC Routing", "Route controller messages to instrument parameters"},
          {"midi-routing", "Hardware Routing", "Send MIDI to hardware synthesizers and other applications"},
          {"midi-clock", "MIDI Clock", "Follow the tempo of an external MIDI clock"},
          {"midi-connect", "MIDI Connect", "Connect and play MIDI keyboards and controllers"},
          {"keyboard-midi", "Keyboard MIDI", "Play the instruments from the computer keyboard"},
          {"piano-roll", "Piano Roll", "Draw and edit the notes of MIDI clips on a grid"},
          {"midi-pitch-bend", "Pitch Bend", "Pitch bend from controllers with an adjustable range"}}},
        {"transport", "Transport",
         {{"playback", "Play / Pause", "Start and pause playback from the playhead"},
          {"transport-stop", "Stop", "Stop playback and recording at once"},
          {"recording", "Recording", "Record audio and MIDI onto the armed tracks"},
          {"loop-points", "Loop Toggle", "Loop playback between the loop start and end"},
          {"metronome-toggle", "Metronome", "A click on every beat while playing and recording"},
          {"punch-record", "Punch In/Out", "Record only between the punch-in and punch-out points"},
          {"transport-seek", "Return to Start", "Jump back to the very start of the song"},
          {"bpm-tap", "BPM & Tap Tempo", "Set the tempo by its value or by tapping it in"},
          {"time-sig", "Time Signature", "Set the number of beats per bar of the song"},
          {"count-in", "Count-In", "Count in one bar before the recording starts"}}},
        {"project", "Project",
         {{"save-project", "Save Project", "Save the tracks, clips, mix and settings in a project file"},
          {"load-project", "Load Project", "Open a saved project and carry on where you left off"},
          {"project-templates", "Project Templates", "Start a project from a ready-made template"},
          {"auto-save", "Auto-Save", "Save the project automatically in the background"},
          {"project-export", "Project Export", "Export the mix or the stems of a project to audio files"},
          {"recent-projects", "Recent Projects", "Reopen the projects you worked on last"}}},
        {"arrangement", "Arrangement",
         {{"multi-track", "Multi-Track Layout", "Any number of audio and instrument tracks in one song"},
          {"track-management", "Add / Remove Tracks", "Add, rename, reorder and remove the tracks of a song"},
          {"track-colors", "Track Colors", "Colour tracks and clips to find your way around"},
          {"marker-regions", "Markers & Regions", "Mark the sections of a song and jump between them"}}},
        {"settings-io", "Settings & I/O",
         {{"rebuild-hmr", "Live Reload", "Rebuild the application and relaunch it in place"},
          {"monitor-json", "Performance Monitor", "Performance figures of the engine, updated while it runs"},
          {"device-select", "Output Device", "Choose the audio device the engine plays through"},
          {"input-device", "Input Device", "Choose the audio device the engine records from"},
          {"buffer-size", "Buffer Size", "Trade latency against processor load with the buffer size"},
          {"sample-rate", "Sample Rate", "Run the engine at 44.1, 48 or 96 kHz and above"}}},
        {"library-design", "Library & Sound",
         {{"samples", "Sample Browser", "Browse and audition the sample collection"},
          {"ideas", "Ideas Panel", "Collect and revisit musical ideas and sketches"},
          {"sound-design", "Sound Panel", "Shape the sounds of the built-in instruments"},
          {"audio-library", "Audio Library", "Browse and load the audio files on your computer"}}},
    };
    return t;
}

const std::map<std::string, std::string>& shortcuts() {
    static const std::map<std::string, std::string> m{
        {"settings", "⌘,"},         {"open-file", "⌘O"},        {"bounce", "⌘E"},
        {"forth-live", "⌘⇧F"},      {"plugin-browser", "P"},    {"sculptor", "⌘⇧S"},
        {"rirodurev", "⌘⇧Y"},       {"drum-machine", "⌘⇧K"},    {"3d-view", "⌘⇧3"},
        {"zoom-controls", "⌘+/-/0"}, {"crossfade", "⌘⇧X"},       {"delete-selection", "⌫"},
        {"undo-redo", "⌘Z"},        {"similarity", "⌘⇧M"},      {"patterns", "⌘⇧P"},
        {"stems", "⌘⇧E"},           {"track-mute-solo", "M"},   {"keyboard-midi", "⌘K"},
        {"playback", "␣"},          {"transport-stop", "↩"},    {"recording", "R"},
        {"loop-points", "L"},       {"metronome-toggle", "K"},  {"punch-record", "P/I/O"},
        {"transport-seek", "⌘←"},   {"save-project", "⌘S"},     {"rebuild-hmr", "⌘R"},
        {"samples", "⌘⇧B"},         {"ideas", "⌘I"},            {"audio-library", "⌘⇧A"},
    };
    return m;
}

const std::set<std::string>& partialIds() {
    static const std::set<std::string> s{"bend-pitch", "resample", "dsp-engine", "synth-maker", "param-cube",
                                         "lfo-mod", "perf-dashboard", "snap-grid", "split-clip", "library",
                                         "reverb-conv", "time-stretch", "sends", "sidechain", "midi-pitch-bend",
                                         "track-colors"};
    return s;
}

const std::set<std::string>& placeholderIds() {
    static const std::set<std::string> s{"pdc", "morph-timeline", "crossfade", "patterns", "stems", "mod-routing",
                                         "midi-clock", "piano-roll", "count-in", "auto-save", "recent-projects",
                                         "marker-regions"};
    return s;
}

const std::set<std::string>& otherFeaturedIds() {
    static const std::set<std::string> s{"plugin-browser", "sculptor", "rirodurev", "drum-machine", "arcade",
                                         "gen-ambient", "strange-attractor", "spectral-freeze", "granular",
                                         "spectral-morph", "morph-timeline", "perf-visualizer", "3d-view",
                                         "similarity", "library", "patterns", "reverb-fdn", "rebuild-hmr"};
    return s;
}

const std::set<std::string>& newTagIds() {
    static const std::set<std::string> s{"synth-maker", "param-cube", "morph-timeline", "3d-view"};
    return s;
}

std::string lowered(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

} // namespace

const std::vector<FeatureCategory>& categories() {
    static const std::vector<FeatureCategory> built = [] {
        std::vector<FeatureCategory> out;
        for (const CategoryRows& c : table()) {
            FeatureCategory cat{c.id, c.label, c.id, {}};
            for (const Row& r : c.rows) {
                Feature f{r.id, r.label, std::nullopt, r.description, {}, FeatureStatus::working, false};
                if (auto it = shortcuts().find(f.id); it != shortcuts().end()) f.shortcut = it->second;
                if (partialIds().contains(f.id)) f.status = FeatureStatus::partial;
                if (placeholderIds().contains(f.id)) f.status = FeatureStatus::placeholder;
                f.featured = uniqueIds().contains(f.id) || otherFeaturedIds().contains(f.id);
                if (newTagIds().contains(f.id)) f.tags = {"NEW"};
                cat.features.push_back(std::move(f));
            }
            out.push_back(std::move(cat));
        }
        return out;
    }();
    return built;
}

const std::set<std::string>& uniqueIds() {
    static const std::set<std::string> s{"source-fill",   "graph-walk",     "forth-live",     "forth-compile",
                                         "dsp-engine",    "graph-compiler", "bend-time-warp", "bend-drive",
                                         "bend-spectral", "bend-gain",      "bend-pitch",     "bend-editor",
                                         "cellular-automata", "lsystem-rhythm", "stochastic-res", "synth-maker",
                                         "param-cube",    "perf-binary-size"};
    return s;
}

std::vector<Feature> allFeatures() {
    std::vector<Feature> out;
    for (const FeatureCategory& c : categories()) out.insert(out.end(), c.features.begin(), c.features.end());
    return out;
}

std::string normalisedQuery(const std::string& searchQuery) {
    const std::string q = lowered(searchQuery);
    const auto first = q.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const auto last = q.find_last_not_of(" \t");
    return q.substr(first, last - first + 1);
}

bool matches(const Feature& f, const std::string& normalised) {
    return lowered(f.label).find(normalised) != std::string::npos ||
           lowered(f.description).find(normalised) != std::string::npos ||
           lowered(f.id).find(normalised) != std::string::npos;
}

std::vector<FeatureCategory> filteredCategories(const std::string& searchQuery) {
    const std::string q = normalisedQuery(searchQuery);
    if (q.empty()) return categories();
    std::vector<FeatureCategory> out;
    for (const FeatureCategory& c : categories()) {
        FeatureCategory kept{c.id, c.label, c.iconId, {}};
        for (const Feature& f : c.features)
            if (matches(f, q)) kept.features.push_back(f);
        if (!kept.features.empty()) out.push_back(std::move(kept));
    }
    return out;
}

std::vector<Feature> highlightedFeatures(const std::string& searchQuery) {
    const std::string q = normalisedQuery(searchQuery);
    std::vector<Feature> out;
    for (const FeatureCategory& c : categories())
        for (const Feature& f : c.features)
            if (f.featured && (q.empty() || matches(f, q))) out.push_back(f);
    return out;
}

int statusCount(FeatureStatus s) {
    int n = 0;
    for (const FeatureCategory& c : categories())
        n += int(std::count_if(c.features.begin(), c.features.end(), [s](const Feature& f) { return f.status == s; }));
    return n;
}

QColor statusColor(FeatureStatus s) {
    switch (s) {
    case FeatureStatus::working: return QColor::fromRgbF(0.29f, 0.87f, 0.5f);
    case FeatureStatus::partial: return QColor::fromRgbF(0.98f, 0.74f, 0.24f);
    case FeatureStatus::placeholder: return ZelvarColors::textDisabled();
    case FeatureStatus::newFeature: return QColor::fromRgbF(0.2f, 0.95f, 0.4f);
    }
    return ZelvarColors::textDisabled();
}

} // namespace featureCatalog

} // namespace zv
