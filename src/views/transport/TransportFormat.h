#pragma once
// The transport bar's readout texts and value rules, apart from the widgets that show them.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace zv {

class TransportFormat {
public:
    TransportFormat() = delete;

    // Seconds of a sample position; 0 for a sample rate of 0 (no time can be told).
    static double seconds(uint64_t samples, uint32_t sampleRate);

    // "mm:ss.mmm" (minutes at least two digits, milliseconds truncated): 01:05.250.
    static QString positionTime(uint64_t samples, uint32_t sampleRate);
    // "bar.beat" counted from 1 at one tempo since position 0; fewer than 2 beats per bar make
    // every beat a bar: 4.1.
    static QString positionBarBeat(uint64_t samples, uint32_t sampleRate, double bpm, int beatsPerBar);

    // "m:ss.mmm" with the minutes unpadded: 0:01.500.
    static QString punchTime(uint64_t samples, uint32_t sampleRate);
    // "in → out", "IN in" or "OUT out" after which points are set.
    static QString punchRange(uint64_t punchIn, uint64_t punchOut, uint32_t sampleRate);

    // A typed tempo: the whole text must be one number (no space before or after it, not "nan").
    static std::optional<double> parseTempo(const QString& text);
    // The tempo field shows "%.1f".
    static QString tempoText(double bpm);
    // Tempo per point of a vertical drag (upwards raises it).
    static constexpr double tempoPerPoint = -0.5 * 0.1;

    using TimeSignature = std::pair<int, int>;
    static const std::array<TimeSignature, 8>& commonTimeSignatures();
    // The next common signature after this one (12/8 wraps to 4/4; any other gives 4/4).
    static TimeSignature nextTimeSignature(TimeSignature now);

    // "m:ss" of whole seconds: 2:05.
    static QString elapsed(double seconds);
    // "8s": whole seconds, the fraction dropped.
    static QString durationLabel(double seconds);
};

} // namespace zv
