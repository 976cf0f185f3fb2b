// EngineState: timeline markers and regions, kept sorted by position.
#include <algorithm>

#include "state/EngineState.h"

namespace zv {

void EngineState::addMarkerAtPlayhead(const std::string& name, std::optional<std::string> colorHex)
{
    TimelineMarker marker;
    // An unnamed marker gets the panel's default name.
    marker.name = name.empty() ? "M" + std::to_string(timelineMarkers.get().size() + 1) : name;
    marker.colorHex = std::move(colorHex);
    // Playheads beyond the signed range stay at the end of the timeline.
    const uint64_t playhead = positionSamples;
    marker.samplePosition = playhead > static_cast<uint64_t>(INT64_MAX)
                                ? INT64_MAX
                                : static_cast<int64_t>(playhead);
    timelineMarkers.modify([&](auto& markers) {
        markers.push_back(std::move(marker));
        std::stable_sort(markers.begin(), markers.end(), [](const auto& a, const auto& b) {
            return a.samplePosition < b.samplePosition;
        });
    });
}

void EngineState::removeMarker(const QUuid& id)
{
    timelineMarkers.modify([&](auto& markers) {
        std::erase_if(markers, [&](const TimelineMarker& m) { return m.id == id; });
    });
}

void EngineState::jumpToMarker(const TimelineMarker& marker)
{
    seek(marker.samplePosition < 0 ? 0 : static_cast<uint64_t>(marker.samplePosition));
}

void EngineState::jumpToNextMarker()
{
    const uint64_t playhead = positionSamples;
    for (const TimelineMarker& m : timelineMarkers.get()) {
        if (m.samplePosition >= 0 && static_cast<uint64_t>(m.samplePosition) > playhead) {
            jumpToMarker(m);
            return;
        }
    }
}

void EngineState::jumpToPreviousMarker()
{
    const uint64_t playhead = positionSamples;
    const auto& markers = timelineMarkers.get();
    for (auto it = markers.rbegin(); it != markers.rend(); ++it) {
        if (it->samplePosition < 0 || static_cast<uint64_t>(it->samplePosition) < playhead) {
            jumpToMarker(*it);
            return;
        }
    }
}

void EngineState::addRegion(const std::string& name, int64_t startSample, int64_t endSample,
                            std::optional<std::string> colorHex)
{
    TimelineRegion region;
    region.name = name.empty() ? "Region " + std::to_string(timelineRegions.get().size() + 1) : name;
    region.startSample = startSample;
    region.endSample = endSample;
    region.colorHex = std::move(colorHex);
    timelineRegions.modify([&](auto& regions) {
        regions.push_back(std::move(region));
        std::stable_sort(regions.begin(), regions.end(), [](const auto& a, const auto& b) {
            return a.startSample < b.startSample;
        });
    });
}

void EngineState::removeRegion(const QUuid& id)
{
    timelineRegions.modify([&](auto& regions) {
        std::erase_if(regions, [&](const TimelineRegion& r) { return r.id == id; });
    });
}

} // namespace zv
