#include "views/instruments/arp/drone/DroneArpEditor.h"

#include <algorithm>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

DroneArpEditor::DroneArpEditor(DroneArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(ForthInstrument::droneArp, engine, m.sync,
        {
            {"gain", &m.gain, [](ArpEngine& e, double v) { e.setDroneArpGain(f(v)); }, true},
            {"rate", &m.rate, [](ArpEngine& e, double v) { e.setDroneRate(f(v)); }},
        })
{
}

} // namespace zv
