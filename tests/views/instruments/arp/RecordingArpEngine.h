#pragma once
// A stand-in for the engine that records every call of an arpeggiator editor as text, e.g.
// "setAnalogArpGain(0.25)" or "setAnalogArpStepTie(3,true)", in order.
#include <QString>

#include <string>
#include <vector>

#include "views/instruments/arp/shared/ArpEngine.h"

namespace zv::test {

class RecordingArpEngine final : public ArpEngine {
public:
    static std::string num(double v) { return QString::number(v, 'g', 7).toStdString(); }
#define ZV_REC_FLOAT(name) \
    void name(float v) override { calls.push_back(std::string(#name) + "(" + num(v) + ")"); }
#define ZV_REC_INT(name) \
    void name(int64_t v) override { calls.push_back(std::string(#name) + "(" + std::to_string(v) + ")"); }
#define ZV_REC_STEP_BOOL(name)                                                                            \
    void name(int64_t k, bool v) override                                                                 \
    {                                                                                                     \
        calls.push_back(std::string(#name) + "(" + std::to_string(k) + "," + (v ? "true" : "false") + ")"); \
    }
#define ZV_REC_STEP_INT(name)                                                                             \
    void name(int64_t k, int64_t v) override                                                              \
    {                                                                                                     \
        calls.push_back(std::string(#name) + "(" + std::to_string(k) + "," + std::to_string(v) + ")");     \
    }
    ZV_ARP_FLOAT_CALLS(ZV_REC_FLOAT)
#define ZV_REC_EDITOR_FLOAT(name, op) ZV_REC_FLOAT(name)
    ZV_ARP_EDITOR_FLOAT_CALLS(ZV_REC_EDITOR_FLOAT)
#undef ZV_REC_EDITOR_FLOAT
    ZV_ARP_INT_CALLS(ZV_REC_INT)
    ZV_ARP_STEP_BOOL_CALLS(ZV_REC_STEP_BOOL)
    ZV_ARP_STEP_INT_CALLS(ZV_REC_STEP_INT)
#undef ZV_REC_FLOAT
#undef ZV_REC_INT
#undef ZV_REC_STEP_BOOL
#undef ZV_REC_STEP_INT
    void storeArpStepDirection(int64_t d) override { calls.push_back("storeArpStepDirection(" + std::to_string(d) + ")"); }
    void forthEnsureInstrument(ForthInstrument i) override
    {
        calls.push_back("forthEnsureInstrument(" + std::to_string(static_cast<int>(i)) + ")");
        current = i;
    }
    void setAnalogArpLatched(bool on) override
    {
        calls.push_back(std::string("setAnalogArpLatched(") + (on ? "true" : "false") + ")");
    }
    void applyAnalogPattern(const EngineState::AnalogPattern& p) override
    {
        calls.push_back("applyAnalogPattern(" + p.name + ")");
    }
    void setEuclideanPattern(int64_t pulses, int64_t steps) override
    {
        calls.push_back("setEuclideanPattern(" + std::to_string(pulses) + "," + std::to_string(steps) + ")");
    }
    void setChordArpType(EngineState::ChordArpType t) override
    {
        calls.push_back(std::string("setChordArpType(") + EngineState::chordArpTypeRawValue(t) + ")");
    }
    int64_t analogArpPlayingStep() const override { return playingStep; }
    bool factoryActive() const override { return factory; }
    bool instrumentCurrent(ForthInstrument i) const override { return current == i && factory; }

    std::vector<std::string> take()
    {
        auto out = std::move(calls);
        calls.clear();
        return out;
    }

    std::vector<std::string> calls;
    int64_t playingStep = -1;
    bool factory = true;
    ForthInstrument current = ForthInstrument::none;
};

} // namespace zv::test
