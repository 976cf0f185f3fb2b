// EngineState: the chord arpeggiator. Each key holds a whole chord built on it; the master
// arpeggiator's list is made from the intervals of all held notes over the lowest.
#include <algorithm>

#include "state/ArpeggiatorSupport.h"

namespace zv {

using namespace instr;
using FI = ForthInstrument;
using ChordArpType = EngineState::ChordArpType;

namespace {

struct ChordRow {
    ChordArpType type;
    const char* raw;
    std::vector<int64_t> intervals;
};

const std::vector<ChordRow>& chordRows()
{
    static const std::vector<ChordRow> rows{
        {ChordArpType::major, "Major", {0, 4, 7, 12}},      {ChordArpType::minor, "Minor", {0, 3, 7, 12}},
        {ChordArpType::seventh, "7th", {0, 4, 7, 10}},      {ChordArpType::diminished, "Dim", {0, 3, 6, 9}},
        {ChordArpType::augmented, "Aug", {0, 4, 8, 12}},    {ChordArpType::sus4, "Sus4", {0, 5, 7, 12}},
        {ChordArpType::sus2, "Sus2", {0, 2, 7, 12}},
    };
    return rows;
}

const ChordRow& rowOf(ChordArpType type)
{
    return chordRows()[static_cast<std::size_t>(type)];
}

} // namespace

const std::vector<ChordArpType>& EngineState::chordArpTypes()
{
    static const std::vector<ChordArpType> all = [] {
        std::vector<ChordArpType> v;
        for (const ChordRow& r : chordRows()) v.push_back(r.type);
        return v;
    }();
    return all;
}

const char* EngineState::chordArpTypeRawValue(ChordArpType type) { return rowOf(type).raw; }

std::optional<ChordArpType> EngineState::chordArpTypeFromRaw(std::string_view raw)
{
    for (const ChordRow& r : chordRows())
        if (raw == r.raw) return r.type;
    return std::nullopt;
}

const std::vector<int64_t>& EngineState::chordArpIntervals(ChordArpType type) { return rowOf(type).intervals; }

std::vector<uint8_t> EngineState::expandToChord(uint8_t root) const
{
    std::vector<uint8_t> chord;
    for (int64_t i : chordArpIntervals(chordArpType))
        if (root + i <= 127) chord.push_back(static_cast<uint8_t>(root + i));
    return chord;
}

void EngineState::chordArpNoteOn(uint8_t note, uint8_t velocity)
{
    if (arp::followerPress(*this, FI::chordArp, expandToChord(note), velocity, [this] { arpWriteNoteList(); }) &&
        !audioEngineActive)
        startWithForthAudio();
}

void EngineState::chordArpNoteOff(uint8_t note)
{
    // The chord of the type in force now: notes of an older chord that it lacks stay held.
    arp::followerRelease(*this, expandToChord(note), [this] { arpWriteNoteList(); });
}

void EngineState::setChordArpType(ChordArpType type)
{
    chordArpType = type;
    if (!arpHeldNotes.empty()) arpWriteNoteList();
}

void EngineState::setChordArpTempo(float bpm) { arp::setTempo(*this, FI::chordArp, bpm); }

void EngineState::setChordArpGain(float gain) { arp::setGain(*this, FI::chordArp, gain); }

} // namespace zv
