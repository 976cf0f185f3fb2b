// EngineState: the drone arpeggiator, the master arpeggiator's list and clock with its step rate
// set in cycles per second rather than from the tempo.
#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

void EngineState::droneArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (arp::followerPress(*this, FI::droneArp, {&note, 1}, velocity, [this] { arpWriteNoteList(); }) &&
        !audioEngineActive)
        startWithForthAudio();
}

void EngineState::droneArpNoteOff(uint8_t note)
{
    arp::followerRelease(*this, {&note, 1}, [this] { arpWriteNoteList(); });
}

void EngineState::setDroneRate(float hz)
{
    droneArpRate = arp::limit(hz, 0.01f, 10.0f);
    arp::setTempo(*this, FI::droneArp, droneArpRate * 60.0f);
}

void EngineState::setDroneArpGain(float gain) { arp::setGain(*this, FI::droneArp, gain); }

} // namespace zv
