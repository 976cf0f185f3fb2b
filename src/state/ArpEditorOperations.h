#pragma once
// Operations of the arpeggiator editors that EngineState's arpeggiator setters do not cover:
// the step clock's play order stored without making any instrument current, the Euclidean
// voice's envelope and gate, and the random arpeggiator's tempo.
#include <cstdint>

namespace zv {

class EngineState;

namespace arpeditor {

// 0 up, 1 down, 2 up/down, 3 down/up, 4 random (the clock reads 0...6; others are held to it).
// Nothing without a callback state.
void storeStepDirection(EngineState& s, int64_t direction);
// Times in ms (a rate at the voice's fixed 48 kHz), sustain 0...1; only while the factory runs.
void setEuclideanAttack(EngineState& s, float ms);
void setEuclideanDecay(EngineState& s, float ms);
void setEuclideanSustain(EngineState& s, float level);
void setEuclideanRelease(EngineState& s, float ms);
// Percent of a step, 10...100; nothing without a callback state.
void setEuclideanGate(EngineState& s, float percent);
void setRandomArpTempo(EngineState& s, float bpm);

} // namespace arpeditor
} // namespace zv
