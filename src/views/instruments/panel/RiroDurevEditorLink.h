#pragma once
// The poly editors' side of RiroDurevPanelLink: which panel field each poly-synth controller id
// mirrors, and the bend spread that the controller macro and the hero panel's point knobs share.
// Every poly-synth editor installs it when it is created.
#include <cstdint>
#include <vector>

#include "views/instruments/panel/InstrumentPanelState.h"

namespace zv {

class RiroDurevEditorLink {
public:
    RiroDurevEditorLink() = delete;

    static void install();
    // The field a controller id writes back into, or null for an id that has none.
    static float InstrumentPanelState::*field(int64_t id);
    // Points centre−4 ... centre+4 (those inside the array) become value · (1 − |offset| / 5);
    // they are replaced, not added to.
    static void spreadBend(std::vector<float>& points, int64_t centre, float value);
};

} // namespace zv
