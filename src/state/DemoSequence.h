#pragma once
// Scripted demos: the built-in scripts the demo pickers list and the demo player of
// EngineState runs (EngineStateDemos.cpp).
#include <string>
#include <string_view>
#include <vector>

#include "state/EngineTypes.h"

namespace zv {

enum class DemoCategory : uint8_t { synth, multiInstrument, vocal };

struct DemoSequence {
    std::string name;     // also the first status line of a run
    double duration = 0;  // seconds; the run ends on the first tick at or after it
    DemoCategory category = DemoCategory::synth;

    // The 27 built-in scripts in picker order, built once.
    static const std::vector<DemoSequence>& allSequences();
    // One built-in script by its name; null for an unknown name.
    static const DemoSequence* named(std::string_view name);
};

} // namespace zv
