#include "views/instruments/arp/chord/ChordArpEditor.h"

#include <algorithm>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

ChordArpEditor::ChordArpEditor(ChordArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(ForthInstrument::chordArp, engine, m.sync,
        {
            {"gain", &m.gain, [](ArpEngine& e, double v) { e.setChordArpGain(f(v)); }, true},
            {"tempo", &m.tempo, [](ArpEngine& e, double v) { e.setChordArpTempo(f(v)); }},
            {"chordType", &m.chordType, [](ArpEngine& e, double v) { e.setChordArpType(EngineState::chordArpTypes()[std::min<size_t>(size_t(v), EngineState::chordArpTypes().size() - 1)]); }},
        })
{
}

} // namespace zv
