#pragma once
// The one place both routers give the seven entrainment panels: it picks the panel for the
// tab id and adds nothing around it. Moving between two entrainment ids keeps the router's row
// (and, across the content area, its waveform editor) and replaces only the panel.
#include <string>

namespace zv {

class EntrainmentHost {
public:
    EntrainmentHost() = delete;

    // The panel type of an entrainment id; empty for any other id (nothing is shown).
    static const char* panelFor(const std::string& tab);
};

} // namespace zv
