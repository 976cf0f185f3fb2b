#include "views/transport/TransportFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zv {

namespace {

struct Split {
    int64_t whole = 0;
    int64_t millis = 0;
};

// Whole seconds and milliseconds, both truncated toward zero.
Split split(double s) {
    if (!std::isfinite(s) || s <= 0 || s >= 9.0e15) return {};
    const double whole = std::trunc(s);
    return {int64_t(whole), int64_t(std::trunc((s - whole) * 1000))};
}

} // namespace

double TransportFormat::seconds(uint64_t samples, uint32_t sampleRate) {
    if (sampleRate == 0) return 0;
    return double(samples) / double(sampleRate);
}

QString TransportFormat::positionTime(uint64_t samples, uint32_t sampleRate) {
    const Split t = split(seconds(samples, sampleRate));
    return QString::asprintf("%02lld:%02lld.%03lld", (long long)(t.whole / 60), (long long)(t.whole % 60),
                             (long long)t.millis);
}

QString TransportFormat::positionBarBeat(uint64_t samples, uint32_t sampleRate, double bpm, int beatsPerBar) {
    const double beats = seconds(samples, sampleRate) * bpm / 60;
    const double length = beatsPerBar >= 2 ? beatsPerBar : 1;
    if (!std::isfinite(beats) || beats <= 0 || beats / length >= 9.0e15) return QStringLiteral("1.1");
    const auto bar = int64_t(std::trunc(beats / length)) + 1;
    const auto beat = int64_t(std::trunc(std::fmod(beats, length))) + 1;
    return QString::asprintf("%lld.%lld", (long long)bar, (long long)beat);
}

QString TransportFormat::punchTime(uint64_t samples, uint32_t sampleRate) {
    const Split t = split(seconds(samples, sampleRate));
    return QString::asprintf("%lld:%02lld.%03lld", (long long)(t.whole / 60), (long long)(t.whole % 60),
                             (long long)t.millis);
}

QString TransportFormat::punchRange(uint64_t punchIn, uint64_t punchOut, uint32_t sampleRate) {
    if (punchIn != 0 && punchOut != 0)
        return punchTime(punchIn, sampleRate) + QStringLiteral(" \u2192 ") + punchTime(punchOut, sampleRate);
    if (punchIn != 0) return QStringLiteral("IN ") + punchTime(punchIn, sampleRate);
    return QStringLiteral("OUT ") + punchTime(punchOut, sampleRate);
}

std::optional<double> TransportFormat::parseTempo(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // A leading plus sign is a number too; a second sign is not.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-' && first[1] != '+') ++first;
    if (first == last) return std::nullopt;
    double v = 0;
    const auto [end, error] = std::from_chars(first, last, v, std::chars_format::general);
    if (end != last) return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // A number too large for a double is infinite, one too small is zero (with its sign).
        const QByteArray number(first, int(last - first));
        const int e = int(number.toLower().indexOf('e'));
        const bool tiny = e >= 0 && e + 1 < number.size() && number[e + 1] == '-';
        const double sign = number.startsWith('-') ? -1.0 : 1.0;
        return tiny ? sign * 0.0 : sign * std::numeric_limits<double>::infinity();
    }
    // "nan" is not a tempo a user means: the tempo stays as it was.
    if (error != std::errc() || std::isnan(v)) return std::nullopt;
    return v;
}

QString TransportFormat::tempoText(double bpm) { return QString::asprintf("%.1f", bpm); }

const std::array<TransportFormat::TimeSignature, 8>& TransportFormat::commonTimeSignatures() {
    static const std::array<TimeSignature, 8> list{
        {{4, 4}, {3, 4}, {6, 8}, {2, 4}, {5, 4}, {7, 8}, {2, 2}, {12, 8}}};
    return list;
}

TransportFormat::TimeSignature TransportFormat::nextTimeSignature(TimeSignature now) {
    const auto& list = commonTimeSignatures();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == now) return list[(i + 1) % list.size()];
    return {4, 4};
}

QString TransportFormat::elapsed(double seconds) {
    const int64_t t = std::isfinite(seconds) && seconds > 0 && seconds < 9.0e15 ? int64_t(std::trunc(seconds)) : 0;
    return QString::asprintf("%lld:%02lld", (long long)(t / 60), (long long)(t % 60));
}

QString TransportFormat::durationLabel(double seconds) {
    const int64_t t = std::isfinite(seconds) && seconds > 0 && seconds < 9.0e15 ? int64_t(std::trunc(seconds)) : 0;
    return QString::number(t) + QLatin1Char('s');
}

} // namespace zv
