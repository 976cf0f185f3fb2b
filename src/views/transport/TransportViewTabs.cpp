// The tab tables of the transport bar: the panel tabs of the switcher row in their order, their
// groups, key hints, accent colours and native instruments, and the way back from an instrument
// to its tab.
#include <map>

#include "views/theme/ZelvarColors.h"
#include "views/transport/TransportView.h"

namespace zv {

namespace {

using FI = ForthInstrument;

struct Accent {
    float r = 0, g = 0, b = 0;
    bool themeAccent = false; // the theme's accentPrimary, read when asked
};

constexpr Accent rgb(float r, float g, float b) { return {r, g, b, false}; }
constexpr Accent kThemeAccent{0, 0, 0, true};

struct Row {
    const char* id;
    const char* icon;
    const char* label;
    const char* group; // nullptr: none
    const char* hint;  // nullptr: none
    Accent accent;
    std::optional<FI> instrument;
};

// The switcher's tabs, in order.
const std::vector<Row>& rows() {
    static const std::vector<Row> r{
        {"universal-synth", "register", "CORE Synth", nullptr, "2", rgb(0.29f, 0.62f, 1), FI::universal},
        {"rirodurev", "rirodurev", "RiroDurev", nullptr, "3", rgb(0.69f, 0.44f, 1), FI::synth},
        {"chorus", "rirodurev", "Chorus", "VOCAL", nullptr, rgb(0.45f, 0.85f, 0.95f), FI::chorus},
        {"choir", "choir", "Choir", "VOCAL", "4", rgb(0, 0.83f, 1), FI::choir},
        {"voice", "voice", "Voice", "VOCAL", "5", rgb(1, 0.44f, 0.69f), FI::voice},
        {"verududo", "voice", "VerudUdo", "VOCAL", nullptr, rgb(0.9f, 0.45f, 0.75f), std::nullopt},
        {"codec", "voice", "Vocal Codec", "VOCAL", nullptr, rgb(0.85f, 0.5f, 0.7f), std::nullopt},
        {"fiber", "fiber", "Fiber Synth", nullptr, "6", rgb(1, 0.7f, 0.28f), FI::fiber},
        {"arp-editor", "arp-editor", "Arp Pattern", "ARP", "9", rgb(0.7f, 0.25f, 0.25f), FI::arp},
        {"master-arp", "master-arp", "Master Arp", "ARP", nullptr, rgb(1, 0.84f, 0), FI::arp},
        {"analog-arp", "analog-arp", "Analog Arp", "ARP", nullptr, rgb(0.75f, 0.75f, 0.75f), FI::analogArp},
        {"quick-arp", "quick-arp", "Quick Arp", "ARP", nullptr, rgb(0, 0.82f, 0.78f), FI::quickArp},
        {"euclidean-arp", "euclidean-arp", "Euclidean Arp", "ARP", nullptr, rgb(0.6f, 0.2f, 0.9f), FI::euclideanArp},
        {"chord-arp", "chord-arp", "Chord Arp", "ARP", nullptr, rgb(1, 0.5f, 0.1f), FI::chordArp},
        {"drone-arp", "drone-arp", "Drone Arp", "ARP", nullptr, rgb(0.1f, 0.7f, 0.3f), FI::droneArp},
        {"random-arp", "random-arp", "Random Arp", "ARP", nullptr, rgb(0.9f, 0.15f, 0.5f), FI::randomArp},
        {"bass-arp", "bass-arp", "Bass Arp", "ARP", nullptr, rgb(0.15f, 0.3f, 0.9f), FI::bassArp},
        {"dezavorora", "synth", "DezavOrora", nullptr, nullptr, rgb(0, 0.9f, 0.7f), std::nullopt},
        {"sculptor", "sculptor", "Sculptor", nullptr, "0", rgb(1, 0.27f, 0.67f), FI::sculptor},
        {"mono-synth", "sound", "Mono Synth", nullptr, "\u2318\u21E7G", rgb(0.95f, 0.75f, 0.15f), FI::fm},
        {"partials-synth", "sound", "Partials", nullptr, "\u2318\u21E7H", rgb(0, 0.82f, 0.72f), FI::string},
        {"chain-synth", "sound", "Chain Synth", nullptr, "\u2318\u21E7J", rgb(1, 0.35f, 0.45f), FI::pluck},
        {"vintagepoly", "vintagepoly", "Vintage Poly", nullptr, "\u2318\u21E7U", rgb(0.85f, 0.55f, 0.1f), FI::vintagePoly},
        {"drums", "drums", "Drum Machine", nullptr, "\u2318\u21E7K", rgb(0.9f, 0.55f, 0.2f), FI::drums},
        {"arcade", "arcade", "Reradi", nullptr, "\u2318\u21E7C", rgb(0.53f, 1, 0), FI::arcade},
        {"wavebender", "vuzuveda", "VuzuVeda", nullptr, nullptr, rgb(0.25f, 0.62f, 0.95f), std::nullopt},
        {"controller", "controller", "Controller", nullptr, nullptr, rgb(0.2f, 0.85f, 0.55f), std::nullopt},
        {"audio-library", "audio-library", "Audio Library", nullptr, "1", rgb(0.6f, 0.65f, 0.75f), std::nullopt},
        {"mixer", "mixer", "Mixer", nullptr, "\u2318\u21E7W", rgb(0.65f, 0.42f, 0.38f), std::nullopt},
        {"plugin", "plugin", "Plugin", nullptr, "\u2318\u21E7R", rgb(0.55f, 0.7f, 0.45f), std::nullopt},
        {"stems", "stems", "Stems", nullptr, "\u2318\u21E7E", rgb(0.7f, 0.5f, 0.85f), std::nullopt},
        {"channel-strip", "channel-strip", "Channel Strip", nullptr, "\u2318\u21E7Q", rgb(0.5f, 0.7f, 0.65f), std::nullopt},
        {"patterns", "patterns", "Patterns", nullptr, "\u2318\u21E7P", rgb(0.8f, 0.65f, 0.35f), std::nullopt},
        {"dsp", "dsp", "DSP Lab", nullptr, "\u2318\u21E7D", rgb(0.45f, 0.65f, 0.85f), std::nullopt},
        {"instrument", "instrument", "Instruments", nullptr, "\u21E7I", rgb(0.75f, 0.45f, 0.55f), std::nullopt},
        {"kelmo", "kelmo", "KELMO Remix", nullptr, "\u2318\u21E79", rgb(0.85f, 0.35f, 0.35f), std::nullopt},
        {"visualizer", "arch-diagram", "Architecture", nullptr, "\u2318\u21E78", rgb(0.5f, 0.75f, 0.8f), std::nullopt},
        {"register-arch", "register-arch", "Registers", nullptr, nullptr, rgb(0.29f, 0.56f, 1), std::nullopt},
        {"perf", "perf", "WavePerf", nullptr, "\u2318\u21E77", rgb(0.4f, 0.8f, 0.45f), std::nullopt},
        {"audio-routing", "speaker-out", "Audio Routing", nullptr, "\u2318\u21E76", rgb(0.7f, 0.58f, 0.38f), std::nullopt},
        {"gateway", "gateway", "Gateway", nullptr, nullptr, rgb(0.8f, 0.6f, 1), std::nullopt},
        {"bullet", "bullet", "Bullet", nullptr, nullptr, rgb(0.75f, 0.75f, 0.78f), FI::bullet},
        {"mac", "mac", "MAC Decomposition", nullptr, nullptr, kThemeAccent, std::nullopt},
        {"midi-controller", "midi", "MIDI Controller", nullptr, nullptr, rgb(0.9f, 0.3f, 0.1f), std::nullopt},
        {"midi-monitor", "midi", "MIDI Monitor", nullptr, nullptr, rgb(0.2f, 0.85f, 0.4f), std::nullopt},
        {"cc-overview", "cc-overview", "CC Overview", nullptr, nullptr, rgb(0.2f, 0.85f, 0.4f), std::nullopt},
        {"forth-ui", "forth-ui", "Forth UI", nullptr, nullptr, rgb(0.4f, 0.75f, 1), std::nullopt},
        {"brimble", "chat", "Brimble", nullptr, nullptr, rgb(0.2f, 0.45f, 0.9f), std::nullopt},
        {"album-browser", "music.note.list", "Album Browser", nullptr, nullptr, rgb(0.75f, 0.55f, 0.95f), std::nullopt},
        {"tasklist", "tasklist", "Tasks", nullptr, nullptr, rgb(0.55f, 0.85f, 0.65f), std::nullopt},
        {"roadmap", "roadmap", "Roadmap", nullptr, nullptr, rgb(0.45f, 0.7f, 1), std::nullopt},
        {"distribution", "distribution", "Distribution", nullptr, nullptr, rgb(1, 0.45f, 0.35f), std::nullopt},
        {"database", "database", "Database", nullptr, nullptr, rgb(0.15f, 0.75f, 0.85f), std::nullopt},
    };
    return r;
}

struct Extra {
    const char* id;
    Accent accent;
    std::optional<FI> instrument;
};

// Ids outside the row that the accent and instrument lookups also know.
const std::vector<Extra>& extras() {
    static const std::vector<Extra> e{
        {"synth", rgb(1, 0.53f, 0.33f), std::nullopt},       {"dev", rgb(0.29f, 0.56f, 1), std::nullopt},
        {"noe", rgb(0.4f, 0.8f, 0.9f), FI::noe},             {"gbp", rgb(0.3f, 0.9f, 0.6f), FI::gbp},
        {"hrs", rgb(0.9f, 0.7f, 0.3f), FI::hrs},             {"acl", rgb(0.6f, 0.4f, 0.95f), FI::binaural},
        {"chaos", rgb(0.95f, 0.4f, 0.3f), std::nullopt},     {"gamma", rgb(0.95f, 0.85f, 0.3f), std::nullopt},
    };
    return e;
}

struct Entry {
    Accent accent;
    std::optional<FI> instrument;
};

const std::map<std::string, Entry>& entries() {
    static const std::map<std::string, Entry> m = [] {
        std::map<std::string, Entry> built;
        for (const Row& r : rows()) built.emplace(r.id, Entry{r.accent, r.instrument});
        for (const Extra& x : extras()) built.emplace(x.id, Entry{x.accent, x.instrument});
        return built;
    }();
    return m;
}

} // namespace

const std::vector<TransportView::TabRow>& TransportView::tabRow() {
    static const std::vector<TabRow> list = [] {
        std::vector<TabRow> built;
        for (const Row& r : rows()) built.push_back({r.id, r.icon, QString::fromUtf8(r.label)});
        return built;
    }();
    return list;
}

const std::map<std::string, std::string>& TransportView::tabGroupKey() {
    static const std::map<std::string, std::string> m = [] {
        std::map<std::string, std::string> built;
        for (const Row& r : rows())
            if (r.group) built.emplace(r.id, r.group);
        return built;
    }();
    return m;
}

const std::map<std::string, QString>& TransportView::tabKeyHints() {
    static const std::map<std::string, QString> m = [] {
        std::map<std::string, QString> built;
        for (const Row& r : rows())
            if (r.hint) built.emplace(r.id, QString::fromUtf8(r.hint));
        // Tabs of their own keys that are not in the row, so their hints never show there.
        built.emplace("synth", QStringLiteral("8"));
        built.emplace("marketing", QStringLiteral("\u2318\u21E75"));
        return built;
    }();
    return m;
}

const std::map<std::string, std::string>& TransportView::tabRedirects() {
    static const std::map<std::string, std::string> m{{"arp-editor", "master-arp"}};
    return m;
}

std::vector<TransportView::TabRow> TransportView::groupMembers(std::size_t from, const std::string& key) {
    std::vector<TabRow> members;
    const auto& all = tabRow();
    const auto& groups = tabGroupKey();
    for (std::size_t i = from; i < all.size(); ++i) {
        const auto it = groups.find(all[i].id);
        if (it == groups.end() || it->second != key) break;
        members.push_back(all[i]);
    }
    return members;
}

std::optional<QColor> TransportView::tabAccentColor(const std::string& id) {
    const auto it = entries().find(id);
    if (it == entries().end()) return std::nullopt;
    const Accent& a = it->second.accent;
    if (a.themeAccent) return ZelvarColors::accentPrimary();
    return QColor::fromRgbF(a.r, a.g, a.b);
}

std::optional<ColorRef> TransportView::tabAccent(const std::string& id) {
    const auto it = entries().find(id);
    if (it == entries().end()) return std::nullopt;
    const Accent& a = it->second.accent;
    if (a.themeAccent) return ColorRef(&ThemePalette::accentPrimary);
    return ColorRef(QColor::fromRgbF(a.r, a.g, a.b));
}

QColor TransportView::switcherAccentColor(const std::string& id) {
    return tabAccentColor(id).value_or(ZelvarColors::accentPrimary());
}

std::optional<ForthInstrument> TransportView::instrumentForTabId(const std::string& id) {
    const auto it = entries().find(id);
    return it == entries().end() ? std::nullopt : it->second.instrument;
}

std::optional<std::string> TransportView::tabIdForInstrument(ForthInstrument instrument) {
    switch (instrument) {
    case FI::none: return std::nullopt;
    case FI::drums: return "drums";
    case FI::synth: return "rirodurev";
    case FI::arp: return "master-arp";
    case FI::metronome: return "metronome";
    case FI::arcade: return "arcade";
    case FI::voice: return std::nullopt;
    case FI::choir: return "choir";
    case FI::chorus: return "chorus";
    case FI::fm: return "mono-synth";
    case FI::string: return "partials-synth";
    case FI::pluck: return "chain-synth";
    case FI::wavetable: return "fiber";
    case FI::universal: return "universal-synth";
    case FI::sculptor: return "sculptor";
    case FI::fiber: return "fiber";
    case FI::noe: return "noe";
    case FI::bullet: return "bullet";
    case FI::gbp: return "gbp";
    case FI::hrs: return "hrs";
    case FI::binaural: return "acl";
    case FI::vintagePoly: return "vintagepoly";
    case FI::controller: return "controller";
    case FI::analogArp: return "analog-arp";
    case FI::quickArp: return "quick-arp";
    case FI::euclideanArp: return "euclidean-arp";
    case FI::chordArp: return "chord-arp";
    case FI::droneArp: return "drone-arp";
    case FI::randomArp: return "random-arp";
    case FI::bassArp: return "bass-arp";
    }
    return std::nullopt;
}

} // namespace zv
