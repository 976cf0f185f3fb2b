#pragma once
// The note recipes of the instruments an instrument track can run on its own: what a note of the
// current instrument of that kind writes into its parameter block, for the render callback to
// write into a track's instance. Each is built from the current instrument's settings, so it is
// built while that kind is current.
#include "bridge/TrackInstruments.h"
#include "state/EngineTypes.h"

namespace zv {

class EngineState;

// False when the kind has no recipe (its notes play on the current instrument).
bool buildNoteRecipe(EngineState& s, ForthInstrument kind, NoteRecipe& out);
// Whether a track of this kind can run on an instance of its own.
bool hasNoteRecipe(ForthInstrument kind);

// By kind, each in the file of its instrument.
void polySynthNoteRecipe(const EngineState& s, NoteRecipe& out);
void monoSynthNoteRecipe(const EngineState& s, NoteRecipe& out);
void drumNoteRecipe(const EngineState& s, NoteRecipe& out);
void vintagePolyNoteRecipe(EngineState& s, NoteRecipe& out);
void partialsNoteRecipe(const EngineState& s, NoteRecipe& out);
// The universal program takes its pitches in Hz, the wave-table program per sample.
void universalNoteRecipe(const EngineState& s, bool hz, NoteRecipe& out);
// A program that takes its notes from the block's MIDI ring alone (the chain synth).
void queuedNoteRecipe(NoteRecipe& out);

// One lane whose notes also go through the block's MIDI ring (the monophonic programs), each
// pitch's action from `actionOf`.
template <class ActionOf>
void monophonicRecipe(NoteRecipe& out, ActionOf actionOf)
{
    out = {};
    out.style = NoteRecipe::Style::lanes;
    out.lanes = 1;
    out.queue = true;
    for (int p = 0; p < 128; ++p) out.on[0][std::size_t(p)] = actionOf(uint8_t(p));
}

} // namespace zv
