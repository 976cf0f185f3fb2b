#pragma once
// Modulation that follows the audio clock: the arpeggiator step clock, the arpeggiator filter and
// level modulation, the poly synth's LFO / filter envelope / modulation matrix, and the choir's
// micro variation. Audio thread, once per buffer, before the factory program renders.
#include <cstdint>

namespace zv {

class AudioCallbackState;
class DSPHost;

uint32_t xorshift32(uint32_t& state);
// One generator step as a float in [-1, 1).
float randFloat(uint32_t& state);
// LFO shape value for phase p in [0, 1); shape 4 (sample and hold) is handled by the caller.
float lfoShapeValue(int64_t shape, float phase);

void arpStepCheck(AudioCallbackState& state, int64_t frames);
void arpAdvanceStep(AudioCallbackState& state);
void arpModulate(AudioCallbackState& state, int64_t frames);
void riroDurevModulate(AudioCallbackState& state, int64_t frames);
// The vintage poly's loudness modes that its envelope stage runs as the plain envelope: each
// scales a lane's velocity (from its base) by the mode's gain while the lane sounds.
void vintagePolyLoudnessModes(AudioCallbackState& state, int64_t frames);
void choirMicroVariation(AudioCallbackState& state);

} // namespace zv
