#include "state/ArpEditorOperations.h"

#include <algorithm>

#include "state/ArpeggiatorSupport.h"

namespace zv::arpeditor {

using FI = ForthInstrument;
using instr::cb;

namespace {

void euclideanSlot(EngineState& s, int64_t byte, float value)
{
    s.forthEnsureInstrument(FI::euclideanArp);
    if (arp::factoryRuns(s)) s.dspHost().writeExtParamFloat(byte, value);
}

float rateAt48k(float ms) { return 1.0f / (std::max(ms, 0.01f) * 0.001f * 48000.0f); }

} // namespace

void storeStepDirection(EngineState& s, int64_t direction)
{
    if (AudioCallbackState* c = cb(s)) c->arpStepDirection = std::clamp<int64_t>(direction, 0, 6);
}

void setEuclideanAttack(EngineState& s, float ms) { euclideanSlot(s, 256, rateAt48k(ms)); }
void setEuclideanDecay(EngineState& s, float ms) { euclideanSlot(s, 260, rateAt48k(ms)); }
void setEuclideanSustain(EngineState& s, float level) { euclideanSlot(s, 264, std::clamp(level, 0.0f, 1.0f)); }
void setEuclideanRelease(EngineState& s, float ms) { euclideanSlot(s, 268, rateAt48k(ms)); }

void setEuclideanGate(EngineState& s, float percent)
{
    s.forthEnsureInstrument(FI::euclideanArp);
    if (AudioCallbackState* c = cb(s)) c->arpStepGateLength = std::clamp(percent, 10.0f, 100.0f) / 100.0f;
}

void setRandomArpTempo(EngineState& s, float bpm) { arp::setTempo(s, FI::randomArp, bpm); }

} // namespace zv::arpeditor
