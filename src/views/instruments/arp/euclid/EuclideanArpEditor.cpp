#include "views/instruments/arp/euclid/EuclideanArpEditor.h"
#include "views/instruments/arp/shared/ArpFormat.h"

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

float f(double v) { return static_cast<float>(v); }

} // namespace

// Gain, tempo and rhythm first; every other setting follows, so that a new editor and the sound
// agree on all of them.
EuclideanArpEditor::EuclideanArpEditor(EuclideanArpModel& m, ArpEngine& engine)
    : ArpSettingsEditor(
          ForthInstrument::euclideanArp, engine, m.sync,
          {
              {"gain", &m.gain, [](ArpEngine& e, double v) { e.setEuclideanArpGain(f(v)); }, true},
              {"tempo", &m.tempo, [](ArpEngine& e, double v) { e.setEuclideanArpTempo(f(v)); }},
              {"pattern", &m.patternStamp,
               [&m](ArpEngine& e, double) {
                   const auto s = static_cast<int64_t>(m.steps);
                   e.setEuclideanPattern(std::min(static_cast<int64_t>(m.pulses), s), s);
                   e.setEuclideanRotation(static_cast<int64_t>(m.rotation));
               }},
              {"modFreq", &m.modFreq, [](ArpEngine& e, double v) { e.setEuclideanModFreq(f(v)); }, true},
              {"modDepth", &m.modDepth, [](ArpEngine& e, double v) { e.setEuclideanModDepth(f(v) / 100); }, true},
              {"center", &m.filterCenter, [](ArpEngine& e, double v) { e.setEuclideanFilterCenter(f(v)); }, true},
              {"q", &m.filterQ, [](ArpEngine& e, double v) { e.setEuclideanFilterQ(f(v)); }, true},
              {"saturation", &m.saturation, [](ArpEngine& e, double v) { e.setEuclideanSaturation(f(v) / 100); }, true},
              {"attack", &m.attackMs, [](ArpEngine& e, double v) { e.setEuclideanArpAttack(f(v)); }, true},
              {"decay", &m.decayMs, [](ArpEngine& e, double v) { e.setEuclideanArpDecay(f(v)); }, true},
              {"sustain", &m.sustainLevel, [](ArpEngine& e, double v) { e.setEuclideanArpSustain(f(v) / 100); }, true},
              {"release", &m.releaseMs, [](ArpEngine& e, double v) { e.setEuclideanArpRelease(f(v)); }, true},
              {"gate", &m.gateLength, [](ArpEngine& e, double v) { e.setEuclideanArpGate(f(v)); }},
              {"direction", &m.direction, [](ArpEngine& e, double v) { e.storeArpStepDirection(int64_t(v)); }},
          }),
      m_(m)
{
}

void EuclideanArpEditor::rhythmChanged() { set("pattern", 0, true); }

void EuclideanArpEditor::setPulses(double x)
{
    const double p = std::max(1.0, std::min(std::trunc(x), m_.steps));
    if (p == m_.pulses) return;
    m_.pulses = p;
    rhythmChanged();
}

void EuclideanArpEditor::setSteps(double x)
{
    const double s = std::trunc(x);
    if (s == m_.steps) return;
    m_.steps = s;
    if (m_.steps < m_.pulses) m_.pulses = m_.steps;
    rhythmChanged();
}

void EuclideanArpEditor::setRotation(double x)
{
    const double r = std::trunc(x);
    if (r == m_.rotation) return;
    m_.rotation = r;
    rhythmChanged();
}

std::vector<bool> EuclideanArpEditor::pattern(int64_t pulses, int64_t steps, int64_t rotation)
{
    if (steps <= 0) return {};
    const std::vector<bool> base = EngineState::euclideanBjorklund(steps, std::min(pulses, steps));
    const int64_t n = static_cast<int64_t>(base.size());
    const int64_t r = ((rotation % n) + n) % n;
    std::vector<bool> out(base.size());
    for (int64_t i = 0; i < n; ++i) out[static_cast<size_t>(i)] = base[static_cast<size_t>((i + r) % n)];
    return out;
}

std::vector<bool> EuclideanArpEditor::pattern() const
{
    return pattern(static_cast<int64_t>(m_.pulses), static_cast<int64_t>(m_.steps), static_cast<int64_t>(m_.rotation));
}

QString EuclideanArpEditor::notation() const
{
    QString s = QString("E(%1,%2)").arg(static_cast<int64_t>(m_.pulses)).arg(static_cast<int64_t>(m_.steps));
    if (m_.rotation >= 1) s += QString(" R%1").arg(static_cast<int64_t>(m_.rotation));
    return s;
}

QString EuclideanArpEditor::modFreqText(double hz)
{
    return arpformat::hertz(hz, 1000);
}

QString EuclideanArpEditor::centerText(double hz)
{
    return arpformat::hertz(hz, 10000);
}

} // namespace zv
