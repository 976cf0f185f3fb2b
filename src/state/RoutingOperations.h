#pragma once
// What the routing inspector reads of the engine in one go, and the few operations it calls
// that no other feature has. Main thread only.
#include "state/RoutingFacts.h"

namespace zv {

class EngineState;

namespace routingops {

// The paths, the callback state's slots, the DSP host and the MIDI figures, read without a lock.
RoutingFacts read(const EngineState& es);
// Stops the stand-alone mono output; the current instrument stays current and audio keeps running.
void forthStop(EngineState& es);
// The wavetable synthesizer's compiled path is gone: activating it only says so.
void activateWavetableSynth();
// Tear-downs of the sculptor and the fiber synth (callers check that each is active first).
void deactivateSculptor(EngineState& es);
void deactivateFiber(EngineState& es);

} // namespace routingops
} // namespace zv
