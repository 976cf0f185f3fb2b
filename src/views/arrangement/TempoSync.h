#pragma once
// Note values and their lengths at a tempo: delay in milliseconds and samples, LFO rate, gate
// time; the number texts of the tempo sync calculator; and tap tempo.
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace zv {

struct Subdivision {
    enum class Category { standard, dotted, triplet };
    const char* rawValue;
    double quarterNoteMultiplier;

    Category category() const;
    QString shortLabel() const { return QString::fromLatin1(rawValue); }

    // The fifteen note values in table order.
    static const std::array<Subdivision, 15>& all();
    static std::optional<Subdivision> fromRaw(const QString& raw);
    static const char* categoryName(Category c); // "Standard", "Dotted", "Triplet"
    static std::vector<Subdivision> of(Category c);
};

struct TempoSync {
    static double delayMs(double bpm, const Subdivision& s);
    static double lfoHz(double bpm, const Subdivision& s);
    static double gateMs(double bpm, const Subdivision& s, double gatePercent);
    static int64_t delaySamples(double bpm, const Subdivision& s, double sampleRate);

    static QString formatMs(double ms);
    static QString formatSamples(int64_t samples);
    static QString formatHz(double hz);
    // One number through the C library's conversion (its rounding, not Qt's).
    static QString cFormat(const char* format, double value);
};

// Taps of one series: a pause of more than two seconds starts a new one; the last eight taps
// count; a tempo outside 20...300 BPM is not taken.
class TapTempo {
public:
    using Clock = std::chrono::steady_clock;
    // The accepted tempo after this tap (the previous one when this tap gives none).
    std::optional<double> tap(Clock::time_point at);
    std::optional<double> bpm() const { return bpm_; }

private:
    std::vector<Clock::time_point> taps_;
    std::optional<double> bpm_;
};

} // namespace zv
