#pragma once
// The master arpeggiator editor's readouts and the Euclidean ring's pulse pattern: small pure
// functions, so each rule is checked by a table.
#include <QString>

#include <cstdint>
#include <vector>

namespace zv::masterarp {

// The value with its fraction dropped toward zero, then "%" (69.9 reads 69%).
QString wholePercent(double v);
// The same whole number followed by "c" (detune).
QString detune(double v);
// "%.0fms".
QString milliseconds(double v);
// Below 10000 "%.0f Hz", from 10000 the kilohertz with one decimal and "k".
QString cutoff(double hz);
// "OFF" below 0.01, else "%.1f Hz".
QString lfoRate(double hz);
// "OFF" below 1, else whole percent (glide, velocity to filter envelope).
QString percentOrOff(double v);
// "SNAPPY" below 20, "BLOOM" above 70, else whole percent.
QString accentDecay(double v);
// "+7", "0", "-5"; with `unit` appended ("st" in the step detail).
QString transpose(int64_t semitones, const char* unit = "");
// The gate fraction as "%.0f%%" of its percent.
QString gatePercent(double fraction);
// The tempo as a whole number ("%.0f").
QString tempo(double bpm);
// "PAGE p/q" of the step grid.
QString pageLabel(int64_t scrollOffset, int64_t patternLength);
// A step's shape mark: none below 0, then "S", "~", "^", "#" (3 and above).
QString shapeMark(int64_t shape);

// The ring's pulses: k of n positions on (k clamped to 0...n, n at least 1), spread by the
// single-precision floor rule, then turned earlier by a non-negative rotation.
std::vector<bool> euclideanPulses(int64_t steps, int64_t pulses, int64_t rotation);

// The value a slider's double gives a whole-number field: its fraction dropped toward zero.
int64_t truncated(double v);

} // namespace zv::masterarp
