#pragma once
// What the arpeggiator files of EngineState share: starting and stopping the step clock, the
// first step of a key press, the program slots they write and the small conversions they agree
// on. Main thread only. Defined in EngineStateArpeggiator.cpp.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "state/EngineStateInstrumentSupport.h"

namespace zv::arp {

// 440 · 2^((note − 69) / 12), in single precision as the note lists are built.
float noteHz(float note);
// x limited to lo...hi; not a number gives lo.
float limit(float x, float lo, float hi);
int64_t limit(int64_t x, int64_t lo, int64_t hi);

// The clock starts at a step (elapsed 0, ratchets, swing and rhythm from the start).
void startClock(AudioCallbackState& c, int64_t index, bool goingUp);
// Stops the clock and closes an open gate; the list's count becomes 0 when asked.
void stopClock(EngineState& s, AudioCallbackState& c, bool clearCount);
// Whether the step at the clock's start falls on a pulse of the Euclidean rhythm.
bool startsOnPulse(const AudioCallbackState& c);
// Sounds a step at once: frequency, gain, gate and retrigger in that order, then the gate is
// marked open; the glide rests on the frequency.
void soundStep(EngineState& s, AudioCallbackState& c, float hz, float gain);
// Sets up the repeats of a step that has them (2 or more).
void startRatchets(AudioCallbackState& c, int64_t step);

// A key of the arpeggiators that follow the quick arpeggiator: the instrument is selected when
// another is current, the notes the key holds move to the end of the held notes, the list is
// rewritten and, with a callback state, the first step sounds; whether there was one (the audio
// start then comes next).
bool followerPress(EngineState& s, ForthInstrument instrument, std::span<const uint8_t> notes,
                   uint8_t velocity, const std::function<void()>& writeList);
// Their release: the notes the key held go; the list is rewritten, or the clock stops with the
// last of them.
void followerRelease(EngineState& s, std::span<const uint8_t> notes, const std::function<void()>& writeList);
// The tempo setters: the instrument ensured, its clock at the tempo.
void setTempo(EngineState& s, ForthInstrument instrument, float bpm);
// The low-pass setters (factory only): the cutoff or Q kept where the instrument keeps it, the
// filter written and the modulation centred on it.
void setFilterCutoff(EngineState& s, ForthInstrument instrument, float& cutoff, float q, float hz);
void setFilterResonance(EngineState& s, ForthInstrument instrument, float cutoff, float& q, float value);
// The shape setters: a shape (0...3) different from the one kept rebuilds the program with it,
// holding on to the arpeggio (the kept shape changes even with the factory off).
void setShape(EngineState& s, ForthInstrument instrument, int64_t& kept, int64_t shape, float defaultGain,
              const std::function<FactoryProgram(int64_t shape, float gain)>& build);
// The first step of the arpeggiators that follow the quick arpeggiator: the clock starts at
// step 0 and, when the list is not empty, its first entry sounds with gain (velocity / 127 ·
// base gain, or the base gain scaled by the velocity sensitivity when `sensitive`).
void quickFirstStep(EngineState& s, uint8_t velocity, bool sensitive = false);
// Their release once the last note has gone: clock stopped, gate closed, count 0 when asked.
void releaseLast(EngineState& s, bool clearCount);
// Stops everything an arpeggiator holds (all notes off): the clock, the gate, the held and
// latched notes.
void releaseAll(EngineState& s);

// Removes every occurrence of a note and appends it (a key pressed again moves to the end).
void moveToEnd(std::vector<uint8_t>& notes, uint8_t note);
// Removes every occurrence of a note.
void removeNote(std::vector<uint8_t>& notes, uint8_t note);

// The modulation runs while the LFO moves and has a depth to the filter or the level.
void modulationSwitch(AudioCallbackState& c);
// Per-buffer decay factor of the filter envelope for a decay time in milliseconds.
float filterEnvDecay(float ms);
// Rate per sample of an envelope time in milliseconds (1 / (ms · 48) above 0.1 ms, else 1).
float envelopeRate(float ms);
// The audio-equaliser cookbook's low-pass into the program's filter slots (192...208).
void writeLowpass(DSPHost& host, float cutoff, float q);
// The gain setters of the analog, quick, Euclidean, chord, drone, random and bass arpeggiators:
// the instrument ensured; needs the factory; base and current gain (with a callback state) and the
// gain slot.
void setGain(EngineState& s, ForthInstrument instrument, float gain);
// Switches to a rebuilt program; the keys held before are held after and the clock starts
// again, so changing the oscillator does not stop an arpeggio.
void switchProgramKeepingNotes(EngineState& s, const FactoryProgram& program);
// Starts an arpeggiator's program: the instrument rebuilt in its own mode, the program switched
// to (or the factory started with it), the instrument made current with the program's note and
// envelope stages, no key held. False when the factory could not be started.
bool startProgram(EngineState& s, ForthInstrument instrument, const FactoryProgram& program);
// Whether the factory runs; a setter that needs it does nothing otherwise.
bool factoryRuns(const EngineState& s);

// "[60, 64]": the held-note lists of the log lines.
std::string noteListText(std::span<const uint8_t> notes);

} // namespace zv::arp
