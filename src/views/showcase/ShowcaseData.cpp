#include "views/showcase/ShowcaseData.h"

#include <QString>

#include <algorithm>

#include "views/theme/ZelvarColors.h"

namespace zv::showcase {

namespace {

using C = ShowcaseCategory;
using S = ShowcaseStatus;

constexpr const char* architectureNotes = "visuals/specs/advanced-architecture.md";

std::vector<ShowcaseItem> buildItems() {
    const std::vector<ShowcaseFile> notes{{architectureNotes, 291}};
    std::vector<ShowcaseItem> t{
        {1, "Physical Modeling Studio", C::instruments, 2,
         "Bowed string, blown tube, struck membrane, coupled resonators.",
         "Extend Karplus-Strong into a full physical modeling toolkit: bowed string (McIntyre-Schumacher-Woodhouse "
         "friction model), blown tube (reed + bore for clarinet/flute/didgeridoo), struck membrane (2D waveguide "
         "mesh), coupled resonators (chain guitar body → room → speaker cabinet).",
         "Waveguides are delay lines + filters. Zelvar already has both (EFX-DELAY + EFX-BIQUAD). The 0.02s "
         "compilation speed means you can reshape the instrument's body in real time.",
         {{"plugins/bowed_string", 224}, {"plugins/blown_tube", 211}, {"plugins/formant_synth", 285},
          {"plugins/subharmonic", 227}},
         "Forth", S::dsp, std::nullopt},
        {2, "Spectral Resynthesis Engine", C::instruments, 2,
         "Analyse a sound into partials and play it back as a bank of oscillators.",
         "Track the strongest partials frame by frame, then resynthesise them with independent control of pitch, "
         "time and brightness. Freeze, stretch or thin out the spectrum while it plays.",
         "An oscillator bank is a loop over sines, which the compiled words run cheaply per sample.",
         {{"plugins/additive_resynth", 283}}, "Forth", S::dsp, std::nullopt},
        {3, "Microtuning & Xenharmonic", C::instruments, 1,
         "19-TET, 31-TET, Bohlen-Pierce, just intonation, Gamelan scales.",
         "Scala (.scl) file import compiles tuning table into binary at runtime. Per-note pitch override via MPE "
         "(already supported). Keyboard visualization reshapes to current tuning.",
         "Frequency is just S10 (or S0 in the synth). No hardcoded semitone tables to fight. Recompile and the "
         "tuning changes.",
         {}, "Forth", S::idea, std::nullopt},
        {4, "Feedback Network Synthesizer", C::instruments, 2,
         "Sound from a network of delays feeding back into each other.",
         "Four to eight delay lines cross-coupled through a mixing matrix, each with its own filter and "
         "saturation. Small changes in the matrix move between drones, tones and chaos.",
         "The network is a handful of delay and filter words wired in a loop; recompiling rewires it instantly.",
         {{"plugins/feedback_network", 224}}, "Forth", S::dsp, std::nullopt},
        {5, "Formant Synthesizer", C::instruments, 1, "Vowel sounds from a pulse source and formant filters.",
         "A glottal pulse drives three to five resonant band-pass filters tuned to vowel formants. Morph between "
         "vowels with one control.",
         "Formants are band-pass filters, which the effect chain already offers.",
         {{"plugins/formant_synth", 285}}, "Forth", S::dsp, std::nullopt},
        {6, "Wavetable Morphing", C::instruments, 1, "Glide smoothly through a stack of single-cycle waves.",
         "Interpolate between neighbouring tables per sample, with the morph position under envelope or LFO "
         "control. Draw or import your own tables.",
         "A table read with linear interpolation is a few words per sample.",
         {{"plugins/wavetable_morph", 293}}, "Forth", S::dsp, std::nullopt},
        {7, "Additive Resynthesis", C::instruments, 2, "Rebuild a sample from its harmonics and reshape them.",
         "Measure the harmonic amplitudes of a note and play them back as sines. Tilt, stretch or mute harmonics "
         "to make new timbres from old ones.",
         "The analysis runs offline; the playback is a plain oscillator bank.",
         {{"plugins/additive_resynth", 283}}, "Forth", S::dsp, std::nullopt},
        {8, "Subharmonic Generator", C::instruments, 1, "Add octaves below the input for weight and depth.",
         "Track the input's zero crossings and divide them down to one and two octaves below. Blend the "
         "subharmonics under the original with their own filter.",
         "Frequency division is a counter and a flip-flop: tiny and exact.",
         {{"plugins/subharmonic", 227}}, "Forth", S::dsp, std::nullopt},
        {9, "Convolution Reverb", C::effects, 2, "Place any sound inside a recorded space.",
         "Convolve the signal with an impulse response using partitioned FFT convolution for low latency. Trim, "
         "reverse and stretch the response.",
         "The FFT is already part of the analysis tools.", {}, "Forth", S::idea, std::nullopt},
        {10, "Multi-Band Processing", C::effects, 2, "Split the signal into bands and treat each on its own.",
         "Linkwitz-Riley crossovers split the signal into up to four bands, each with its own effect chain, then "
         "sum them back flat.",
         "Crossovers are biquads; the chains are ordinary effect chains.", {}, "Forth", S::idea, std::nullopt},
        {11, "Sidechain Everything", C::effects, 1, "Let any track drive any effect's parameters.",
         "Follow the envelope of one track and map it to the cutoff, gain or mix of an effect on another. Ducking, "
         "pumping and rhythmic filtering from one routing.",
         "An envelope follower is one word; routing it is a table entry.", {}, "Forth", S::idea, std::nullopt},
        {12, "Tape Emulation", C::effects, 1, "Saturation, wow, flutter and hiss of analogue tape.",
         "Hysteresis saturation, a modulated delay for wow and flutter, head bump EQ and a touch of noise. Speed "
         "and wear controls.",
         "Every stage is a small DSP block that already exists in the chain.",
         {{"plugins/tape_emulation", 270}}, "Forth", S::dsp, std::nullopt},
        {13, "Granular Processor", C::effects, 2, "Scatter a sound into clouds of short grains.",
         "Grains of 10 to 200 ms with random position, pitch and pan, overlapped under smooth windows. Freeze the "
         "read position for textures.",
         "Grains are windowed reads from a buffer the engine already keeps.", {}, "Forth", S::idea, std::nullopt},
        {14, "Spectral Delay", C::effects, 2, "A different delay time for every frequency band.",
         "Split the spectrum into bins, delay each by its own time and feedback, and resynthesise. High notes can "
         "echo before low ones.",
         "FFT frames and per-bin ring buffers fit the block-based engine.",
         {{"plugins/spectral_delay", 255}}, "Forth", S::dsp, std::nullopt},
        {15, "Resonator Bank", C::effects, 1, "Tuned resonators ringing along with the input.",
         "Up to sixteen resonant filters tuned to a chord or scale, excited by the input. Turn drums into tones.",
         "A resonator is a two-pole filter; sixteen of them are cheap.",
         {{"plugins/resonator_bank", 171}}, "Forth", S::dsp, std::nullopt},
        {16, "Vocoder", C::effects, 2, "Impose the spectral envelope of one sound onto another.",
         "Analyse the modulator in sixteen to thirty-two bands and shape the carrier with the measured levels. "
         "Classic robot voices and talking synths.",
         "Filter banks and envelope followers are existing blocks.", {}, "Forth", S::idea, std::nullopt},
        {17, "Dynamic EQ", C::effects, 1, "EQ bands that move only when the signal asks for it.",
         "Each band has a threshold and ratio: it cuts or boosts only while its frequency range is too loud or "
         "too quiet. Tames harshness without dulling the mix.",
         "A biquad with its gain driven by an envelope follower.", {{"plugins/dynamic_eq", 230}}, "Forth", S::dsp,
         std::nullopt},
        {18, "Euclidean Rhythm Generator", C::generative, 1,
         "Distribute N hits across M steps using the Euclidean algorithm.",
         "E(3,8) = tresillo. E(5,8) = cinquillo. E(7,12) = West African bell. Layer multiple patterns with "
         "different densities and rotations. Map to drum machine pads.",
         "The drum machine already has 16-step patterns with bit masks. Euclidean rhythms are a smarter way to "
         "fill those masks.",
         {{"plugins/euclidean_rhythm", 241}}, "Forth", S::dsp, "drums"},
        {19, "Markov Chain Melody", C::generative, 2, "Melodies that learn the habits of what you play.",
         "Record a phrase, count which note follows which, and generate new lines with the same tendencies. "
         "Order and temperature controls.",
         "A transition table and a random number per step.", {{"plugins/markov_melody", 286}}, "Forth", S::dsp,
         std::nullopt},
        {20, "Reaction-Diffusion Textures", C::generative, 3, "Evolving patterns of chemistry turned into sound.",
         "Run a Gray-Scott simulation on a small grid and read rows of it as wavetables or modulation. The sound "
         "grows, splits and settles like the pattern.",
         "The simulation is a tight loop over a grid, well within one buffer.",
         {{"plugins/reaction_diffusion", 272}}, "Forth", S::dsp, std::nullopt},
        {21, "L-System Composition", C::generative, 1, "Melodies grown by rewriting rules.",
         "Start from an axiom, rewrite it a few generations, and read the symbols as notes, rests and jumps. "
         "Self-similar phrases at several scales.",
         "String rewriting is cheap; the notes feed the existing voices.", {{"plugins/lsystem_melody", 353}},
         "Forth", S::dsp, std::nullopt},
        {22, "Cellular Automata → Params", C::generative, 1, "Elementary automata driving synth parameters.",
         "Each generation of a one-dimensional automaton sets steps, cutoffs or pans. Rule 30 for chaos, rule 90 "
         "for fractals.",
         "One generation is a few bit operations per step.", {{"plugins/cellular_melody", 281}}, "Forth", S::dsp,
         std::nullopt},
        {23, "Stochastic Process Synth", C::generative, 2, "Sound from random walks and Poisson clouds.",
         "Brownian pitch, Poisson-timed grains and Markov amplitude envelopes, after the stochastic composers. "
         "Density and spread controls.",
         "Random processes are a generator and a few words of state.", {{"plugins/stochastic_synth", 239}},
         "Forth", S::dsp, std::nullopt},
        {24, "Turing Machine Sequencer", C::generative, 2, "A looping shift register that slowly mutates.",
         "A 16-bit register shifts each step; a probability knob decides whether the bit that wraps around is "
         "flipped. Locked loops at one end, endless variation at the other.",
         "A shift register is the simplest state there is.", {{"plugins/turing_sequencer", 272}}, "Forth", S::dsp,
         std::nullopt},
        {25, "On-Device Stem Separation", C::aiml, 2, "Split a mix into vocals, drums, bass and other.",
         "A separation model runs locally on the file, writing four stems that can be soloed, muted or dragged to "
         "the timeline. Nothing leaves the computer.",
         "The analysis tools already read whole files and write new ones beside them.",
         {{"Views/StemSeparatorView", 700}}, "Host", S::uiOnly, "stems"},
        {26, "Intelligent EQ Matching", C::aiml, 2, "Make one recording sound like the tonal balance of another.",
         "Compare the long-term spectra of a reference and a target and propose an EQ curve that closes the gap, "
         "with an amount control.",
         "The spectrum analysis and the parametric EQ are both in place.", {{"Views/EQMatchView", 835}}, "Host",
         S::working, "eq-match"},
        {27, "Neural Audio Effects", C::aiml, 3, "Effects learned from examples instead of designed by hand.",
         "Train a small network on dry and processed pairs and run it as an insert. Capture the character of a "
         "pedal or an amplifier.",
         "Inference of a small network fits a buffer on a modern processor.", {}, "Host", S::idea, std::nullopt},
        {28, "Prompt-to-Patch", C::aiml, 3, "Describe a sound and get a starting patch.",
         "Type a description such as warm evolving pad and the assistant sets oscillators, filter and effects. "
         "Refine by asking again.",
         "The assistant already knows the instruments' parameters.", {}, "Host", S::idea, std::nullopt},
        {29, "Audio-to-MIDI Transcription", C::aiml, 2, "Turn a recorded melody or chords into MIDI notes.",
         "Pitch and onset detection convert audio into notes with velocities, ready for the piano roll. "
         "Monophonic and polyphonic modes.",
         "The pitch tracker and the MIDI clip model meet here.", {{"Views/AudioToMidiView", 923}}, "Host",
         S::working, "audio-to-midi"},
        {30, "AI Mix Assistant", C::aiml, 2, "Suggestions for levels, pans and EQ from an analysis of the mix.",
         "Measure masking, loudness and stereo balance across tracks and list concrete changes, each applied with "
         "one click.",
         "Every suggestion maps onto an existing mixer operation.", {{"Views/MixAssistantView", 933}}, "Host",
         S::working, "mix-assistant"},
        {31, "Intelligent Audio Repair", C::aiml, 2, "Find and fix clicks, hum, clipping and noise.",
         "Scan a file for defects, show them on the waveform and repair each with a suited algorithm. Every "
         "repair can be auditioned before it is applied.",
         "The offline analysis and rendering paths already exist.", {{"Views/AudioRepairView", 1018}}, "Host",
         S::working, "audio-repair"},
        {32, "3D Sound Field Visualizer", C::visualization, 2, "See where each sound sits around the listener.",
         "Sources drawn as glowing points in a sphere, placed by pan, width and distance cues. Moving a point moves "
         "the sound.",
         "The spatial parameters are already known to the mixer.", {}, "Metal", S::idea, std::nullopt},
        {33, "Vectorscope / Goniometer", C::visualization, 1,
         "GPU-accelerated Lissajous figure showing stereo correlation.",
         "L vs R Lissajous figure. Phase correlation meter (-1 to +1). Goniometer (45° rotated display). All in one "
         "Metal shader at display refresh rate. Essential for mastering.",
         "Already have Metal rendering pipeline. Single shader at display refresh rate.",
         {{"Views/VectorscopeView", 404}, {"Metal/VectorscopeShaders", 213}}, "Metal", S::partial, "vectorscope"},
        {34, "Spectrogram Waterfall", C::visualization, 1, "Frequency content over time as a scrolling picture.",
         "A scrolling spectrogram of the output and a three-dimensional waterfall of recent spectra, on linear or "
         "logarithmic frequency axes.",
         "The output tap and the FFT feed it without touching the audio thread.",
         {{"Views/SpectrogramView", 445}, {"Metal/SpectrogramShaders", 172}}, "Metal", S::partial, "spectrogram"},
        {35, "Node-Based Effect Graph", C::visualization, 2, "Wire effects together as boxes and cables.",
         "Drag effects onto a canvas and connect them in series, in parallel or with feedback. The graph compiles "
         "into one chain.",
         "The effect graph is already a data structure; this draws it.", {{"Views/NodeGraphEditorView", 793}},
         "Host", S::partial, "node-graph"},
        {36, "Waveform Sculpture", C::visualization, 2, "Turn a whole song into a shape you can turn around.",
         "Map time, frequency and level to a solid surface and light it. Export it as a model or an image.",
         "The wave bender already builds three-dimensional waveform surfaces.", {}, "Metal", S::idea, std::nullopt},
        {37, "Per-Effect CPU Flame Chart", C::visualization, 1, "See which block of the chain costs the most.",
         "A stacked chart of each block's share of the audio callback, with the buffer's time budget as its width.",
         "The engine knows the cost of each block it runs.", {{"Views/CPUFlameChartView", 314}}, "Host",
         S::working, "cpu-chart"},
        {38, "Frequency-Colored Waveforms", C::visualization, 1, "Waveforms tinted by their frequency content.",
         "Lows in red, mids in green, highs in blue: the colour of each slice of the waveform shows its spectral "
         "balance at a glance.",
         "Three band levels per slice are a cheap addition to the peak cache.",
         {{"Views/FrequencyWaveformView", 231}}, "Host", S::working, "freq-waveform"},
        {39, "Scene / Snapshot System", C::performance, 1, "Store and recall whole mixer and instrument states.",
         "Capture every fader, pan, mute and parameter in a snapshot and recall it instantly or morph to it during "
         "a performance.",
         "The project state is already serialisable.", {{"Views/SceneSnapshotView", 217}}, "Host", S::working,
         "snapshots"},
        {40, "Live Looper", C::performance, 2, "Record, overdub and layer loops while you play.",
         "Several loop slots synced to the tempo, each with record, overdub, undo and half-speed. Bounce the "
         "result to the timeline.",
         "Loops are buffers the engine already knows how to play.", {{"Views/LooperView", 458}}, "Host",
         S::working, "looper"},
        {41, "Clip Launcher Grid", C::performance, 2, "Trigger clips in a grid, quantised to the bar.",
         "Rows of tracks and columns of scenes; a click launches a clip or a whole scene at the next bar.",
         "The timeline's clips are reused as launcher clips.", {{"Views/ClipLauncherView", 438}}, "Host",
         S::partial, "clip-launcher"},
        {42, "MIDI Effect Stack", C::performance, 1, "Transform MIDI before it reaches the instrument.",
         "Chord, scale, arpeggio, velocity and random stages in a stack on a track's MIDI input.",
         "MIDI events pass through the state layer where they can be rewritten.",
         {{"Views/MidiEffectView", 917}}, "Host", S::partial, "midi-effects"},
        {43, "Performance Macros", C::performance, 1, "One knob that moves many parameters.",
         "Eight macro knobs, each mapped to several targets with their own ranges and curves, learnable from a "
         "controller.",
         "Parameters are addressable by id, so a macro is a list of targets.", {{"Views/MacroView", 283}}, "Host",
         S::working, "macros"},
        {44, "Tempo-Synced Effects", C::performance, 1, "Delay and modulation times that follow the tempo.",
         "Note values instead of milliseconds, with dotted and triplet variants and a tap tempo. Copy the computed "
         "times into any effect.",
         "The transport knows the tempo; the effects take times in samples.", {{"Views/TempoSyncView", 461}},
         "Host", S::partial, "tempo-sync"},
        {45, "Plugin Format Export", C::collaboration, 3, "Ship an instrument or effect as a standard plug-in.",
         "Wrap a compiled chain with a plug-in shell so other hosts can load it, with its parameters exposed.",
         "The chains are self-contained programs already.", notes, "Spec", S::specOnly, std::nullopt},
        {46, "Preset Ecosystem", C::collaboration, 1, "Save, tag, share and browse presets.",
         "Presets with categories, tags and favourites, searchable across every instrument and effect.",
         "Every instrument already reads and writes its parameters as one record.",
         {{"Views/PresetBrowserView", 372}, {"Models/PresetManager", 439}}, "Host", S::working, "preset-browser"},
        {47, "Version-Controlled Projects", C::collaboration, 2, "Every save a version you can return to.",
         "Commit the project with a message, compare versions and restore any of them without losing the others.",
         "The project file is text, which versions well.", {{"Views/VersionHistoryView", 847}}, "Host", S::working,
         "version-history"},
        {48, "One-File Project Archive", C::collaboration, 1, "The project and all its audio in one file.",
         "Collect every referenced file into a single archive for backup or hand-over, and unpack it safely on "
         "another computer.",
         "The project already lists every file it uses.", {{"Views/ProjectArchiveView", 824}}, "Host", S::working,
         "project-archive"},
        {49, "Stems Export", C::collaboration, 1, "Render each track to its own file.",
         "Export every track or group as an aligned audio file, with or without effects, for mixing elsewhere.",
         "The offline renderer can render one track at a time.", {{"Views/StemExportView", 388}}, "Host",
         S::working, "stem-export"},
        {50, "Reference Track A/B", C::utility, 1, "Compare your mix with a reference at matched loudness.",
         "Load a commercial track, match its loudness and switch between it and the mix with one key.",
         "The loudness meter does the matching.", {{"Views/ReferenceTrackView", 322}}, "Host", S::working,
         "reference"},
        {51, "Smart Gain Staging", C::utility, 1, "Set every track to a healthy level in one step.",
         "Measure each track's peaks and loudness and trim them to a target, leaving headroom on the master.",
         "Trims are mixer operations the engine already offers.", {{"Views/GainStagingView", 360}}, "Host",
         S::working, "gain-staging"},
        {52, "Punch-In/Punch-Out Recording", C::utility, 1,
         "Record only within a set region with seamless crossfade boundaries.",
         "Before punch-in: existing audio plays back. At punch-in: recording starts seamlessly. At punch-out: "
         "stops, playback resumes. Crossfade at boundaries to prevent clicks.",
         "Non-destructive editing means the original is always safe. Punch region is just two markers.",
         {{"Views/PunchRecordView", 282}}, "Host", S::working, "punch-record"},
        {53, "Markers & Regions", C::utility, 1, "Name the parts of a song and jump between them.",
         "Markers at points and regions over spans, with names and colours, saved with the project and listed for "
         "navigation.",
         "The transport seeks to any sample; markers just remember where.", {{"Views/MarkersView", 384}}, "Host",
         S::working, "markers"},
        {54, "Track Freeze", C::utility, 1, "Render a heavy track to audio to free the processor.",
         "Freeze bounces the track with its effects in place and plays the result; unfreeze brings back the live "
         "chain.",
         "The offline renderer writes the frozen file.", {{"Views/TrackFreezeView", 318}}, "Host", S::working,
         "track-freeze"},
        {55, "Automatic Backup", C::utility, 1, "Regular copies of the project so nothing is lost.",
         "Timed backups kept in rotation beside the project, each restorable from a list.",
         "Saves are already atomic; backups are copies of good saves.", {{"Views/AutoBackupView", 245}}, "Host",
         S::working, "backups"},
        {56, "DAW-as-Instrument", C::architecture, 3,
         "The DAW itself as a real-time instrument where every interaction makes sound.",
         "Every UI interaction generates or modifies sound. Drag a file → it plays. Resize a clip → time-stretch "
         "live. Draw on waveform → hear your drawing immediately.",
         "The 0.02s compilation time makes this possible. No other DAW can recompile its audio engine while you "
         "move a slider.",
         notes, "Spec", S::specOnly, std::nullopt},
        {57, "Forth Live Coding", C::architecture, 2, "Write the engine's DSP in a live coding editor.",
         "Edit words while the audio plays; each change compiles and swaps in without a gap. Errors stay in the "
         "editor and never stop the sound.",
         "The engine's own code is the language being edited.", {{"Views/ForthLiveCodingView", 1894}}, "Host",
         S::working, "forth"},
        {58, "Acoustic Space Capture", C::architecture, 3, "Measure a room and play anything inside it.",
         "Play a sweep, record the response and derive an impulse response and an EQ of the room.",
         "The engine can play and record in one pass.", notes, "Spec", S::specOnly, std::nullopt},
        {59, "Binaural / Spatial Audio", C::architecture, 2, "Sounds placed all around the listener.",
         "Head-related filters place each source at an angle and distance for headphones.",
         "The filters are short convolutions per source.", {}, "Forth", S::idea, std::nullopt},
        {60, "Self-Modifying DSP", C::architecture, 3, "Processing that rewrites itself as the music changes.",
         "A chain watches its own output and swaps stages in or out when the signal calls for it.",
         "Recompiling a chain costs almost nothing.", notes, "Spec", S::specOnly, std::nullopt},
        {61, "Per-Grain Effect Chains", C::architecture, 3, "Every grain of a granular cloud with its own effects.",
         "Each grain passes through a short chain of its own, chosen at random or by rule.",
         "Chains are small enough to instantiate per grain.", notes, "Spec", S::specOnly, std::nullopt},
        {62, "Plugin Sandboxing", C::architecture, 2, "Third-party processing that cannot crash the session.",
         "Run untrusted processors in a separate process with a shared-memory audio path and a watchdog.",
         "The engine already exchanges audio through shared memory.", notes, "Spec", S::specOnly, std::nullopt},
        {63, "Distributed Rendering", C::architecture, 3, "Share heavy rendering across computers on the network.",
         "Send tracks to other machines for offline rendering and collect the results in order.",
         "Offline rendering is independent per track.", notes, "Spec", S::specOnly, std::nullopt},
        {64, "Audio Diff", C::architecture, 2, "See exactly where two versions of a file differ.",
         "Align two renders and show the difference signal, its level over time and the regions that changed.",
         "Bit-exact rendering makes differences meaningful.", {{"Views/AudioDiffView", 703}}, "Host", S::working,
         "audio-diff"},
        {65, "Hot-Swappable DSP", C::architecture, 1, "Replace a running processor without a click.",
         "Crossfade from the old program to the new one over a few milliseconds while both run.",
         "Two programs can run side by side for one buffer.", notes, "Spec", S::specOnly, std::nullopt},
    };
    return t;
}

std::string lowered(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

std::string trimmedQuery(const std::string& q) {
    const std::string l = lowered(q);
    const auto first = l.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return l.substr(first, l.find_last_not_of(" \t") - first + 1);
}

} // namespace

const std::array<ShowcaseCategory, 9>& allCases() {
    static const std::array<ShowcaseCategory, 9> all{C::instruments,  C::effects,       C::generative,
                                                     C::aiml,         C::visualization, C::performance,
                                                     C::collaboration, C::utility,      C::architecture};
    return all;
}

std::string categoryLabel(ShowcaseCategory c) {
    switch (c) {
    case C::instruments: return "Instruments & Synthesis";
    case C::effects: return "Effects & Processing";
    case C::generative: return "Generative & Algorithmic";
    case C::aiml: return "AI & Machine Learning";
    case C::visualization: return "Visualization & Interface";
    case C::performance: return "Performance & Live";
    case C::collaboration: return "Collaboration & Distribution";
    case C::utility: return "Utility & Workflow";
    case C::architecture: return "Architecture Explorations";
    }
    return {};
}

std::optional<ShowcaseCategory> categoryFrom(const std::string& raw) {
    for (ShowcaseCategory c : allCases())
        if (categoryLabel(c) == raw) return c;
    return std::nullopt;
}

QColor categoryColor(ShowcaseCategory c) {
    switch (c) {
    case C::instruments: return QColor::fromRgbF(0.376f, 0.647f, 0.98f);
    case C::effects: return QColor::fromRgbF(0.957f, 0.447f, 0.714f);
    case C::generative: return QColor::fromRgbF(0.2f, 0.8f, 0.3f);
    case C::aiml: return QColor::fromRgbF(0.655f, 0.545f, 0.98f);
    case C::visualization: return QColor::fromRgbF(0.98f, 0.737f, 0.235f);
    case C::performance: return QColor::fromRgbF(0.98f, 0.502f, 0.235f);
    case C::collaboration: return QColor::fromRgbF(0.29f, 0.871f, 0.502f);
    case C::utility: return QColor::fromRgbF(0.6f, 0.6f, 0.65f);
    case C::architecture: return ZelvarColors::accentPrimary();
    }
    return ZelvarColors::accentPrimary();
}

std::string statusRaw(ShowcaseStatus s) {
    switch (s) {
    case S::dsp: return "dsp";
    case S::working: return "working";
    case S::partial: return "partial";
    case S::uiOnly: return "uiOnly";
    case S::specOnly: return "specOnly";
    case S::idea: return "idea";
    }
    return {};
}

std::string statusLabel(ShowcaseStatus s) {
    switch (s) {
    case S::dsp: return "DSP";
    case S::working: return "WORKING";
    case S::partial: return "PARTIAL";
    case S::uiOnly: return "UI ONLY";
    case S::specOnly: return "SPEC";
    case S::idea: return "IDEA";
    }
    return {};
}

QColor statusColor(ShowcaseStatus s) {
    switch (s) {
    case S::dsp: return QColor::fromRgbF(0.2f, 0.8f, 0.3f);
    case S::working: return QColor::fromRgbF(0.29f, 0.871f, 0.502f);
    case S::partial: return QColor::fromRgbF(0.98f, 0.737f, 0.235f);
    case S::uiOnly: return QColor::fromRgbF(0.376f, 0.647f, 0.98f);
    case S::specOnly: return QColor::fromRgbF(0.6f, 0.6f, 0.65f);
    case S::idea: return QColor::fromRgbF(0.5f, 0.5f, 0.55f);
    }
    return {};
}

std::optional<ShowcaseStatus> statusFrom(const std::string& raw) {
    for (S s : {S::dsp, S::working, S::partial, S::uiOnly, S::specOnly, S::idea})
        if (statusRaw(s) == raw) return s;
    return std::nullopt;
}

const std::vector<ShowcaseItem>& items() {
    static const std::vector<ShowcaseItem> table = buildItems();
    return table;
}

std::vector<ShowcaseItem> filteredItems(std::optional<ShowcaseCategory> category, const std::string& searchQuery) {
    const std::string q = trimmedQuery(searchQuery);
    std::vector<ShowcaseItem> out;
    for (const ShowcaseItem& i : items()) {
        if (category && i.category != *category) continue;
        if (!q.empty() && lowered(i.title).find(q) == std::string::npos &&
            lowered(i.summary).find(q) == std::string::npos && lowered(i.detail).find(q) == std::string::npos &&
            lowered(i.language).find(q) == std::string::npos)
            continue;
        out.push_back(i);
    }
    return out;
}

int64_t categoryCount(ShowcaseCategory c) {
    return std::count_if(items().begin(), items().end(), [c](const ShowcaseItem& i) { return i.category == c; });
}

int64_t statusCount(ShowcaseStatus s) {
    return std::count_if(items().begin(), items().end(), [s](const ShowcaseItem& i) { return i.status == s; });
}

std::array<QColor, 3> languageColors(const std::string& language) {
    QColor text;
    if (language == "Forth") text = QColor::fromRgbF(0.2f, 0.8f, 0.3f);
    else if (language == "Host") text = QColor::fromRgbF(0.376f, 0.647f, 0.98f);
    else if (language == "Metal") text = QColor::fromRgbF(0.655f, 0.545f, 0.98f);
    else return {ZelvarColors::textDisabled(), ZelvarColors::borderSubtle(), ZelvarColors::bgInset()};
    return {text, withOpacity(text, 0.2), withOpacity(text, 0.08)};
}

int64_t linesTotal(const ShowcaseItem& item) {
    int64_t n = 0;
    for (const ShowcaseFile& f : item.implementation) n += f.loc;
    return n;
}

} // namespace zv::showcase
