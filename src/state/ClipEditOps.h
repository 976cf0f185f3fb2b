#pragma once
// Edits of the arrangement that editors opened over the timeline make: a MIDI clip handed back
// by the piano roll and the punch range set by the punch-recording panel.
#include <cstdint>

#include "state/EngineState.h"

namespace zv {

// Puts `clip` in place of the timeline MIDI clip with the same id, in whichever track holds it,
// as one undo step ("Edit MIDI Clip"). A clip equal to the stored one changes nothing and records
// no step. False when no stored clip has that id (it was deleted meanwhile) or there is no engine.
bool replaceTimelineMidiClip(EngineState& state, const MIDIClip& clip);

// The engine's punch points in samples (0 means not set); views showing them refresh.
void setPunchPoints(EngineState& state, uint64_t in, uint64_t out);

} // namespace zv
