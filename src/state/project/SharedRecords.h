#pragma once
// Records that the live state and the project document share: one MIDI clip with its notes, and
// one modulation route. The state holds them as they are; the document adds the keys a newer
// version wrote (ModRouteData) or keeps them in the record itself (clips and notes).
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zv {

// One note; in a clip, start and length are samples at 48000 per second from the clip's start.
struct MidiNoteData {
    uint8_t note = 0;
    uint8_t velocity = 0;
    uint64_t startSample = 0;
    uint64_t durationSamples = 0;
    nlohmann::json unknownKeys; // document keys this version does not name
    bool operator==(const MidiNoteData&) const = default;
};

// A MIDI clip placed on the timeline in beats. Lists of clips identify a clip by `id`
// (sameClip); equality is field for field, as the document's round trip needs.
struct MIDIClip {
    std::string id;
    std::string name;
    double startBeat = 0;
    double durationBeats = 0;
    std::vector<MidiNoteData> notes;
    int64_t colorIndex = 0;
    nlohmann::json unknownKeys;
    bool operator==(const MIDIClip&) const = default;
    bool sameClip(const MIDIClip& other) const { return id == other.id; }

    // A new clip with a fresh upper-case UUID, named "MIDI <bar>" where bar = trunc(at / 4) + 1.
    static MIDIClip empty(double at, double duration, int64_t colorIndex);
    // The bar number in a new clip's name; a start that is not finite counts as beat 0 and the
    // result saturates at the ends of the signed 64-bit range.
    static int64_t barNumber(double startBeat);
};

// One modulation route of the effect graph.
struct ModRoute {
    float rate = 0;
    float depth = 0;
    float shape = 0;
    int64_t destIndex = 0;
    float center = 0;
    std::string sourceName;
    std::string destName;
    bool operator==(const ModRoute&) const = default;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(ModRoute, rate, depth, shape, destIndex, center, sourceName, destName)

} // namespace zv
