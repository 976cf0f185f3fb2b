#pragma once
// The drum machine's engine operations beside EngineState's own drum members (drumNoteOn,
// drumLoadKit, drumSetStep), implemented in EngineStateDrumMachine.cpp. The drum machine's step
// clock runs in the render callback from the audio clock: play starts it at step 0 (the first
// step sounds in the next buffer), stop halts it and removes the drums. Tempo, swing, pattern and
// length travel as the drums' instrument parameters 0, 4, 5 and 9. Main thread.
#include <cstdint>
#include <span>
#include <string>

#include "bridge/DrumStepClock.h"

namespace zv {

class EngineState;

void drumPlay(EngineState& s);
void drumStop(EngineState& s);
// Voice 0...15 at velocity 1...127 (0 counts as 1); the voice's sound settings apply.
void drumTrigger(EngineState& s, uint32_t pad, uint8_t velocity);
void drumSetTempo(EngineState& s, float bpm);
void drumSetSwing(EngineState& s, float amount);
void drumSetPatternLength(EngineState& s, uint32_t length);
void drumSetPattern(EngineState& s, uint32_t pattern);
// "pitch", "decay", "tone" and "level" (or "volume") of a voice reach its sound; the other names
// are kept by the editor only. A voice outside 0...15 is ignored.
void drumSetVoiceParam(EngineState& s, uint32_t voice, const std::string& paramName, float value);
// Hands the clock every pattern without a lock: velocities[pattern * 1024 + voice * 64 + step]
// (8 x 16 x 64, 0 = off) and the chain (up to 32 patterns 0...7, played in order while chainOn).
// A table of another size is ignored.
void drumSetSequence(EngineState& s, std::span<const uint8_t> velocities, std::span<const uint8_t> chain, bool chainOn);

// Where the audio clock is: running, the step and pattern it played last (step -1 before the
// first), how many steps it has played since play, and the voices that last step sounded.
using DrumClockPosition = DrumStepClock::Position;
DrumClockPosition drumClockPosition(const EngineState& s);

} // namespace zv
