#include "bridge/arrangement/ArrangementSnapshot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace zv {

namespace {

using Key = std::tuple<std::string, uint64_t, uint64_t, uint64_t>;

Key keyOf(const std::string& file, uint64_t start, uint64_t end, uint64_t offset)
{
    return {file, start, end, offset};
}

// True when `next` goes on with the same file exactly where `c` stops.
bool continues(const ArrangementClipInput& c, const ArrangementClipInput& next)
{
    return next.start == c.end && next.file == c.file && next.offset == c.offset + (c.end - c.start);
}

uint32_t frames(uint64_t v) { return uint32_t(std::min<uint64_t>(v, UINT32_MAX)); }

} // namespace

std::size_t ArrangementSnapshot::Track::firstReaching(uint64_t t) const
{
    return std::size_t(std::upper_bound(reach.begin(), reach.end(), t) - reach.begin());
}

std::shared_ptr<ArrangementSnapshot> ArrangementSnapshot::build(const ArrangementInput& input,
                                                                const ArrangementSnapshot* previous)
{
    // Streams of the previous snapshot, by what they play; each is taken over at most once.
    std::multimap<Key, std::shared_ptr<ClipStream>> spare;
    if (previous != nullptr)
        for (const auto& s : previous->streams) spare.emplace(keyOf(s->file, s->start, s->end, s->offset), s);

    auto snap = std::make_shared<ArrangementSnapshot>();
    snap->tracks.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const ArrangementTrackInput& in = input[i];
        Track track;
        track.index = uint32_t(i);
        track.kind = in.kind;
        track.instrument = in.instrument;
        std::vector<ArrangementClipInput> clips;
        for (const ArrangementClipInput& c : in.clips)
            if (c.end > c.start && !c.file.empty()) clips.push_back(c);
        std::stable_sort(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        // Which edges meet a clip that goes on with the same file: those do not fade.
        std::vector<char> joinedIn(clips.size(), 0), joinedOut(clips.size(), 0);
        for (std::size_t k = 0; k < clips.size(); ++k) {
            auto j = std::lower_bound(clips.begin(), clips.end(), clips[k].end,
                                      [](const ArrangementClipInput& a, uint64_t t) { return a.start < t; });
            for (; j != clips.end() && j->start == clips[k].end; ++j) {
                if (!continues(clips[k], *j)) continue;
                joinedOut[k] = 1;
                joinedIn[std::size_t(j - clips.begin())] = 1;
            }
        }
        for (std::size_t k = 0; k < clips.size(); ++k) {
            const ArrangementClipInput& c = clips[k];
            const uint64_t length = c.end - c.start;
            uint64_t fi = joinedIn[k] ? c.fadeIn : std::max<uint64_t>(c.fadeIn, ClipStream::kDeclick);
            uint64_t fo = joinedOut[k] ? c.fadeOut : std::max<uint64_t>(c.fadeOut, ClipStream::kDeclick);
            if (fi + fo > length) {
                // Fades longer than the clip share it in their own proportion.
                const uint64_t sum = fi + fo;
                fi = uint64_t((unsigned __int128)fi * length / sum);
                fo = length - fi;
            }
            Clip clip;
            clip.start = c.start;
            clip.end = c.end;
            clip.gain = std::isfinite(c.gain) ? std::max(c.gain, 0.0f) : 1.0f;
            clip.fadeIn = frames(fi);
            clip.fadeOut = frames(fo);
            std::shared_ptr<ClipStream> stream;
            const auto it = spare.find(keyOf(c.file, c.start, c.end, c.offset));
            if (it != spare.end()) {
                stream = it->second;
                spare.erase(it);
            } else {
                stream = std::make_shared<ClipStream>(c.file, c.start, c.end, c.offset);
            }
            clip.stream = stream.get();
            snap->streams.push_back(std::move(stream));
            track.clips.push_back(clip);
            track.reach.push_back(std::max(track.reach.empty() ? 0 : track.reach.back(), c.end));
            snap->end = std::max(snap->end, c.end);
        }
        snap->tracks.push_back(std::move(track));
    }
    return snap;
}

} // namespace zv
