#pragma once
// How the poly synth's controller routing and activation reach the poly editor's panel state
// (EngineState::riroDurevPanelState). The panel state belongs to the views, so the views install
// these operations once; until they do, the engine behaves as when no editor is open.
#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class InstrumentPanelState;

struct RiroDurevPanelLink {
    // Sets the editor field that controller id `id` mirrors to `value`, then announces it.
    void (*writeBack)(InstrumentPanelState& panel, int64_t id, float value) = nullptr;
    // Sets the nine bend points around `centre` to value · (1 − |offset| / 5) (those inside
    // 0...127), announces, and returns all 128 points.
    std::vector<float> (*bendAround)(InstrumentPanelState& panel, int64_t centre, float value) = nullptr;
    // The editor's key-tracking and velocity-to-filter amounts.
    float (*keyTracking)(const InstrumentPanelState& panel) = nullptr;
    float (*velSensitivity)(const InstrumentPanelState& panel) = nullptr;

    static void install(const RiroDurevPanelLink& link);
    // The installed operations, or null.
    static const RiroDurevPanelLink* installed();
};

} // namespace zv
