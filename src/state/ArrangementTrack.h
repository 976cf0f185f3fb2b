#pragma once
// The arrangement as the timeline shows it: the engine's project tracks and their audio clips,
// copied out after every change so views read them without reaching into the engine. Positions
// are engine samples at the fixed 48 kHz of the timeline.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bridge/TrackChannel.h"
#include "state/EngineTypes.h"

namespace zv {

struct ArrangementClip {
    std::string file;
    uint64_t startSample = 0;
    uint64_t endSample = 0;
    uint64_t offset = 0; // first frame of the file that the clip plays
    uint64_t lengthSamples() const { return endSample > startSample ? endSample - startSample : 0; }
    // The file's name without folder and extension.
    std::string name() const;
    // Index into the clip palette; the same file always gets the same colour.
    int64_t colorIndex() const;
    bool operator==(const ArrangementClip&) const = default;
};

struct ArrangementTrack {
    std::string id; // keys the track's list in EngineState::timelineMidiClips
    std::string name;
    std::string trackType; // "audio", "instrument", …
    float volume = 1;
    float pan = 0;
    bool muted = false;
    bool soloed = false;
    bool recordArmed = false;
    std::optional<ForthInstrument> instrument; // none: an audio track
    uint8_t midiChannel = 0;
    std::vector<ArrangementClip> clips;
    TrackChannel channel;
    bool operator==(const ArrangementTrack&) const = default;
};

} // namespace zv
