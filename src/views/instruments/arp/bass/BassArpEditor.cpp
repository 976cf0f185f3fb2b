#include "views/instruments/arp/bass/BassArpEditor.h"

#include <algorithm>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

BassArpEditor::BassArpEditor(BassArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(ForthInstrument::bassArp, engine, m.sync,
        {
            {"gain", &m.gain, [](ArpEngine& e, double v) { e.setBassArpGain(f(v)); }, true},
            {"tempo", &m.tempo, [](ArpEngine& e, double v) { e.setBassArpTempo(f(v)); }},
            {"octaveLock", &m.octaveLock, [](ArpEngine& e, double v) { e.setBassArpOctaveLock(int64_t(v)); }},
        })
{
}

} // namespace zv
