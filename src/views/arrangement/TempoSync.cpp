#include "views/arrangement/TempoSync.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zv {

Subdivision::Category Subdivision::category() const
{
    const size_t n = std::strlen(rawValue);
    if (n > 0 && rawValue[n - 1] == '.') return Category::dotted;
    if (n > 0 && rawValue[n - 1] == 'T') return Category::triplet;
    return Category::standard;
}

const std::array<Subdivision, 15>& Subdivision::all()
{
    static const std::array<Subdivision, 15> table{{
        {"1/1", 4},      {"1/2", 2},         {"1/4", 1},          {"1/8", 0.5},        {"1/16", 0.25},
        {"1/32", 0.125}, {"1/64", 0.0625},   {"1/2.", 3},         {"1/4.", 1.5},       {"1/8.", 0.75},
        {"1/16.", 0.375}, {"1/2T", 4.0 / 3.0}, {"1/4T", 2.0 / 3.0}, {"1/8T", 1.0 / 3.0}, {"1/16T", 1.0 / 6.0},
    }};
    return table;
}

std::optional<Subdivision> Subdivision::fromRaw(const QString& raw)
{
    for (const Subdivision& s : all())
        if (raw == QLatin1String(s.rawValue)) return s;
    return std::nullopt;
}

const char* Subdivision::categoryName(Category c)
{
    switch (c) {
    case Category::dotted: return "Dotted";
    case Category::triplet: return "Triplet";
    default: return "Standard";
    }
}

std::vector<Subdivision> Subdivision::of(Category c)
{
    std::vector<Subdivision> out;
    for (const Subdivision& s : all())
        if (s.category() == c) out.push_back(s);
    return out;
}

double TempoSync::delayMs(double bpm, const Subdivision& s) { return (60000.0 / bpm) * s.quarterNoteMultiplier; }

double TempoSync::lfoHz(double bpm, const Subdivision& s)
{
    const double d = delayMs(bpm, s);
    return d > 0 ? 1000.0 / d : 0.0;
}

double TempoSync::gateMs(double bpm, const Subdivision& s, double gatePercent)
{
    return (gatePercent / 100.0) * ((60000.0 / bpm) * s.quarterNoteMultiplier);
}

int64_t TempoSync::delaySamples(double bpm, const Subdivision& s, double sampleRate)
{
    const double v = std::trunc(sampleRate * (delayMs(bpm, s) / 1000.0));
    // A tempo that is not a number, or a product beyond the range, shows as 0.
    if (!std::isfinite(v) || v >= 9.2e18 || v <= -9.2e18) return 0;
    return int64_t(v);
}

QString TempoSync::cFormat(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return QString::fromLatin1(buf);
}

QString TempoSync::formatMs(double ms)
{
    if (ms >= 1000) return cFormat("%.1fs", ms / 1000);
    if (ms >= 10) return cFormat("%.1f", ms);
    return cFormat("%.2f", ms);
}

QString TempoSync::formatSamples(int64_t samples)
{
    if (samples >= 10000) return cFormat("%.1fk", double(samples) / 1000);
    return QString::number(samples);
}

QString TempoSync::formatHz(double hz)
{
    if (hz >= 100) return cFormat("%.0f", hz);
    if (hz >= 10) return cFormat("%.1f", hz);
    if (hz >= 1) return cFormat("%.2f", hz);
    return cFormat("%.3f", hz);
}

std::optional<double> TapTempo::tap(Clock::time_point at)
{
    if (!taps_.empty() && at - taps_.back() > std::chrono::seconds(2)) taps_.clear();
    taps_.push_back(at);
    if (taps_.size() < 2) return bpm_;
    if (taps_.size() > 8) taps_.erase(taps_.begin());
    const double total = std::chrono::duration<double>(taps_.back() - taps_.front()).count();
    const double average = total / double(taps_.size() - 1);
    if (average > 0) {
        const double tempo = 60.0 / average;
        if (tempo >= 20 && tempo <= 300) bpm_ = tempo;
    }
    return bpm_;
}

} // namespace zv
