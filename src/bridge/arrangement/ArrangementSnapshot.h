#pragma once
// What the arrangement plays, as the render callback reads it: built on the main thread after every
// change of the tracks or their clips, never changed afterwards, handed to the callback by one
// pointer exchange (ArrangementPlayer) and freed once no render can hold it.
//
// A clip keeps its stream from one snapshot to the next while its file, place and offset stay the
// same, so editing one clip (or a fader) never interrupts the others.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/arrangement/ClipStream.h"

namespace zv {

struct ArrangementClipInput {
    std::string file;
    uint64_t start = 0; // timeline frames (48 kHz)
    uint64_t end = 0;
    uint64_t offset = 0; // first file frame played, in 48 kHz frames
    float gain = 1.0f;
    uint64_t fadeIn = 0; // frames
    uint64_t fadeOut = 0;
    bool operator==(const ArrangementClipInput&) const = default;
};

struct ArrangementTrackInput {
    std::string kind; // "audio", "instrument", …
    std::optional<std::string> instrument;
    std::vector<ArrangementClipInput> clips;
    bool operator==(const ArrangementTrackInput&) const = default;
};

using ArrangementInput = std::vector<ArrangementTrackInput>;

struct ArrangementSnapshot {
    struct Clip {
        uint64_t start = 0;
        uint64_t end = 0;
        float gain = 1.0f;
        // Fades in frames; a clip edge against silence fades at least ClipStream::kDeclick frames,
        // an edge where the next clip goes on with the same file does not fade.
        uint32_t fadeIn = 0;
        uint32_t fadeOut = 0;
        ClipStream* stream = nullptr;
    };
    struct Track {
        uint32_t index = 0;
        std::string kind;
        std::optional<std::string> instrument;
        std::vector<Clip> clips;    // by start
        std::vector<uint64_t> reach; // reach[i]: the latest end among clips[0..i]
        // The first clip that may still sound at timeline frame t.
        std::size_t firstReaching(uint64_t t) const;
    };

    std::vector<Track> tracks;
    std::vector<std::shared_ptr<ClipStream>> streams;
    uint64_t end = 0; // end of the last clip

    // Streams whose clip is unchanged since `previous` are taken over from it.
    static std::shared_ptr<ArrangementSnapshot> build(const ArrangementInput& input,
                                                      const ArrangementSnapshot* previous);
};

} // namespace zv
