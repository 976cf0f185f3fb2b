#include "views/instruments/arp/random/RandomArpEditor.h"

#include <algorithm>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

RandomArpEditor::RandomArpEditor(RandomArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(ForthInstrument::randomArp, engine, m.sync,
        {
            {"gain", &m.gain, [](ArpEngine& e, double v) { e.setRandomArpGain(f(v)); }, true},
            {"tempo", &m.tempo, [](ArpEngine& e, double v) { e.setRandomArpTempo(f(v)); }},
            {"chaos", &m.chaos, [](ArpEngine& e, double v) { e.setRandomArpChaos(f(v)); }},
            {"octaveRange", &m.octaveRange, [](ArpEngine& e, double v) { e.setRandomArpOctaveRange(int64_t(v)); }},
        })
{
}

} // namespace zv
