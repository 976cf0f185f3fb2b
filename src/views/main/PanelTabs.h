#pragma once
// The panel tab ids and the window's lists of them. A panel tab id is a short lower-case text
// ("rirodurev", "audio-library") naming one panel; ids are compared exactly, case and all.
// The lists decide how the main window lays a panel out; the routers compare ids themselves.
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zv {

class PanelTabs {
public:
    PanelTabs() = delete;

    // Panels that cover the waveform while the window is not in panel mode.
    static const std::set<std::string>& overlayTabs();
    // The instrument panels: they get the panel-mode bar and the print-to-track bar.
    static const std::set<std::string>& instrumentPanelTabs();
    // The order in which the previous and next instrument shortcuts step.
    static const std::vector<std::string>& cyclableInstruments();
    // The seven entrainment panels, in the order of their own tab strip.
    static const std::vector<std::string>& entrainmentTabs();
    // Instrument editors shown across the content area by one shared layer.
    static const std::vector<std::string>& expandedInstrumentTabs();
    // The eight arpeggiator editors (no scroll view around them).
    static const std::vector<std::string>& arpeggiatorTabs();

    struct TabRowEntry {
        std::string id;
        QString icon;
        QString label;
    };
    // The window's panel labels and icons, searched in order.
    static const std::vector<TabRowEntry>& tabRow();
    // The icon id of the first row with this id, else "waveform".
    static QString panelIcon(const std::string& tab);
    // The label of the first row with this id, else the id itself.
    static QString panelLabel(const std::string& tab);

    // Whether a full-width panel covers the waveform: the tab is an overlay tab and the window
    // is not in panel mode.
    static bool coversWaveform(const std::string& tab, bool panelMode) {
        return !panelMode && overlayTabs().contains(tab);
    }

    // The computer keyboard's note keys: two octaves from middle C, lower-case keys only.
    static const std::map<QString, uint8_t>& keyToMidiNote();
};

} // namespace zv
