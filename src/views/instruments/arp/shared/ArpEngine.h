#pragma once
// What the arpeggiator editors ask of the engine: every setter they call, by the EngineState
// operation's own name. The editors' logic talks to this interface, so the order and the values
// of their calls can be checked call by call; EngineArpLink forwards each call to EngineState.
#include <cstdint>

#include "state/ArpEditorOperations.h"
#include "state/EngineState.h"

namespace zv {

#define ZV_ARP_FLOAT_CALLS(X)                                                                           \
    X(setAnalogArpGain) X(setAnalogArpTempo) X(setAnalogArpFilterCutoff) X(setAnalogArpFilterResonance) \
    X(setAnalogArpFilterEnvDepth) X(setAnalogArpFilterEnvDecay) X(setAnalogArpGlideRate)                \
    X(setAnalogArpAccent) X(setAnalogArpSwing) X(setAnalogArpDrift) X(setAnalogArpLFORate)              \
    X(setAnalogArpLFOFilterDepth) X(setAnalogArpSaturation) X(setAnalogArpAttack) X(setAnalogArpDecay)  \
    X(setAnalogArpSustain) X(setAnalogArpRelease) X(setAnalogArpGate)                                   \
    X(setQuickArpTempo) X(setQuickArpGain) X(setQuickArpSaturation) X(setQuickArpAttack)                \
    X(setQuickArpDecay) X(setQuickArpSustain) X(setQuickArpRelease) X(setQuickArpFilterCutoff)          \
    X(setQuickArpFilterResonance) X(setQuickArpGate)                                                    \
    X(setEuclideanArpGain) X(setEuclideanArpTempo) X(setEuclideanModFreq) X(setEuclideanModDepth)       \
    X(setEuclideanSaturation) X(setEuclideanFilterCenter) X(setEuclideanFilterQ)                        \
    X(setChordArpTempo) X(setChordArpGain) X(setDroneRate) X(setDroneArpGain)                           \
    X(setRandomArpGain) X(setRandomArpChaos) X(setBassArpTempo) X(setBassArpGain)

// The editor operations of state/ArpEditorOperations.h, by the name the editors use.
#define ZV_ARP_EDITOR_FLOAT_CALLS(X)                                                                    \
    X(setEuclideanArpAttack, setEuclideanAttack) X(setEuclideanArpDecay, setEuclideanDecay)             \
    X(setEuclideanArpSustain, setEuclideanSustain) X(setEuclideanArpRelease, setEuclideanRelease)       \
    X(setEuclideanArpGate, setEuclideanGate) X(setRandomArpTempo, setRandomArpTempo)

#define ZV_ARP_INT_CALLS(X)                                                                             \
    X(setAnalogArpShape) X(setAnalogArpLFOShape) X(setAnalogArpStepCount) X(setAnalogArpOctaveRange)    \
    X(setQuickArpShape) X(setEuclideanRotation) X(setRandomArpOctaveRange)     \
    X(setBassArpOctaveLock)

#define ZV_ARP_STEP_BOOL_CALLS(X) X(setAnalogArpStepEnabled) X(setAnalogArpStepAccent) X(setAnalogArpStepTie)
#define ZV_ARP_STEP_INT_CALLS(X) \
    X(setAnalogArpStepTranspose) X(setAnalogArpStepRatchet) X(setAnalogArpStepProbability)

class ArpEngine {
public:
    virtual ~ArpEngine() = default;
#define ZV_DECLARE_FLOAT(name) virtual void name(float) = 0;
#define ZV_DECLARE_INT(name) virtual void name(int64_t) = 0;
#define ZV_DECLARE_STEP_BOOL(name) virtual void name(int64_t step, bool) = 0;
#define ZV_DECLARE_STEP_INT(name) virtual void name(int64_t step, int64_t) = 0;
#define ZV_DECLARE_EDITOR_FLOAT(name, op) virtual void name(float) = 0;
    ZV_ARP_FLOAT_CALLS(ZV_DECLARE_FLOAT)
    ZV_ARP_EDITOR_FLOAT_CALLS(ZV_DECLARE_EDITOR_FLOAT)
    ZV_ARP_INT_CALLS(ZV_DECLARE_INT)
    ZV_ARP_STEP_BOOL_CALLS(ZV_DECLARE_STEP_BOOL)
    ZV_ARP_STEP_INT_CALLS(ZV_DECLARE_STEP_INT)
#undef ZV_DECLARE_FLOAT
#undef ZV_DECLARE_INT
#undef ZV_DECLARE_STEP_BOOL
#undef ZV_DECLARE_STEP_INT
#undef ZV_DECLARE_EDITOR_FLOAT
    virtual void storeArpStepDirection(int64_t direction) = 0;
    virtual void forthEnsureInstrument(ForthInstrument instrument) = 0;
    virtual void setAnalogArpLatched(bool on) = 0;
    virtual void applyAnalogPattern(const EngineState::AnalogPattern& pattern) = 0;
    virtual void setEuclideanPattern(int64_t pulses, int64_t steps) = 0;
    virtual void setChordArpType(EngineState::ChordArpType type) = 0;
    // Reads.
    virtual int64_t analogArpPlayingStep() const = 0;
    virtual bool factoryActive() const = 0;
    // Whether the instrument is the one playing now (activating it again would reset its sound).
    virtual bool instrumentCurrent(ForthInstrument instrument) const = 0;
};

// The editors' calls, made on the running EngineState.
class EngineArpLink final : public ArpEngine {
public:
    explicit EngineArpLink(EngineState& s) : s_(s) {}
#define ZV_FORWARD_1(name, type) \
    void name(type v) override { s_.name(v); }
#define ZV_FORWARD_FLOAT(name) ZV_FORWARD_1(name, float)
#define ZV_FORWARD_INT(name) ZV_FORWARD_1(name, int64_t)
#define ZV_FORWARD_STEP_BOOL(name) \
    void name(int64_t k, bool v) override { s_.name(k, v); }
#define ZV_FORWARD_STEP_INT(name) \
    void name(int64_t k, int64_t v) override { s_.name(k, v); }
#define ZV_FORWARD_EDITOR_FLOAT(name, op) \
    void name(float v) override { arpeditor::op(s_, v); }
    ZV_ARP_FLOAT_CALLS(ZV_FORWARD_FLOAT)
    ZV_ARP_EDITOR_FLOAT_CALLS(ZV_FORWARD_EDITOR_FLOAT)
    ZV_ARP_INT_CALLS(ZV_FORWARD_INT)
    ZV_ARP_STEP_BOOL_CALLS(ZV_FORWARD_STEP_BOOL)
    ZV_ARP_STEP_INT_CALLS(ZV_FORWARD_STEP_INT)
#undef ZV_FORWARD_1
#undef ZV_FORWARD_FLOAT
#undef ZV_FORWARD_INT
#undef ZV_FORWARD_STEP_BOOL
#undef ZV_FORWARD_STEP_INT
#undef ZV_FORWARD_EDITOR_FLOAT
    void storeArpStepDirection(int64_t d) override { arpeditor::storeStepDirection(s_, d); }
    void forthEnsureInstrument(ForthInstrument i) override { s_.forthEnsureInstrument(i); }
    void setAnalogArpLatched(bool on) override { s_.setAnalogArpLatched(on); }
    void applyAnalogPattern(const EngineState::AnalogPattern& p) override { s_.applyAnalogPattern(p); }
    void setEuclideanPattern(int64_t pulses, int64_t steps) override { s_.setEuclideanPattern(pulses, steps); }
    void setChordArpType(EngineState::ChordArpType t) override { s_.setChordArpType(t); }
    int64_t analogArpPlayingStep() const override { return s_.analogArpPlayingStep(); }
    bool factoryActive() const override { return s_.factoryActive.get(); }
    bool instrumentCurrent(ForthInstrument i) const override
    {
        return s_.forthInstrument == i && s_.factoryActive.get();
    }

private:
    EngineState& s_;
};

} // namespace zv
