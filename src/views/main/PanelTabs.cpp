#include "views/main/PanelTabs.h"

namespace zv {

const std::set<std::string>& PanelTabs::overlayTabs() {
    static const std::set<std::string> tabs{
        "audio-routing", "universal-synth", "rirodurev", "fiber", "choir", "voice", "arcade",
        "simple-synth", "vintagepoly", "mixer", "visualizer", "marketing", "dev", "mac",
        "memory-map", "register-arch", "noe", "gbp", "hrs", "acl", "chaos", "gamma", "gateway",
        "wavebender", "controller", "midi-controller", "midi-monitor", "codec", "cc-overview",
        "drums", "sculptor", "master-arp", "analog-arp", "quick-arp", "euclidean-arp", "chord-arp",
        "drone-arp", "random-arp", "bass-arp", "synth", "mono-synth", "partials-synth",
        "chain-synth", "bullet", "forth-ui", "dezavorora", "brimble", "verududo", "album-browser",
        "tasklist", "roadmap", "distribution", "database", "automation", "playground",
    };
    return tabs;
}

const std::set<std::string>& PanelTabs::instrumentPanelTabs() {
    static const std::set<std::string> tabs{
        "rirodurev", "drums", "sculptor", "master-arp", "analog-arp", "quick-arp", "euclidean-arp",
        "chord-arp", "drone-arp", "random-arp", "bass-arp", "arcade", "universal-synth", "synth",
        "mono-synth", "partials-synth", "chain-synth", "choir", "voice", "fiber", "vintagepoly",
        "simple-synth", "noe", "gbp", "hrs", "acl", "bullet", "dezavorora", "verududo",
        "controller", "playground",
    };
    return tabs;
}

const std::vector<std::string>& PanelTabs::cyclableInstruments() {
    static const std::vector<std::string> tabs{
        "universal-synth", "rirodurev", "chorus", "choir", "voice", "fiber", "master-arp",
        "analog-arp", "quick-arp", "euclidean-arp", "chord-arp", "drone-arp", "random-arp",
        "bass-arp", "dezavorora", "sculptor", "mono-synth", "partials-synth", "chain-synth",
        "vintagepoly", "drums", "arcade", "wavebender", "controller", "verududo",
    };
    return tabs;
}

const std::vector<std::string>& PanelTabs::entrainmentTabs() {
    static const std::vector<std::string> tabs{"noe", "gbp", "hrs", "acl", "chaos", "gamma", "gateway"};
    return tabs;
}

const std::vector<std::string>& PanelTabs::expandedInstrumentTabs() {
    static const std::vector<std::string> tabs{
        "drums", "sculptor", "master-arp", "analog-arp", "quick-arp", "euclidean-arp", "chord-arp",
        "drone-arp", "random-arp", "bass-arp", "synth", "mono-synth", "partials-synth",
        "chain-synth", "bullet",
    };
    return tabs;
}

const std::vector<std::string>& PanelTabs::arpeggiatorTabs() {
    static const std::vector<std::string> tabs{
        "master-arp", "analog-arp", "quick-arp", "euclidean-arp", "chord-arp", "drone-arp", "random-arp", "bass-arp",
    };
    return tabs;
}

const std::vector<PanelTabs::TabRowEntry>& PanelTabs::tabRow() {
    static const std::vector<TabRowEntry> rows{
        {"audio-routing", "speaker-out", "Audio Routing"},
        {"universal-synth", "register", "CORE Synth"},
        {"rirodurev", "rirodurev", "RiroDurev"},
        {"choir", "choir", "Choir"},
        {"voice", "voice", "Voice"},
        {"fiber", "fiber", "Fiber"},
        {"arcade", "arcade", "Reradi"},
        {"simple-synth", "synth", "Simple Synth"},
        {"vintagepoly", "rirodurev", "Vintage Poly"},
        {"mixer", "mixer", "Mixer"},
        {"visualizer", "arch-diagram", "Visualizer"},
        {"marketing", "marketing", "Marketing"},
        {"noe", "waveform.path.ecg", "NOE"},
        {"gbp", "wind", "Breath Protocol"},
        {"hrs", "chart.bar.fill", "Harmonic Stack"},
        {"acl", "waveform.path.ecg", "Adaptive Loop"},
        {"chaos", "brain.head.profile", "Chaos Entrain"},
        {"gamma", "calendar.badge.clock", "Gamma Protocol"},
        {"gateway", "calendar.badge.clock", "Gateway"},
        {"midi-monitor", "midi", "MIDI Monitor"},
        {"forth-ui", "forth-ui", "Forth UI"},
        {"verududo", "waveform.path.ecg", "VerudUdo"},
        {"controller", "controller", "Controller"},
        {"album-browser", "music.note.list", "Album Browser"},
        {"tasklist", "tasklist", "Tasks"},
        {"roadmap", "roadmap", "Roadmap"},
        {"distribution", "distribution", "Distribution"},
        {"database", "database", "Database"},
    };
    return rows;
}

QString PanelTabs::panelIcon(const std::string& tab) {
    for (const TabRowEntry& row : tabRow())
        if (row.id == tab) return row.icon;
    return QStringLiteral("waveform");
}

QString PanelTabs::panelLabel(const std::string& tab) {
    for (const TabRowEntry& row : tabRow())
        if (row.id == tab) return row.label;
    return QString::fromStdString(tab);
}

const std::map<QString, uint8_t>& PanelTabs::keyToMidiNote() {
    static const std::map<QString, uint8_t> table{
        {"z", 60}, {"s", 61}, {"x", 62}, {"d", 63}, {"c", 64}, {"v", 65}, {"g", 66}, {"b", 67},
        {"h", 68}, {"n", 69}, {"j", 70}, {"m", 71}, {"q", 72}, {"2", 73}, {"w", 74}, {"3", 75},
        {"e", 76}, {"r", 77}, {"5", 78}, {"t", 79}, {"6", 80}, {"y", 81}, {"7", 82}, {"u", 83},
    };
    return table;
}

} // namespace zv
