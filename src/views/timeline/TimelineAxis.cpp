#include "views/timeline/TimelineAxis.h"

#include <algorithm>
#include <cmath>

namespace zv {

uint64_t TimelineAxis::samplesForX(double x) const { return samplesForSeconds(secondsForX(x)); }

uint64_t TimelineAxis::samplesForSeconds(double t)
{
    const double s = t * kSampleRate;
    if (!std::isfinite(s) || s <= 0) return 0;
    if (s >= 1.8e19) return UINT64_MAX;
    return static_cast<uint64_t>(s);
}

double TimelineAxis::clampZoom(double z)
{
    if (!std::isfinite(z)) return kMinZoom;
    return std::clamp(z, kMinZoom, kMaxZoom);
}

void TimelineAxis::wheelScroll(double deltaX, double deltaY)
{
    const double next = scrollOffsetX - (deltaX + deltaY);
    scrollOffsetX = std::isfinite(next) ? std::max(next, 0.0) : scrollOffsetX;
}

std::vector<TimelineAxis::Tick> TimelineAxis::ticks(double width) const
{
    std::vector<Tick> out;
    const double beat = secondsPerBeat();
    const double bar = beat * kBeatsPerBar;
    const double step = showsBeats() ? beat : bar;
    const double tEnd = (scrollOffsetX + width) / zoom;
    for (double t = step * std::floor((scrollOffsetX / zoom) / step); t <= tEnd; t += step) {
        const double x = xForSeconds(t);
        if (x < 0) continue;
        const double r = std::fmod(t, bar);
        Tick k;
        k.x = x;
        k.seconds = t;
        k.bar = static_cast<int64_t>(std::floor(t / bar)) + 1;
        k.beat = static_cast<int64_t>(std::floor(r / beat)) + 1;
        // A bar position reached by adding beats may land a hair below the bar line.
        k.isBar = std::abs(r) < 0.001 || std::abs(r - bar) < 0.001;
        if (k.isBar && std::abs(r - bar) < 0.001) {
            k.bar += 1;
            k.beat = 1;
        }
        out.push_back(k);
    }
    return out;
}

} // namespace zv
