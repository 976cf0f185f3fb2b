// EngineState: the bass arpeggiator. Every key is held as its pitch class in one fixed octave,
// so two keys of one pitch class are one held note.
#include <algorithm>

#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;

namespace {

uint8_t lockedNote(uint8_t note)
{
    return static_cast<uint8_t>(std::clamp<int64_t>(EngineState::bassArpOctaveLock * 12 + note % 12, 0, 127));
}

} // namespace

void EngineState::bassArpNoteOn(uint8_t note, uint8_t velocity)
{
    forthEnsureInstrument(FI::bassArp);
    const uint8_t m = lockedNote(note);
    arpPhysicallyHeldKeys.insert(note);
    if (std::find(arpHeldNotes.begin(), arpHeldNotes.end(), m) == arpHeldNotes.end()) arpHeldNotes.push_back(m);
    arpWriteNoteList();
    if (!cb(*this)) return;
    arp::quickFirstStep(*this, velocity, true);
    if (!audioEngineActive) startWithForthAudio();
}

void EngineState::bassArpNoteOff(uint8_t note)
{
    forthEnsureInstrument(FI::bassArp);
    arpPhysicallyHeldKeys.erase(note);
    arp::removeNote(arpHeldNotes, lockedNote(note));
    if (!arpHeldNotes.empty()) arpWriteNoteList();
    else arp::releaseLast(*this, false);
}

void EngineState::setBassArpOctaveLock(int64_t octave) { bassArpOctaveLock = std::clamp<int64_t>(octave, 0, 6); }

void EngineState::setBassArpTempo(float bpm) { arp::setTempo(*this, FI::bassArp, bpm); }

void EngineState::setBassArpGain(float gain) { arp::setGain(*this, FI::bassArp, gain); }

} // namespace zv
