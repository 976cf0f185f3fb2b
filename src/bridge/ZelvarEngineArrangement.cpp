// The engine model's arrangement: what the project tracks hold, handed to arrangement playback,
// and the graph shaped to the tracks.
#include <algorithm>

#include "bridge/AudioGraphState.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"

namespace zv {

namespace {

// Mixers of the first level sum the tracks this much quieter (24 dB under the walker's clamp);
// the render callback restores the level. A power of two, so nothing is lost on the way.
constexpr float kTrackHeadroom = 16.0f;

bool holdsAudioClip(const std::vector<ZelvarEngine::ProjectTrack>& tracks)
{
    return std::any_of(tracks.begin(), tracks.end(), [](const auto& t) { return !t.clips.empty(); });
}

} // namespace

void ZelvarEngine::publishArrangement()
{
    ArrangementInput input;
    input.reserve(projectTracks.size());
    for (const ProjectTrack& t : projectTracks) {
        ArrangementTrackInput track;
        track.kind = t.trackType;
        track.instrument = t.instrument;
        for (const ProjectClip& c : t.clips)
            track.clips.push_back({c.file, c.startSample, c.endSample, c.offset, c.gain, c.fadeInSamples, c.fadeOutSamples});
        input.push_back(std::move(track));
    }
    // Tracks past the graph's track nodes have no node to play through.
    if (input.size() > size_t(AudioGraphState::kMaxTrackNodes)) input.resize(AudioGraphState::kMaxTrackNodes);
    arrangement->publish(input);
    rebuildGraph();
}

uint64_t ZelvarEngine::arrangementEnd() const
{
    uint64_t end = 0;
    for (const ProjectTrack& t : projectTracks)
        for (const ProjectClip& c : t.clips) end = std::max(end, c.endSample);
    return end;
}

void ZelvarEngine::rebuildGraph()
{
    if (!graphState) return;
    AudioGraphState& g = *graphState;
    const auto view = getLoadedAudioBuffer();
    GraphShape shape;
    shape.tracks = uint32_t(std::min<size_t>(projectTracks.size(), AudioGraphState::kMaxTrackNodes));
    // The waveform editor's file is heard on its own only while the timeline holds no audio clip.
    shape.loadedFile = view.has_value() && !holdsAudioClip(projectTracks);
    shape.loadedBuffer = view ? view->pointer : nullptr;
    if (graphShape_ == shape && g.populated.load()) return;
    const bool newBuffer = !graphShape_ || graphShape_->loadedBuffer != shape.loadedBuffer;
    graphShape_ = shape;

    if (newBuffer) {
        // Points the loaded file's node at the buffer (this takes the graph off the air).
        if (view)
            g.setSourceData(AudioGraphState::kLoadedFileNode, view->pointer, uint64_t(view->frames),
                            uint32_t(view->channels), float(view->sampleRate), 0.0, 1.0f, false, false);
        else
            g.setSourceData(AudioGraphState::kLoadedFileNode, nullptr, 0, 0, 48000.0f, 0.0, 1.0f, false, false);
        g.setSourcePlaybackRate(AudioGraphState::kLoadedFileNode, loadedPlaybackRate());
    }

    std::vector<uint32_t> order;
    std::vector<uint32_t> level;
    for (uint32_t i = 0; i < shape.tracks; ++i) {
        g.setPassThroughNode(i, 1.0f, 0.0f);
        level.push_back(i);
    }
    if (shape.loadedFile) {
        g.setSourceNode(AudioGraphState::kLoadedFileNode, 1.0f, 0.0f, false, {});
        level.push_back(AudioGraphState::kLoadedFileNode);
    }
    order = level;
    g.trackNodes.store(0, std::memory_order_release);
    if (level.empty()) {
        // Nothing to walk: the callback adds nothing from the graph.
        g.setOrder({});
        g.finalize(0);
        return;
    }
    // Mixers of at most eight inputs each, level by level, down to what one output node takes.
    uint32_t next = AudioGraphState::kLoadedFileNode + 1;
    bool first = true;
    while (first || level.size() > graphwalk::kMaxInputs) {
        std::vector<uint32_t> up;
        for (size_t k = 0; k < level.size(); k += graphwalk::kMaxInputs) {
            const size_t n = std::min<size_t>(graphwalk::kMaxInputs, level.size() - k);
            g.setMixerNode(next, std::span<const uint32_t>(level.data() + k, n), first ? 1.0f / kTrackHeadroom : 1.0f);
            order.push_back(next);
            up.push_back(next++);
        }
        level = std::move(up);
        first = false;
    }
    g.setOutputNode(next, level);
    order.push_back(next);
    g.setOrder(order);
    g.outputScale.store(kTrackHeadroom, std::memory_order_relaxed);
    g.finalize(next + 1);
    g.trackNodes.store(shape.tracks, std::memory_order_release);
}

} // namespace zv
