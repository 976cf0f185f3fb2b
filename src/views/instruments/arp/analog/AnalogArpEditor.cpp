#include "views/instruments/arp/analog/AnalogArpEditor.h"
#include "views/instruments/arp/shared/ArpFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zv {

namespace {

template <class T>
T at(const std::vector<T>& v, size_t i, T neutral) { return i < v.size() ? v[i] : neutral; }

bool at(const std::vector<bool>& v, size_t i) { return i < v.size() && v[i]; }

} // namespace

AnalogArpEditor::AnalogArpEditor(AnalogArpModel& model, ArpEngine& engine, ArpRandom::Source random)
    : m_(model), e_(engine), random_(std::move(random))
{
}

void AnalogArpEditor::appear()
{
    // Activating the instrument resets its sound, so the model goes out in full when it is new
    // or when something else played since; otherwise the engine still holds what it shows.
    if (!m_.pushed || !e_.instrumentCurrent(ForthInstrument::analogArp)) {
        syncAll();
        m_.pushed = true;
    } else {
        e_.forthEnsureInstrument(ForthInstrument::analogArp);
        if (m_.gainPending) factoryRuns();
    }
}

void AnalogArpEditor::syncAll()
{
    e_.forthEnsureInstrument(ForthInstrument::analogArp);
    pushGain();
    e_.setAnalogArpTempo(static_cast<float>(m_.tempo));
    e_.setAnalogArpFilterCutoff(static_cast<float>(m_.cutoff));
    e_.setAnalogArpFilterResonance(static_cast<float>(m_.resonance));
    e_.setAnalogArpFilterEnvDepth(static_cast<float>(m_.filterEnvDepth) / 100);
    e_.setAnalogArpFilterEnvDecay(static_cast<float>(m_.filterEnvDecay));
    e_.setAnalogArpGlideRate(static_cast<float>(m_.glideRate) / 100);
    e_.setAnalogArpAccent(static_cast<float>(m_.accent) / 100);
    e_.setAnalogArpSwing(static_cast<float>(m_.swing));
    e_.setAnalogArpDrift(static_cast<float>(m_.drift) / 100);
    e_.setAnalogArpLFORate(static_cast<float>(m_.lfoRate));
    e_.setAnalogArpLFOFilterDepth(static_cast<float>(m_.lfoFilterDepth) / 100);
    e_.setAnalogArpShape(m_.shapeIndex);
    e_.setAnalogArpSaturation(static_cast<float>(m_.saturation) / 100);
    e_.setAnalogArpAttack(static_cast<float>(m_.attackMs));
    e_.setAnalogArpDecay(static_cast<float>(m_.decayMs));
    e_.setAnalogArpSustain(static_cast<float>(m_.sustainLevel) / 100);
    e_.setAnalogArpRelease(static_cast<float>(m_.releaseMs));
    e_.setAnalogArpGate(static_cast<float>(m_.gateLength));
    e_.setAnalogArpLFOShape(m_.lfoShape);
    e_.setAnalogArpStepCount(m_.stepCount);
    e_.setAnalogArpOctaveRange(m_.octaveRange);
    e_.setAnalogArpLatched(m_.isLatched);
    e_.storeArpStepDirection(m_.direction);
    for (int64_t i = 0; i < AnalogArpModel::kSteps; ++i) pushStep(i);
}

bool AnalogArpEditor::pollStep()
{
    const int64_t now = e_.analogArpPlayingStep();
    const bool moved = now != m_.playingStep;
    m_.playingStep = now;
    return moved;
}

void AnalogArpEditor::pushGain()
{
    // Without a running factory the engine drops the gain; keep it and send it once one runs.
    m_.gainPending = !e_.factoryActive();
    e_.setAnalogArpGain(static_cast<float>(m_.gain));
}

void AnalogArpEditor::factoryRuns()
{
    if (m_.gainPending && e_.factoryActive()) pushGain();
}

double AnalogArpEditor::value(Param p) const
{
    switch (p) {
    case Param::tempo: return m_.tempo;
    case Param::shapeIndex: return static_cast<double>(m_.shapeIndex);
    case Param::saturation: return m_.saturation;
    case Param::drift: return m_.drift;
    case Param::cutoff: return m_.cutoff;
    case Param::resonance: return m_.resonance;
    case Param::filterEnvDepth: return m_.filterEnvDepth;
    case Param::filterEnvDecay: return m_.filterEnvDecay;
    case Param::lfoRate: return m_.lfoRate;
    case Param::lfoFilterDepth: return m_.lfoFilterDepth;
    case Param::lfoShape: return static_cast<double>(m_.lfoShape);
    case Param::gain: return m_.gain;
    case Param::gateLength: return m_.gateLength;
    case Param::swing: return m_.swing;
    case Param::glideRate: return m_.glideRate;
    case Param::accent: return m_.accent;
    case Param::attackMs: return m_.attackMs;
    case Param::decayMs: return m_.decayMs;
    case Param::sustainLevel: return m_.sustainLevel;
    case Param::releaseMs: return m_.releaseMs;
    }
    return 0;
}

void AnalogArpEditor::set(Param p, double v)
{
    if (value(p) == v) return; // an unchanged value sends nothing
    switch (p) {
    case Param::tempo: m_.tempo = v; break;
    case Param::shapeIndex: m_.shapeIndex = static_cast<int64_t>(v); break;
    case Param::saturation: m_.saturation = v; break;
    case Param::drift: m_.drift = v; break;
    case Param::cutoff: m_.cutoff = v; break;
    case Param::resonance: m_.resonance = v; break;
    case Param::filterEnvDepth: m_.filterEnvDepth = v; break;
    case Param::filterEnvDecay: m_.filterEnvDecay = v; break;
    case Param::lfoRate: m_.lfoRate = v; break;
    case Param::lfoFilterDepth: m_.lfoFilterDepth = v; break;
    case Param::lfoShape: m_.lfoShape = static_cast<int64_t>(v); break;
    case Param::gain: m_.gain = v; break;
    case Param::gateLength: m_.gateLength = v; break;
    case Param::swing: m_.swing = v; break;
    case Param::glideRate: m_.glideRate = v; break;
    case Param::accent: m_.accent = v; break;
    case Param::attackMs: m_.attackMs = v; break;
    case Param::decayMs: m_.decayMs = v; break;
    case Param::sustainLevel: m_.sustainLevel = v; break;
    case Param::releaseMs: m_.releaseMs = v; break;
    }
    push(p);
}

void AnalogArpEditor::push(Param p)
{
    const auto f = [this](Param q) { return static_cast<float>(value(q)); };
    switch (p) {
    case Param::tempo: e_.setAnalogArpTempo(f(p)); break;
    case Param::shapeIndex: e_.setAnalogArpShape(m_.shapeIndex); break;
    case Param::saturation: e_.setAnalogArpSaturation(f(p) / 100); break;
    case Param::drift: e_.setAnalogArpDrift(f(p) / 100); break;
    case Param::cutoff: e_.setAnalogArpFilterCutoff(f(p)); break;
    case Param::resonance: e_.setAnalogArpFilterResonance(f(p)); break;
    case Param::filterEnvDepth: e_.setAnalogArpFilterEnvDepth(f(p) / 100); break;
    case Param::filterEnvDecay: e_.setAnalogArpFilterEnvDecay(f(p)); break;
    case Param::lfoRate: e_.setAnalogArpLFORate(f(p)); break;
    case Param::lfoFilterDepth: e_.setAnalogArpLFOFilterDepth(f(p) / 100); break;
    case Param::lfoShape: e_.setAnalogArpLFOShape(m_.lfoShape); break;
    case Param::gain: pushGain(); break;
    case Param::gateLength: e_.setAnalogArpGate(f(p)); break;
    case Param::swing: e_.setAnalogArpSwing(f(p)); break;
    case Param::glideRate: e_.setAnalogArpGlideRate(f(p) / 100); break;
    case Param::accent: e_.setAnalogArpAccent(f(p) / 100); break;
    case Param::attackMs: e_.setAnalogArpAttack(f(p)); break;
    case Param::decayMs: e_.setAnalogArpDecay(f(p)); break;
    case Param::sustainLevel: e_.setAnalogArpSustain(f(p) / 100); break;
    case Param::releaseMs: e_.setAnalogArpRelease(f(p)); break;
    }
}

void AnalogArpEditor::pushStep(int64_t i)
{
    const auto k = static_cast<size_t>(i);
    e_.setAnalogArpStepEnabled(i, m_.stepEnabled[k]);
    e_.setAnalogArpStepAccent(i, m_.stepAccents[k]);
    e_.setAnalogArpStepTie(i, m_.stepTies[k]);
    e_.setAnalogArpStepTranspose(i, m_.stepTranspose[k]);
    e_.setAnalogArpStepRatchet(i, m_.stepRatchets[k]);
    e_.setAnalogArpStepProbability(i, m_.stepProbability[k]);
}

// --- sequence tab -------------------------------------------------------------------------------

bool AnalogArpEditor::laneEditable(Lane lane, int64_t i) const
{
    if (lane == Lane::tie) return isOn(i) && i < m_.stepCount - 1;
    return isOn(i);
}

void AnalogArpEditor::tapStep(int64_t i)
{
    if (!inRange(i)) return;
    const auto k = static_cast<size_t>(i);
    m_.stepEnabled[k] = !m_.stepEnabled[k];
    e_.setAnalogArpStepEnabled(i, m_.stepEnabled[k]);
}

void AnalogArpEditor::tapLane(Lane lane, int64_t i)
{
    if (!laneEditable(lane, i)) return;
    const auto k = static_cast<size_t>(i);
    switch (lane) {
    case Lane::accent:
        m_.stepAccents[k] = !m_.stepAccents[k];
        e_.setAnalogArpStepAccent(i, m_.stepAccents[k]);
        break;
    case Lane::tie:
        m_.stepTies[k] = !m_.stepTies[k];
        e_.setAnalogArpStepTie(i, m_.stepTies[k]);
        break;
    case Lane::transpose: {
        int64_t& t = m_.stepTranspose[k];
        t = t == 0 ? 12 : (t == 12 ? -12 : 0);
        e_.setAnalogArpStepTranspose(i, t);
        break;
    }
    case Lane::ratchet: {
        int64_t& r = m_.stepRatchets[k];
        r = r % 4 + 1;
        e_.setAnalogArpStepRatchet(i, r);
        break;
    }
    case Lane::probability: {
        int64_t& p = m_.stepProbability[k];
        p = p == 100 ? 75 : (p == 75 ? 50 : (p == 50 ? 25 : 100));
        e_.setAnalogArpStepProbability(i, p);
        break;
    }
    }
}

void AnalogArpEditor::setStepCount(double x)
{
    // Every write goes to the engine, also when the whole number did not change.
    m_.stepCount = static_cast<int64_t>(std::trunc(x));
    e_.setAnalogArpStepCount(m_.stepCount);
}

void AnalogArpEditor::setDirection(int64_t d)
{
    m_.direction = d;
    e_.storeArpStepDirection(d);
}

void AnalogArpEditor::setOctaveRange(int64_t n)
{
    m_.octaveRange = n;
    e_.setAnalogArpOctaveRange(n);
}

void AnalogArpEditor::toggleLatch()
{
    m_.isLatched = !m_.isLatched;
    e_.setAnalogArpLatched(m_.isLatched);
}

// --- pattern tools ------------------------------------------------------------------------------

void AnalogArpEditor::randomizePattern()
{
    const double density = random_.uniform(0.3, 0.7);
    const double accentChance = random_.uniform(0.15, 0.35);
    const double tieChance = random_.uniform(0.1, 0.3);
    const double transposeChance = random_.uniform(0.1, 0.25);
    const double ratchetChance = random_.uniform(0.05, 0.15);
    for (int64_t i = 0; i < AnalogArpModel::kSteps; ++i) {
        const auto k = static_cast<size_t>(i);
        const bool on = random_.unit() < density;
        m_.stepEnabled[k] = on;
        m_.stepAccents[k] = on && random_.unit() < accentChance;
        m_.stepTies[k] = on && i != 15 && random_.unit() < tieChance;
        m_.stepTranspose[k] = on && random_.unit() < transposeChance ? (random_.coin() ? 12 : -12) : 0;
        m_.stepRatchets[k] = on && random_.unit() < ratchetChance ? 2 + random_.below(2) : 1;
        m_.stepProbability[k] = on && random_.unit() < 0.15 ? (random_.coin() ? 50 : 75) : 100;
        pushStep(i);
    }
    m_.stepEnabled[0] = true;
    e_.setAnalogArpStepEnabled(0, true);
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::mutatePattern()
{
    const int64_t n = m_.stepCount;
    const int64_t mutations = std::max<int64_t>(1, n / 4);
    for (int64_t j = 0; j < mutations; ++j) {
        const int64_t pos = random_.below(m_.stepCount);
        const auto k = static_cast<size_t>(pos);
        switch (random_.below(5)) {
        case 0:
            m_.stepEnabled[k] = !m_.stepEnabled[k];
            e_.setAnalogArpStepEnabled(pos, m_.stepEnabled[k]);
            break;
        case 1:
            m_.stepAccents[k] = !m_.stepAccents[k];
            e_.setAnalogArpStepAccent(pos, m_.stepAccents[k]);
            break;
        case 2:
            if (pos < m_.stepCount - 1) {
                m_.stepTies[k] = !m_.stepTies[k];
                e_.setAnalogArpStepTie(pos, m_.stepTies[k]);
            }
            break;
        case 3: {
            static constexpr int64_t kChoices[] = {0, 12, -12};
            m_.stepTranspose[k] = kChoices[random_.below(3)];
            e_.setAnalogArpStepTranspose(pos, m_.stepTranspose[k]);
            break;
        }
        default:
            m_.stepRatchets[k] = m_.stepRatchets[k] == 1 ? 2 + random_.below(2) : 1;
            e_.setAnalogArpStepRatchet(pos, m_.stepRatchets[k]);
            break;
        }
    }
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::clearPattern()
{
    for (int64_t i = 0; i < AnalogArpModel::kSteps; ++i) {
        const auto k = static_cast<size_t>(i);
        m_.stepEnabled[k] = true;
        m_.stepAccents[k] = false;
        m_.stepTies[k] = false;
        m_.stepTranspose[k] = 0;
        m_.stepRatchets[k] = 1;
        m_.stepProbability[k] = 100;
        pushStep(i);
    }
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::invertPattern()
{
    for (int64_t i = 0; i < m_.stepCount; ++i) {
        const auto k = static_cast<size_t>(i);
        m_.stepEnabled[k] = !m_.stepEnabled[k];
        e_.setAnalogArpStepEnabled(i, m_.stepEnabled[k]);
        if (!m_.stepEnabled[k]) {
            m_.stepAccents[k] = false;
            m_.stepTies[k] = false;
            e_.setAnalogArpStepAccent(i, false);
            e_.setAnalogArpStepTie(i, false);
        }
    }
    m_.activeTab = Tab::sequence;
}

namespace {

// Applies f to the six lanes of a model together.
template <class F>
void eachLane(AnalogArpModel& m, F&& f)
{
    f(m.stepEnabled);
    f(m.stepAccents);
    f(m.stepTies);
    f(m.stepTranspose);
    f(m.stepRatchets);
    f(m.stepProbability);
}

} // namespace

void AnalogArpEditor::shiftPatternLeft()
{
    const int64_t n = m_.stepCount;
    if (n < 2) return;
    eachLane(m_, [n](auto& lane) { std::rotate(lane.begin(), lane.begin() + 1, lane.begin() + n); });
    for (int64_t i = 0; i < n; ++i) pushStep(i);
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::shiftPatternRight()
{
    const int64_t n = m_.stepCount;
    if (n < 2) return;
    eachLane(m_, [n](auto& lane) { std::rotate(lane.begin(), lane.begin() + n - 1, lane.begin() + n); });
    for (int64_t i = 0; i < n; ++i) pushStep(i);
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::doublePattern()
{
    const int64_t c = std::min<int64_t>(m_.stepCount, 8);
    for (int64_t i = 0; i < c; ++i) {
        eachLane(m_, [i, c](auto& lane) { lane[static_cast<size_t>(c + i)] = lane[static_cast<size_t>(i)]; });
        pushStep(c + i);
    }
    m_.stepCount = 2 * c;
    e_.setAnalogArpStepCount(m_.stepCount);
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::mirrorPattern()
{
    const int64_t n = m_.stepCount;
    const auto oldTies = m_.stepTies;
    eachLane(m_, [n](auto& lane) { std::reverse(lane.begin(), lane.begin() + n); });
    // A tie leads into the next step, so it moves with the step it leaves: the reversed last step
    // has nothing after it.
    for (int64_t i = 0; i < n; ++i)
        m_.stepTies[static_cast<size_t>(i)] = i < n - 1 && oldTies[static_cast<size_t>(n - 1 - i)];
    for (int64_t i = 0; i < n; ++i) pushStep(i);
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::loadPattern(const EngineState::AnalogPattern& p)
{
    e_.applyAnalogPattern(p);
    for (int64_t i = 0; i < AnalogArpModel::kSteps; ++i) {
        const auto k = static_cast<size_t>(i);
        m_.stepEnabled[k] = at(p.steps, k);
        m_.stepAccents[k] = at(p.accents, k);
        m_.stepTies[k] = at(p.ties, k);
        m_.stepTranspose[k] = at<int64_t>(p.transpose, k, 0);
        m_.stepRatchets[k] = 1;
        m_.stepProbability[k] = 100;
        e_.setAnalogArpStepRatchet(i, 1);
        e_.setAnalogArpStepProbability(i, 100);
    }
    m_.stepCount = p.stepCount;
    e_.setAnalogArpStepCount(p.stepCount);
    if (p.suggestedTempo) set(Param::tempo, *p.suggestedTempo);
    if (p.suggestedGate) {
        m_.gateLength = *p.suggestedGate;
        e_.setAnalogArpGate(*p.suggestedGate);
    }
    if (p.suggestedCutoff) {
        m_.cutoff = *p.suggestedCutoff;
        e_.setAnalogArpFilterCutoff(*p.suggestedCutoff);
    }
    if (p.suggestedResonance) {
        m_.resonance = *p.suggestedResonance;
        e_.setAnalogArpFilterResonance(*p.suggestedResonance);
    }
    m_.activeTab = Tab::sequence;
}

void AnalogArpEditor::savePattern(int64_t slot)
{
    if (slot < 0 || slot >= AnalogArpModel::kSlots) return;
    const auto s = static_cast<size_t>(slot);
    m_.patternMemory[s] = m_.stepEnabled;
    m_.accentMemory[s] = m_.stepAccents;
    m_.tieMemory[s] = m_.stepTies;
    m_.transposeMemory[s] = m_.stepTranspose;
    m_.ratchetMemory[s] = m_.stepRatchets;
    m_.probabilityMemory[s] = m_.stepProbability;
}

bool AnalogArpEditor::slotFilled(int64_t slot) const
{
    return slot >= 0 && slot < AnalogArpModel::kSlots && m_.patternMemory[static_cast<size_t>(slot)].has_value();
}

void AnalogArpEditor::recallPattern(int64_t slot)
{
    if (!slotFilled(slot)) return;
    const auto s = static_cast<size_t>(slot);
    using M = AnalogArpModel;
    m_.stepEnabled = *m_.patternMemory[s];
    m_.stepAccents = m_.accentMemory[s].value_or(M::filled(false));
    m_.stepTies = m_.tieMemory[s].value_or(M::filled(false));
    m_.stepTranspose = m_.transposeMemory[s].value_or(M::filled<int64_t>(0));
    m_.stepRatchets = m_.ratchetMemory[s].value_or(M::filled<int64_t>(1));
    m_.stepProbability = m_.probabilityMemory[s].value_or(M::filled<int64_t>(100));
    for (int64_t i = 0; i < M::kSteps; ++i) pushStep(i);
    m_.activeTab = Tab::sequence;
}

// --- texts --------------------------------------------------------------------------------------

QString AnalogArpEditor::headerSubtitle() const
{
    if (selfOscillating()) return QStringLiteral("Self-oscillating. The filter sings.");
    QStringList words;
    if (m_.filterEnvDepth > 5) words << QStringLiteral("sweep");
    if (m_.glideRate > 5) words << QStringLiteral("glide");
    if (m_.drift > 5) words << QStringLiteral("drift");
    if (m_.accent > 5) words << QStringLiteral("accent");
    if (m_.lfoFilterDepth > 5) words << QStringLiteral("breathe");
    return words.isEmpty() ? QStringLiteral("Pure sequence.") : words.join(QStringLiteral(" · "));
}

std::vector<AnalogArpEditor::Pill> AnalogArpEditor::statusPills() const
{
    static const char* kShapes[] = {"SAW", "SIN", "TRI", "SQR"};
    std::vector<Pill> pills;
    pills.push_back({"OSC", kShapes[std::clamp<int64_t>(m_.shapeIndex, 0, 3)]});
    pills.push_back({"CUT", m_.cutoff >= 10000 ? QString::asprintf("%.0fk", m_.cutoff / 1000)
                                               : QString::asprintf("%.0f", m_.cutoff)});
    pills.push_back({"Q", QString::asprintf("%.1f", m_.resonance)});
    pills.push_back({"OCT", QString::number(m_.octaveRange)});
    if (m_.isLatched) pills.push_back({"LATCH", "ON"});
    return pills;
}

QString AnalogArpEditor::percentText(double v) { return arpformat::percent(v); }

QString AnalogArpEditor::percentOrOff(double v) { return arpformat::percentOrOff(v); }

QString AnalogArpEditor::msText(double v) { return arpformat::ms(v); }

QString AnalogArpEditor::cutoffText(double hz) { return arpformat::hertz(hz, 1000); }

QString AnalogArpEditor::resonanceText(double q)
{
    return q > 18 ? QString::asprintf("%.1f ", q) + kSelfOscWord : QString::asprintf("%.1f", q);
}

} // namespace zv
