#include "state/ClipEditOps.h"

#include "bridge/ZelvarEngine.h"

namespace zv {

bool replaceTimelineMidiClip(EngineState& state, const MIDIClip& clip)
{
    const auto& e = state.engine.get();
    if (!e) return false;
    for (const auto& [track, clips] : state.timelineMidiClips.get()) {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            if (!clips[i].sameClip(clip)) continue;
            if (clips[i] == clip) return true;
            e->pushUndo("Edit MIDI Clip");
            const std::string trackId = track;
            state.timelineMidiClips.modify([&](auto& m) { m[trackId][i] = clip; });
            return true;
        }
    }
    return false;
}

void setPunchPoints(EngineState& state, uint64_t in, uint64_t out)
{
    if (const auto& e = state.engine.get()) {
        e->_punchIn = in;
        e->_punchOut = out;
    }
    state.announceChange();
}

} // namespace zv
