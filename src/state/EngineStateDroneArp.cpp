// EngineState: the drone arpeggiator, the master arpeggiator's list and clock with its step rate
// set in cycles per second rather than from the tempo.
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

void EngineState::droneArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (forthInstrument != FI::droneArp) selectInstrument(FI::droneArp);
    arp::moveToEnd(arpHeldNotes, note);
    arpWriteNoteList();
    if (!cb(*this)) return;
    arp::quickFirstStep(*this, velocity);
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::droneArpNoteOff(uint8_t note)
{
    arp::removeNote(arpHeldNotes, note);
    if (!arpHeldNotes.empty()) arpWriteNoteList();
    else arp::releaseLast(*this, true);
}

void EngineState::setDroneRate(float hz)
{
    forthEnsureInstrument(FI::droneArp);
    droneArpRate = arp::limit(hz, 0.01f, 10.0f);
    arpBaseBPM = droneArpRate * 60.0f;
    arpUpdateStepTiming();
}

void EngineState::setDroneArpGain(float gain)
{
    forthEnsureInstrument(FI::droneArp);
    arp::setGain(*this, gain);
}

} // namespace zv
