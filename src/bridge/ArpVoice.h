#pragma once
// The arpeggiators' voice in the factory parameter block: where their programs keep the note,
// gate, gain and filter, how stage 0 takes a note whatever oscillator it runs, and how a note
// list reaches the step clock. Used by the main thread (the first step of a key press, note
// lists) and by the audio thread (every later step); nothing here allocates, locks or logs.
#include <cstdint>
#include <span>

namespace zv {

class AudioCallbackState;
class DSPHost;

namespace arpvoice {

// Byte offsets of the slots every arpeggiator program shares.
inline constexpr int64_t kOscWord = 4;     // stage 0's code word
inline constexpr int64_t kOscFreq = 64;    // stage 0, context float 0
inline constexpr int64_t kFilter = 192;    // stage 2: low-pass b0, b1, b2, a1, a2
inline constexpr int64_t kGate = 272;      // stage 3 (envelope), context float 4
inline constexpr int64_t kRetrigger = 280; // stage 3, context word 6: 1 restarts the attack
inline constexpr int64_t kGain = 448;      // stage 6

// Oscillator shapes of stage 0: 0 saw, 1 sine (a recurrence), 2 triangle, 3 square.
inline constexpr int64_t kShapeCount = 4;

// Audio thread (or while no callback runs). Sets the note of stage 0 in the oscillator it runs:
// the frequency in Hz, or, for the recurrence, its coefficient 2·cos(2πf/48000) with the state
// turned to unit amplitude at the same phase, so the note changes without a click and can never
// run away.
void setFrequency(DSPHost& host, float hz);
// Main thread, while the program may be running: writes the frequency of an oscillator that
// takes Hz. The recurrence's state is the audio thread's to change: syncOscillator retunes it
// to arpGlideCurrentFreq at the next buffer.
void setFrequencyFromMain(DSPHost& host, float hz);
// Audio thread (or while no callback runs). Makes stage 0 run the oscillator of a shape (0...3)
// at hz: that oscillator's context, then its code word. Nothing without the code.
void setShape(DSPHost& host, int64_t shape, float hz);
// The shape stage 0 runs now, or -1 when it runs none of the four.
int64_t currentShape(const DSPHost& host);
// Audio thread, once per buffer before the program runs: takes a shape the main thread asked for
// (arpPendingShape), tunes a recurrence in stage 0 to arpGlideCurrentFreq and sets it back to
// unit amplitude when it strayed; a recurrence in stage 1 (the Euclidean ring modulator) is set
// back to unit amplitude too.
void syncOscillator(AudioCallbackState& state, DSPHost& host);

// Publishes a note list to the step clock: the frequencies first, then the count with release
// ordering (the clock reads the count with acquire ordering and never reads past it). At most
// 128 entries are taken.
void publishNoteList(AudioCallbackState& state, std::span<const float> freqs);

} // namespace arpvoice
} // namespace zv
