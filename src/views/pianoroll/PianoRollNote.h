#pragma once
// The piano roll's note record and enumerations, the pitch names and the conversions between the
// roll's beats and a MIDI clip's sample positions (48000 samples per second at the project tempo,
// from the start of the clip, as clip playback reads them).
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "state/project/SharedRecords.h"

namespace zv {

struct PianoRollNote {
    std::string id;
    uint8_t note = 60;
    uint8_t velocity = 100;
    double startBeat = 0;
    double durationBeats = 0.25;
    bool isSelected = false;
    // The stored note it was loaded from, with the tempo and beats it loaded as: a note whose
    // beats and the tempo are still those stores back exactly as it was (keys included).
    std::optional<MidiNoteData> source;
    double sourceBpm = 0, sourceStart = 0, sourceDuration = 0;
};

enum class PianoRollTool { select, pencil, eraser };
enum class SnapResolution { quarter, eighth, sixteenth, thirtysecond, tripletQuarter, tripletEighth, tripletSixteenth, off };
enum class NoteDragMode { none, moving, resizing, marquee, pencilDrag };

namespace pianoroll {

constexpr double kClipRate = 48000.0;
inline constexpr std::array<PianoRollTool, 3> kTools{PianoRollTool::select, PianoRollTool::pencil, PianoRollTool::eraser};
inline constexpr std::array<SnapResolution, 8> kSnaps{
    SnapResolution::quarter,        SnapResolution::eighth,        SnapResolution::sixteenth,
    SnapResolution::thirtysecond,   SnapResolution::tripletQuarter, SnapResolution::tripletEighth,
    SnapResolution::tripletSixteenth, SnapResolution::off};

QString rawValue(PianoRollTool t);
QString icon(PianoRollTool t);
std::optional<PianoRollTool> toolFromRaw(const QString& raw);
QString shortLabel(SnapResolution s);
double beatsPerSnap(SnapResolution s);
std::optional<SnapResolution> snapFromRaw(const QString& raw);

bool isBlackKey(int note);
// "C4" for 60, "C-1" for 0, "G9" for 127; pitchClassName gives the name without the octave.
QString noteName(int note);
QString pitchClassName(int note);

double samplesToBeats(uint64_t samples, double bpm);
// Rounded to the nearest sample (truncating let a position drift a sample per edit); a negative
// or non-finite beat, or a tempo that is not positive, stores as 0.
uint64_t beatsToSamples(double beats, double bpm);

// A note of the clip as the roll shows it (new id, not selected), and back.
PianoRollNote noteFromData(const MidiNoteData& n, double bpm, std::string id);
MidiNoteData noteToData(const PianoRollNote& n, double bpm);

} // namespace pianoroll
} // namespace zv
