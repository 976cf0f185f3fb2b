#pragma once
// The analog step arpeggiator editor's logic, apart from its widgets: every edit writes the
// model and makes the engine call that edit stands for, exactly once; the pattern tools, the
// factory patterns and the memories; the header and status texts.
#include <QString>

#include <string>
#include <vector>

#include "views/instruments/arp/analog/AnalogArpModel.h"
#include "views/instruments/arp/shared/ArpEngine.h"
#include "views/instruments/arp/shared/ArpRandom.h"

namespace zv {

class AnalogArpEditor {
public:
    using Tab = AnalogArpModel::Tab;
    // The sound settings that reach the engine as soon as they change.
    enum class Param {
        tempo, shapeIndex, saturation, drift, cutoff, resonance, filterEnvDepth, filterEnvDecay,
        lfoRate, lfoFilterDepth, lfoShape, gain, gateLength, swing, glideRate, accent,
        attackMs, decayMs, sustainLevel, releaseMs
    };
    enum class Lane { accent, tie, transpose, ratchet, probability };

    AnalogArpEditor(AnalogArpModel& model, ArpEngine& engine, ArpRandom::Source random = {});

    const AnalogArpModel& model() const { return m_; }

    // The editor came on screen: the whole model goes to the engine the first time and whenever
    // another instrument played since (activation resets the sound); otherwise the engine already
    // agrees with it.
    void appear();
    // The whole model to the engine, in the fixed order.
    void syncAll();
    // One tick of the playing-step poll; true when the shown step moved.
    bool pollStep();
    // The factory started running: a gain it could not take before is sent now.
    void factoryRuns();

    double value(Param p) const;
    void set(Param p, double v);
    void setTab(Tab t) { m_.activeTab = t; }

    // The sequence tab.
    bool inRange(int64_t i) const { return i >= 0 && i < m_.stepCount; }
    bool isOn(int64_t i) const { return inRange(i) && m_.stepEnabled[static_cast<size_t>(i)]; }
    bool laneEditable(Lane lane, int64_t i) const;
    void tapStep(int64_t i);
    void tapLane(Lane lane, int64_t i);
    void setStepCount(double x);
    void setDirection(int64_t d);
    void setOctaveRange(int64_t n);
    void toggleLatch();

    // The pattern tools.
    void randomizePattern();
    void mutatePattern();
    void clearPattern();
    void invertPattern();
    void shiftPatternLeft();
    void shiftPatternRight();
    void doublePattern();
    void mirrorPattern();
    void loadPattern(const EngineState::AnalogPattern& pattern);
    void savePattern(int64_t slot);
    void recallPattern(int64_t slot);
    bool slotFilled(int64_t slot) const;

    // Texts.
    QString headerSubtitle() const;
    bool selfOscillating() const { return m_.resonance > 18; }
    struct Pill {
        QString label, value;
    };
    std::vector<Pill> statusPills() const;
    static QString percentText(double v);
    static QString percentOrOff(double v);
    static QString msText(double v);
    static QString cutoffText(double hz);
    static QString resonanceText(double q);
    // The word the resonance read-out and the header badge add above 18.
    static constexpr const char* kSelfOscWord = "SELF-OSC";

private:
    void push(Param p);
    void pushStep(int64_t i);
    void pushGain();

    AnalogArpModel& m_;
    ArpEngine& e_;
    ArpRandom random_;
};

} // namespace zv
