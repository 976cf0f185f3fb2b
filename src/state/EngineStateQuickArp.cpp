// EngineState: the quick arpeggiator, a plain arpeggiator over the master arpeggiator's note list
// and clock (its direction, rate, octave range, chord intervals and sequence apply here too) with
// a small sound panel: shape, envelope, saturation, low-pass and gain.
#include <algorithm>

#include "bridge/ArpVoice.h"
#include "platform/Log.h"
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

// An envelope rate from milliseconds; `zero` for a time of 0 or less.
float quickRate(float ms, float zero) { return ms > 0.0f ? 1.0f / (ms * 0.001f * kRate) : zero; }

void quickSlot(EngineState& s, int64_t byte, float value)
{
    s.forthEnsureInstrument(FI::quickArp);
    if (arp::factoryRuns(s)) s.dspHost().writeExtParamFloat(byte, value);
}

} // namespace

void EngineState::quickArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (arp::followerPress(*this, FI::quickArp, {&note, 1}, velocity, [this] { arpWriteNoteList(); }) &&
        !audioEngineActive)
        startWithForthAudio();
}

void EngineState::quickArpNoteOff(uint8_t note)
{
    arp::followerRelease(*this, {&note, 1}, [this] { arpWriteNoteList(); });
}

void EngineState::activateQuickArp()
{
    // Always the saw at first, whatever shape was chosen last.
    if (!arp::startProgram(*this, FI::quickArp, FactoryProgram::arp(0, 0, 6000, 3, 120, 0.5f, 100, 0, 0, 0.3f))) {
        log::line("[QuickArp] factory activation FAILED");
        return;
    }
    if (AudioCallbackState* c = cb(*this)) {
        c->arpBaseGain = 0.3f;
        c->arpCurrentVelGain = 0.3f;
        arp::stopClock(*this, *c, true);
    }
    dspHost().writeExtParamFloat(arpvoice::kGain, 0.3f);
    // The clock runs at the project's tempo.
    arpBaseBPM = static_cast<float>(projectBPM.get());
    arpUpdateStepTiming();
}

void EngineState::setQuickArpTempo(float bpm) { arp::setTempo(*this, FI::quickArp, bpm); }

void EngineState::setQuickArpGate(float percent)
{
    forthEnsureInstrument(FI::quickArp);
    if (AudioCallbackState* c = cb(*this)) c->arpStepGateLength = percent / 100.0f;
}

void EngineState::setQuickArpShape(int64_t shape)
{
    // The rebuilt program carries fixed sound values until the panel's are set again.
    arp::setShape(*this, FI::quickArp, quickArpCurrentShape, shape, 0.3f, [](int64_t s, float gain) {
        return FactoryProgram::arp(s, 0, 20000, 5, 200, 0.6f, 300, 0, 0, gain);
    });
}

void EngineState::setQuickArpSaturation(float x)
{
    quickSlot(*this, 128, x < 1.0f ? 1.0f + 6.0f * std::max(x, 0.0f) : 7.0f);
}

void EngineState::setQuickArpAttack(float ms) { quickSlot(*this, 256, quickRate(ms, 1.0f)); }
void EngineState::setQuickArpDecay(float ms) { quickSlot(*this, 260, quickRate(ms, 0.0f)); }
void EngineState::setQuickArpRelease(float ms) { quickSlot(*this, 268, quickRate(ms, 0.0f)); }
void EngineState::setQuickArpSustain(float level) { quickSlot(*this, 264, arp::limit(level, 0.0f, 1.0f)); }

void EngineState::writeQuickArpLowpass(float cutoff, float q)
{
    quickArpFilterCutoff = cutoff;
    arp::writeLowpass(dspHost(), cutoff, q);
}

void EngineState::setQuickArpFilterCutoff(float hz)
{
    forthEnsureInstrument(FI::quickArp);
    if (!arp::factoryRuns(*this)) return;
    writeQuickArpLowpass(arp::limit(hz, 20.0f, 20000.0f), arp::limit(quickArpFilterQ, 0.5f, 30.0f));
}

void EngineState::setQuickArpFilterResonance(float percent)
{
    forthEnsureInstrument(FI::quickArp);
    if (!arp::factoryRuns(*this)) return;
    const float q = percent < 100.0f ? 0.5f + 9.5f * std::max(percent, 0.0f) / 100.0f : 10.0f;
    quickArpFilterQ = q;
    writeQuickArpLowpass(arp::limit(quickArpFilterCutoff, 20.0f, 20000.0f), q);
}

void EngineState::setQuickArpGain(float gain) { arp::setGain(*this, FI::quickArp, gain); }

} // namespace zv
