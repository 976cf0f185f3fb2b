#include "views/instruments/panel/RiroDurevEditorLink.h"

#include <cstdlib>

#include "state/RiroDurevPanelLink.h"

namespace zv {

using S = InstrumentPanelState;

float S::*RiroDurevEditorLink::field(int64_t id)
{
    switch (id) {
    case 0: return &S::oscAMorph;
    case 1: return &S::oscBMorph;
    case 2: return &S::filterCutoff;
    case 3: return &S::unisonDetune;
    case 4: return &S::filterResonance;
    case 5: return &S::ampAttack;
    case 6: return &S::ampDecay;
    case 7: return &S::ampSustain;
    case 8: return &S::ampRelease;
    case 9: return &S::oscALevel;
    case 28: return &S::oscBLevel;
    case 29: return &S::subLevel;
    case 31: return &S::lfoRate;
    case 32: return &S::lfoDepth;
    case 33: return &S::filterEnvAmount;
    case 38: return &S::glideTime;
    case 39: return &S::oscBSemitone;
    default: return nullptr;
    }
}

void RiroDurevEditorLink::spreadBend(std::vector<float>& points, int64_t centre, float value)
{
    for (int64_t d = -4; d <= 4; ++d) {
        const int64_t j = centre + d;
        if (j < 0 || j >= static_cast<int64_t>(points.size())) continue;
        points[static_cast<std::size_t>(j)] = value * (1.0f - static_cast<float>(std::llabs(d)) / 5.0f);
    }
}

void RiroDurevEditorLink::install()
{
    RiroDurevPanelLink link;
    link.writeBack = [](S& panel, int64_t id, float value) {
        float S::*f = field(id);
        if (!f) return;
        panel.*f = value;
        panel.announce();
    };
    link.bendAround = [](S& panel, int64_t centre, float value) {
        // The engine bakes from exactly 128 points.
        panel.vuzuVedaPoints.resize(128, 0.0f);
        spreadBend(panel.vuzuVedaPoints, centre, value);
        panel.announce();
        return panel.vuzuVedaPoints;
    };
    link.keyTracking = [](const S& panel) { return panel.keyTracking; };
    link.velSensitivity = [](const S& panel) { return panel.velSensitivity; };
    RiroDurevPanelLink::install(link);
}

} // namespace zv
