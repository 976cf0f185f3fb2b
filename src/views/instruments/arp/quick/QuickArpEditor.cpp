#include "views/instruments/arp/quick/QuickArpEditor.h"
#include "views/instruments/arp/shared/ArpFormat.h"

#include <QString>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

// Gain and tempo first, as the editor has always sent them; the rest follows so that the sound
// is the one the editor shows (an activation alone leaves the engine's own values).
QuickArpEditor::QuickArpEditor(QuickArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(ForthInstrument::quickArp, engine, m.sync,
                        {
                            {"gain", &m.gain, [](ArpEngine& e, double v) { e.setQuickArpGain(f(v)); }, true},
                            {"tempo", &m.tempo, [](ArpEngine& e, double v) { e.setQuickArpTempo(f(v)); }},
                            {"shape", &m.selectedShape, [](ArpEngine& e, double v) { e.setQuickArpShape(int64_t(v)); }},
                            {"saturation", &m.saturation, [](ArpEngine& e, double v) { e.setQuickArpSaturation(f(v) / 100); }, true},
                            {"attack", &m.attackMs, [](ArpEngine& e, double v) { e.setQuickArpAttack(f(v)); }, true},
                            {"decay", &m.decayMs, [](ArpEngine& e, double v) { e.setQuickArpDecay(f(v)); }, true},
                            {"sustain", &m.sustainLevel, [](ArpEngine& e, double v) { e.setQuickArpSustain(f(v) / 100); }, true},
                            {"release", &m.releaseMs, [](ArpEngine& e, double v) { e.setQuickArpRelease(f(v)); }, true},
                            {"cutoff", &m.filterCutoff, [](ArpEngine& e, double v) { e.setQuickArpFilterCutoff(f(v)); }, true},
                            {"resonance", &m.filterResonance, [](ArpEngine& e, double v) { e.setQuickArpFilterResonance(f(v)); }, true},
                            {"gate", &m.gateLength, [](ArpEngine& e, double v) { e.setQuickArpGate(f(v)); }},
                            {"direction", &m.direction, [](ArpEngine& e, double v) { e.storeArpStepDirection(int64_t(v)); }},
                        }),
      m_(m)
{
}

QString QuickArpEditor::cutoffText(double hz)
{
    return arpformat::hertz(hz, 10000);
}

} // namespace zv
