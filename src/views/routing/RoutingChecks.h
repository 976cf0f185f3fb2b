#pragma once
// The routing inspector's verdicts over one read of the engine (RoutingFacts): the signal chain
// of the current instrument link by link, the contradictory engine states, and the one-click fix
// each may offer. Pure functions, so any engine state can be checked without running it.
#include <optional>
#include <string>
#include <vector>

#include "state/RoutingFacts.h"

namespace zv {

class EngineState;

// What a fix button does; `instrument` is the argument of the instrument fixes.
struct RoutingFix {
    enum class Kind {
        testMidiNote,        // "Use keyboard"
        activateRiroDurev,   // "Activate", "Resync" (poly synth)
        selectInstrument,    // "Select", "Load", "Resync" (sculptor)
        startWithForthAudio, // "Start"
        resetMasterGain,     // "Set 100%"
        forthStop,           // "Stop Mono"
        resetSynths,         // "Reset"
    };
    std::string label;
    Kind kind = Kind::testMidiNote;
    ForthInstrument instrument = ForthInstrument::none;
    bool operator==(const RoutingFix&) const = default;
};

// Runs the fix on the main thread.
void applyRoutingFix(EngineState& engine, const RoutingFix& fix);

struct ChainLink {
    std::string name;
    bool pass = false;
    std::string detail;
    std::optional<RoutingFix> fix; // only on some failing links
    bool operator==(const ChainLink&) const = default;
};

struct RoutingDiagnostic {
    std::string title;
    std::string detail;
    RoutingFix fix;
    bool operator==(const RoutingDiagnostic&) const = default;
};

namespace routing {

// The poly synth's six links and a factory instrument's seven, in signal order.
std::vector<ChainLink> riroDurevChain(const RoutingFacts& f);
std::vector<ChainLink> vcpuChain(const RoutingFacts& f, ForthInstrument instrument);
// The current instrument's name and chain: the poly synth wins, then the sculptor, then any
// other native instrument; none with no instrument current.
std::optional<std::string> activeInstrumentName(const RoutingFacts& f);
std::optional<std::vector<ChainLink>> activeChainLinks(const RoutingFacts& f);
bool chainAllPass(const RoutingFacts& f);
// The first failing link of a chain, or null.
const ChainLink* firstBrokenLink(const std::vector<ChainLink>& chain);

// Warning rows in display order, and whether the "ALL CLEAR" row shows.
std::vector<RoutingDiagnostic> diagnostics(const RoutingFacts& f);
bool allClear(const RoutingFacts& f);

// Device strip and readout texts; every division is guarded against a zero divisor.
std::string percentText(float gain);          // "%.0f%%" of gain × 100
std::string latencyText(uint32_t bufferSize, uint32_t sampleRate); // "%.1f ms"
std::string binarySizeLabel(const RoutingFacts& f); // "308B" or "—"

} // namespace routing
} // namespace zv
