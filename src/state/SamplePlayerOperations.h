#pragma once
// Operations of the sample player and the bullet instrument that their editors call, beside the
// EngineState members of EngineStateReradi.cpp and EngineStateBullet.cpp that hold the rest.
#include <cstdint>

namespace zv {

class EngineState;

// Makes the sample player the current instrument and starts audio when it is not running.
void arcadeActivate(EngineState& s);
// Stop, then play from the loop start.
void arcadeRetrigger(EngineState& s);
// Stored clamped to 1...48 in the real-time bullet state; nothing without a callback state.
void setBulletBufferCap(EngineState& s, int64_t cap);

} // namespace zv
