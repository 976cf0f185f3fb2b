#include "views/waveform/WaveGeometry.h"

#include <algorithm>
#include <cmath>

namespace zv {

double WaveGeometry::positionAt(double x, double width, double zoom, double scroll)
{
    if (!(width > 0) || !(zoom > 0)) return 0;
    return std::clamp((x / width + scroll) / zoom, 0.0, 1.0);
}

int64_t WaveGeometry::samplesPerPixel(double duration, uint32_t rate, double width, double zoom)
{
    if (rate == 0 || !(duration > 0)) return 0;
    const double w = width > 0 ? std::max(width, 1.0) : 800.0;
    const double z = zoom > 0 ? zoom : 1.0;
    const double spp = std::floor(duration * rate / (w * z));
    if (!std::isfinite(spp)) return 1;
    return std::max<int64_t>(1, static_cast<int64_t>(std::min(spp, 9.0e18)));
}

std::vector<WaveGeometry::Tick> WaveGeometry::rulerTicks(double duration, double zoom, double scroll, double width)
{
    std::vector<Tick> ticks;
    if (!(duration > 0) || !(width > 0) || !(zoom > 0)) return ticks;
    static constexpr double ladder[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5,
                                        1,     2,     5,     10,   30,   60,   120, 300};
    const double r = duration / zoom * 100 / width;
    double step = 300;
    for (double s : ladder)
        if (s >= r) {
            step = s;
            break;
        }
    const double t0 = duration * (scroll / zoom);
    const double end = t0 + duration / zoom + step / 2;
    double u = step * std::ceil(t0 / step);
    const double period = step < 1 ? 10 * step : 5 * step;
    // The window never holds more than a few thousand steps; the bound guards bad input.
    for (int guard = 0; u <= end && guard < 100000; ++guard, u += step) {
        const double x = width * (u / duration * zoom - scroll);
        if (x < -50 || x > width + 50) continue;
        const bool major = std::fabs(std::fmod(u, period)) < 0.01 * step || u < 0.0001;
        ticks.push_back({x, formatRulerTime(u), major});
    }
    return ticks;
}

QString WaveGeometry::formatRulerTime(double t)
{
    if (t < 0.001) return QStringLiteral("0");
    if (t < 1) return QString::asprintf("%.0fms", t * 1000);
    if (t < 10) return QString::asprintf("%.1fs", t);
    if (t < 60) return QString::asprintf("%.0fs", t);
    const auto whole = static_cast<long long>(t);
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

std::vector<WaveGeometry::GridLine> WaveGeometry::dbGridLines(double height)
{
    std::vector<GridLine> lines;
    if (!(height > 0)) return lines;
    for (int level : {0, -6, -12, -24, -48}) {
        const double a = std::pow(10.0, level / 20.0);
        const double o = (height - rulerHeight) * (1 - a) * 0.5;
        const double opacity = level == 0 ? 0.12 : level > -18 ? 0.06 : 0.03;
        lines.push_back({rulerHeight + o, QString::number(level), opacity});
        if (level != 0) lines.push_back({height - o, QString(), opacity});
    }
    return lines;
}

std::optional<WaveGeometry::Stats> WaveGeometry::waveStats(std::span<const float> samples)
{
    if (samples.empty()) return std::nullopt;
    float peak = 0, sum = 0;
    for (float s : samples) {
        if (!std::isfinite(s)) continue;
        peak = std::max(peak, std::fabs(s));
        sum += s * s;
    }
    if (!(peak > 0)) return std::nullopt;
    const float rms = std::sqrt(sum / static_cast<float>(samples.size()));
    if (!(rms > 0)) return std::nullopt;
    const double peakDb = 20 * std::log10(peak), rmsDb = 20 * std::log10(rms);
    return Stats{peakDb, rmsDb, peakDb - rmsDb};
}

QString WaveGeometry::levelText(double db)
{
    return db > -100 ? QString::asprintf("%.1f dB", db) : QStringLiteral("-inf dB");
}

QString WaveGeometry::formatDuration(double s)
{
    if (!std::isfinite(s) || s < 0) s = 0;
    const auto whole = static_cast<long long>(s);
    return QString::asprintf("%lld:%06.3f", whole / 60, std::fmod(s, 60.0));
}

std::optional<float> WaveGeometry::followScroll(bool playing, float zoom, float scroll, uint64_t position,
                                                uint32_t rate, double duration)
{
    if (!playing || !(zoom > 1) || rate == 0 || !(duration > 0)) return std::nullopt;
    const auto p = static_cast<float>(static_cast<double>(position) / rate / duration);
    const float s = scroll / zoom;
    if (p < s || p > s + 1 / zoom || p > s + 0.9f / zoom) return std::max(0.0f, zoom * p - 0.5f);
    return std::nullopt;
}

std::optional<double> WaveGeometry::playheadX(uint64_t position, uint32_t rate, double duration, double zoom,
                                              double scroll, double width)
{
    if (!(width > 0) || !(duration > 0) || rate == 0) return std::nullopt;
    const double x = static_cast<double>(position) / rate / duration * zoom * width - width * scroll;
    if (!(x >= 0 && x <= width)) return std::nullopt;
    return x;
}

WaveGeometry::Window WaveGeometry::visibleFrames(uint64_t frames, double zoom, double scroll)
{
    if (frames == 0 || !(zoom > 0)) return {};
    const double total = static_cast<double>(frames);
    const double a = std::clamp(total * scroll / zoom, 0.0, total);
    const double b = std::clamp(total * std::min(1 / zoom + scroll / zoom, 1.0), 0.0, total);
    const auto start = static_cast<uint64_t>(a);
    return {start, std::max(start, static_cast<uint64_t>(b))};
}

int64_t WaveGeometry::benderColumns(uint64_t span, bool tube)
{
    if (tube) return span < 4096 ? 64 : int64_t(std::min<uint64_t>(span / 64, 800));
    return span < 8192 ? 64 : int64_t(std::min<uint64_t>(span / 128, 300));
}

} // namespace zv
