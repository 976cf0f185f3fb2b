#pragma once
// Clip notes played on the poly synth's voice lanes by the render callback itself, so that a clip
// note sounds on its sample. Every poll the main thread works out, for each lane and pitch, what
// starting a note there writes into the running program (the same writes a routed note makes)
// and hands the table over without a lock; the callback picks a lane, makes the writes and opens
// the gate. The main thread learns from the scheduler's reports which lane took a note and keeps
// its own voice list in step.
#include <array>
#include <cstdint>
#include <utility>

#include "bridge/ClipNoteScheduler.h"
#include "bridge/DrumStepClock.h"

namespace zv {

class AudioCallbackState;
class DSPHost;
class EngineState;

// What starting a note on a poly-synth lane writes into the running program, as (parameter,
// value), apart from the gate, the velocity and the voice's phase state; and its glide target.
struct PolyLaneWrites {
    std::array<std::pair<int16_t, float>, 12> writes{};
    uint8_t count = 0;
    float glideHz = 0;
    static PolyLaneWrites of(const EngineState& s, int64_t lane, float base, bool resetPhase);
};

class PolyClipVoices : public ClipNoteScheduler::Sink {
public:
    static constexpr int kLanes = 4;
    static PolyClipVoices& shared();

    // Main thread, every poll: the lane table for the synth's current sound, or nothing to play
    // when the poly synth is not the running instrument.
    void prepare(const EngineState& s);
    // Audio thread: the lane a clip note started or stopped on, or -1 when left to the router.
    int clipNote(const ClipNoteScheduler::Event& e) override;

private:
    struct Table {
        bool enabled = false;
        int lanes = 0;
        std::array<std::array<PolyLaneWrites, 128>, kLanes> lane{};
    };
    // Audio thread: the clip note a lane sounds (key -1: none), and whether as a unison copy.
    struct Lane {
        int64_t key = -1;
        uint8_t pitch = 0;
        float velocity = 0;
        uint64_t started = 0;
        bool fill = false;
    };
    void start(AudioCallbackState& c, DSPHost& h, const Table& t, int lane, uint8_t pitch, float velocity,
               bool resetPhase);

    TripleBuffer<Table> table_;
    bool enabled_ = false; // main thread: what the last table said
    std::array<Lane, kLanes> lanes_{};
    uint64_t starts_ = 0;
};

} // namespace zv
