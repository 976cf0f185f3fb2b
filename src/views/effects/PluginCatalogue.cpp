#include "views/effects/PluginCatalogue.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/Log.h"
#include "state/EngineState.h"

namespace zv {

namespace {

using C = PluginCategory;

PluginEntry row(const char* id, const char* name, C category, int64_t params, const char* description,
                PluginSource source)
{
    return PluginEntry{id, name, category, description, source, params, true, {}};
}

QString lowered(const std::string& s) { return QString::fromStdString(s).toLower(); }

} // namespace

QString rawValue(PluginCategory c)
{
    switch (c) {
    case C::all: return QStringLiteral("All");
    case C::eq: return QStringLiteral("EQ");
    case C::dynamics: return QStringLiteral("Dynamics");
    case C::reverb: return QStringLiteral("Reverb");
    case C::delay: return QStringLiteral("Delay");
    case C::modulation: return QStringLiteral("Modulation");
    case C::distortion: return QStringLiteral("Distortion");
    case C::spatial: return QStringLiteral("Spatial");
    case C::spectral: return QStringLiteral("Spectral");
    case C::utility: return QStringLiteral("Utility");
    }
    return {};
}

QString categoryIcon(PluginCategory c)
{
    switch (c) {
    case C::all: return QStringLiteral("square.grid.2x2");
    case C::eq: return QStringLiteral("slider.horizontal.3");
    case C::dynamics: return QStringLiteral("waveform.path");
    case C::reverb: return QStringLiteral("drop.fill");
    case C::delay: return QStringLiteral("clock.arrow.2.circlepath");
    case C::modulation: return QStringLiteral("waveform.circle");
    case C::distortion: return QStringLiteral("bolt.fill");
    case C::spatial: return QStringLiteral("speaker.wave.3.fill");
    case C::spectral: return QStringLiteral("chart.bar.fill");
    case C::utility: return QStringLiteral("wrench.fill");
    }
    return {};
}

QString rawValue(SortMode m)
{
    switch (m) {
    case SortMode::name: return QStringLiteral("Name");
    case SortMode::category: return QStringLiteral("Category");
    case SortMode::recent: return QStringLiteral("Recent");
    }
    return {};
}

QString rawValue(PluginSource s) { return s == PluginSource::forth ? QStringLiteral("Forth") : QStringLiteral("Native"); }

const std::vector<PluginEntry>& PluginCatalogue::forthPlugins()
{
    constexpr auto F = PluginSource::forth;
    static const std::vector<PluginEntry> rows{
        row("mid_side", "Mid/Side", C::utility, 4, "Mid/side encoder and decoder", F),
        row("stereo_widener", "Stereo Widener", C::utility, 3, "Stereo width and balance control", F),
        row("auto_panner", "Auto Panner", C::utility, 4, "LFO-driven automatic panning", F),
        row("correlation_meter", "Correlation Meter", C::utility, 2, "Phase correlation analysis", F),
        row("loudness_meter", "Loudness Meter", C::utility, 2, "LUFS / dBFS loudness metering", F),
        row("oscilloscope", "Oscilloscope", C::utility, 3, "Real-time waveform display", F),
        row("spectrum_analyzer", "Spectrum Analyzer", C::utility, 3, "FFT-based frequency display", F),
        row("eq", "Parametric EQ", C::eq, 12, "4-band parametric equalizer", F),
        row("eq_graphic", "Graphic EQ", C::eq, 31, "31-band graphic equalizer", F),
        row("eq_shelving", "Shelving EQ", C::eq, 6, "High/low shelf equalizer", F),
        row("moog_ladder", "Moog Ladder", C::eq, 4, "Classic Moog ladder filter", F),
        row("resonator", "Resonator", C::eq, 6, "Tuned resonant filter bank", F),
        row("comp_standard", "Compressor", C::dynamics, 6, "Standard dynamics compressor", F),
        row("comp_multiband", "Multiband Comp", C::dynamics, 12, "3-band multiband compressor", F),
        row("limiter", "Limiter", C::dynamics, 4, "Brick-wall look-ahead limiter", F),
        row("gate", "Gate", C::dynamics, 5, "Noise gate with sidechain", F),
        row("de_esser", "De-Esser", C::dynamics, 4, "Sibilance reduction", F),
        row("transient_shaper", "Transient Shaper", C::dynamics, 4, "Attack and sustain shaping", F),
        row("reverb_convolution", "Convolution Reverb", C::reverb, 4, "IR-based convolution reverb", F),
        row("reverb", "Reverb", C::reverb, 6, "Feedback delay network reverb", F),
        row("waveguide_reverb", "Waveguide Reverb", C::reverb, 5, "Digital waveguide reverb", F),
        row("delay", "Delay", C::delay, 4, "Simple mono delay", F),
        row("delay_pingpong", "Ping Pong Delay", C::delay, 5, "Bouncing stereo delay", F),
        row("delay_tape", "Tape Delay", C::delay, 6, "Analog tape echo emulation", F),
        row("delay_multitap", "Multitap Delay", C::delay, 8, "4-tap rhythmic delay", F),
        row("chorus", "Chorus", C::modulation, 4, "Stereo chorus effect", F),
        row("flanger", "Flanger", C::modulation, 4, "Classic flanging effect", F),
        row("phaser", "Phaser", C::modulation, 4, "Multi-stage phaser", F),
        row("tremolo", "Tremolo", C::modulation, 3, "Amplitude tremolo", F),
        row("vibrato", "Vibrato", C::modulation, 3, "Pitch vibrato effect", F),
        row("rotary", "Rotary Speaker", C::modulation, 4, "Rotating speaker cabinet simulation", F),
        row("ring_mod", "Ring Modulator", C::modulation, 3, "Ring modulation with carrier", F),
        row("freq_shifter", "Frequency Shifter", C::modulation, 3, "Frequency shifting processor", F),
        row("saturation", "Saturation", C::distortion, 4, "Tape/tube saturation", F),
        row("waveshaper", "Waveshaper", C::distortion, 4, "Transfer function waveshaping", F),
        row("bitcrush", "Bitcrusher", C::distortion, 3, "Bit depth / sample rate reduction", F),
        row("tube_saturator", "Tube Saturator", C::distortion, 4, "12AX7 tube emulation", F),
        row("lofi_degrade", "Lo-Fi Degrade", C::distortion, 5, "Lo-fi degradation processor", F),
        row("pitch_shift", "Pitch Shift", C::spectral, 3, "Real-time pitch shifting", F),
        row("harmonizer", "Harmonizer", C::spectral, 4, "Intelligent harmonizer", F),
        row("autotune", "Autotune", C::spectral, 4, "Pitch correction processor", F),
        row("vocoder", "Vocoder", C::spectral, 5, "Channel vocoder", F),
        row("spectral_freeze", "Spectral Freeze", C::spectral, 3, "FFT spectral freezing", F),
        row("spectral_morph", "Spectral Morph", C::spectral, 4, "Spectral morphing processor", F),
        row("binaural", "Binaural", C::spatial, 4, "Binaural 3D panning", F),
        row("body_resonator", "Body Resonator", C::spatial, 5, "Instrument body resonance", F),
        row("granular", "Granular", C::spectral, 6, "Granular synthesis processor", F),
        row("karplus_strong", "Karplus-Strong", C::spectral, 4, "Physical string modeling", F),
        row("generative_ambient", "Generative Ambient", C::spectral, 6, "Ambient texture generator", F),
        row("cellular_automata", "Cellular Automata", C::spectral, 5, "CA-driven synthesis", F),
        row("stochastic_resonator", "Stochastic Resonator", C::spectral, 4, "Stochastic resonance processor", F),
        row("strange_attractor", "Strange Attractor", C::spectral, 5, "Chaotic attractor synthesis", F),
        row("lsystem_rhythm", "L-System Rhythm", C::spectral, 4, "L-system rhythm generation", F),
        row("temporal_arp", "Temporal Arp", C::spectral, 5, "Temporal arpeggiator", F),
        row("phase", "Phase", C::utility, 2, "Phase alignment and inversion", F),
        row("nexus_wavetable", "Nexus Wavetable", C::spectral, 8, "Wavetable synthesis engine", F),
        row("arcade_engine", "Reradi Engine", C::spectral, 6, "Retro game audio synthesis", F),
    };
    return rows;
}

const std::vector<PluginEntry>& PluginCatalogue::nativeDSPPlugins()
{
    constexpr auto N = PluginSource::nativeDSP;
    static const std::vector<PluginEntry> rows{
        row("native_compressor", "Compressor (Native)", C::dynamics, 6, "Native compressor with sidechain", N),
        row("native_limiter", "Limiter (Native)", C::dynamics, 4, "Native brick-wall limiter", N),
        row("native_gate", "Gate (Native)", C::dynamics, 5, "Native noise gate", N),
        row("native_reverb", "Reverb (Native)", C::reverb, 6, "Native algorithmic reverb", N),
        row("native_convolution", "Convolution (Native)", C::reverb, 4, "Native convolution reverb", N),
        row("native_delay", "Delay (Native)", C::delay, 4, "Native delay line", N),
        row("native_chorus", "Chorus (Native)", C::modulation, 4, "Native chorus effect", N),
        row("native_distortion", "Distortion (Native)", C::distortion, 4, "Native waveshaper distortion", N),
        row("native_pitchshift", "Pitch Shift (Native)", C::spectral, 3, "Native pitch shifter", N),
        row("native_granular", "Granular (Native)", C::spectral, 6, "Native granular processor", N),
        row("native_synth", "RiroDurev (Native)", C::spectral, 12, "16-voice polyphonic synthesizer", N),
        row("native_midside", "Mid/Side (Native)", C::utility, 4, "Native mid/side processor", N),
        row("native_transient", "Transient (Native)", C::dynamics, 4, "Native transient shaper", N),
        row("native_oscillator", "Oscillator (Native)", C::spectral, 5, "PolyBLEP oscillator", N),
        row("native_vocoder", "Vocoder (Native)", C::spectral, 6, "Native channel vocoder", N),
    };
    return rows;
}

std::vector<PluginEntry> PluginCatalogue::allPlugins() const
{
    std::vector<PluginEntry> out =
        manifestLoaded && !manifestPlugins.empty() ? manifestPlugins : forthPlugins();
    const auto& native = nativeDSPPlugins();
    out.insert(out.end(), native.begin(), native.end());
    return out;
}

bool PluginCatalogue::matches(const PluginEntry& e, const std::string& query)
{
    if (query.empty()) return true;
    const QString q = lowered(query);
    return lowered(e.name).contains(q) || lowered(e.description).contains(q);
}

void PluginCatalogue::sort(std::vector<PluginEntry>& list, SortMode mode)
{
    if (mode == SortMode::category) {
        std::stable_sort(list.begin(), list.end(), [](const PluginEntry& a, const PluginEntry& b) {
            return rawValue(a.category) < rawValue(b.category);
        });
        return;
    }
    // "Recent" has no history to go by and orders like "Name".
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const PluginEntry& a, const PluginEntry& b) {
        return collator.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
    });
}

std::vector<PluginEntry> PluginCatalogue::filteredPlugins() const
{
    std::vector<PluginEntry> out;
    for (PluginEntry& e : allPlugins()) {
        if (selectedCategory != C::all && e.category != selectedCategory) continue;
        if (showFavoritesOnly && !isFavorite(e.id)) continue;
        if (!matches(e, searchQuery)) continue;
        out.push_back(std::move(e));
    }
    sort(out, sortMode);
    return out;
}

int64_t PluginCatalogue::categoryCount(PluginCategory category) const
{
    const auto all = allPlugins();
    if (category == C::all) return static_cast<int64_t>(all.size());
    return std::count_if(all.begin(), all.end(), [&](const PluginEntry& e) { return e.category == category; });
}

int64_t PluginCatalogue::sourceCount(PluginSource source) const
{
    const auto all = allPlugins();
    return std::count_if(all.begin(), all.end(), [&](const PluginEntry& e) { return e.source == source; });
}

void PluginCatalogue::toggleFavorite(const std::string& id)
{
    if (!favorites.erase(id)) favorites.insert(id);
}

void PluginCatalogue::loadManifest(const PluginManifest::Places& places)
{
    if (manifestLoaded) return;
    manifestLoaded = true;
    const std::optional<QString> path = PluginManifest::lookup(places);
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) {
        log::tagged("PluginBrowser", "manifest.json not found, using static data");
        return;
    }
    const QByteArray bytes = file.readAll();
    const auto result = PluginManifest::decode(bytes, QFileInfo(*path).absolutePath());
    if (const auto* error = std::get_if<std::string>(&result)) {
        log::tagged("PluginBrowser", "Failed to parse manifest.json: " + *error + ", using static data");
        return;
    }
    manifestPlugins = std::get<std::vector<PluginEntry>>(result);
    log::tagged("PluginBrowser", "Loaded " + std::to_string(manifestPlugins.size()) + " plugins from manifest.json");
}

PluginCategory PluginCatalogue::mapCategory(const std::string& word)
{
    const QString w = lowered(word);
    if (w == u"eq" || w == u"filter") return C::eq;
    if (w == u"dynamics") return C::dynamics;
    if (w == u"reverb") return C::reverb;
    if (w == u"delay") return C::delay;
    if (w == u"modulation") return C::modulation;
    if (w == u"distortion") return C::distortion;
    if (w == u"spatial") return C::spatial;
    if (w == u"pitch" || w == u"spectral" || w == u"creative") return C::spectral;
    return C::utility;
}

std::vector<PluginEntry> PluginCatalogue::inlinePlugins(PluginCategory category, const std::string& search)
{
    std::vector<PluginEntry> out;
    for (const auto* table : {&forthPlugins(), &nativeDSPPlugins()})
        for (const PluginEntry& e : *table)
            if ((category == C::all || e.category == category) && matches(e, search)) out.push_back(e);
    sort(out, SortMode::name);
    return out;
}

std::optional<std::string> PluginCatalogue::engineEffect(const PluginEntry& entry)
{
    static const std::string suffix = " (Native)";
    std::string name = entry.name;
    if (entry.source == PluginSource::nativeDSP && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    if (EngineState::insertDef(name)) return name;
    return std::nullopt;
}

} // namespace zv
