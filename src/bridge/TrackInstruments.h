#pragma once
// Instrument tracks on instruments of their own. Each of up to sixteen slots holds a factory
// instance bound to a track (its graph node): the render callback plays the track's clip notes on
// it at their samples, following a note recipe the main thread prepares (which parameter words a
// note writes on which lane), and renders it into the track's node, so the track's fader, pan,
// mute, solo and meter act on it. Clip notes of a track without a slot go on to the fallback sink
// (the current instrument).
#include <array>
#include <atomic>
#include <cstdint>

#include "bridge/ClipNoteScheduler.h"
#include "bridge/DrumStepClock.h"

namespace zv {

class DSPHost;
class FactoryInstance;

// One parameter word a note writes: as it stands, scaled by the velocity (0...1) or by its cube,
// or stored as bits.
struct NoteWrite {
    enum How : uint8_t { plain, velocity, velocityCubed, bits };
    uint16_t word = 0;
    How how = plain;
    float value = 0;
};

struct NoteAction {
    static constexpr int kMaxWrites = 16;
    std::array<NoteWrite, kMaxWrites> writes{};
    uint8_t count = 0;
    float freq = 0; // for the block's MIDI ring, when the recipe queues events
    void add(uint16_t word, float value, NoteWrite::How how = NoteWrite::plain)
    {
        if (count < kMaxWrites) writes[count++] = {word, how, value};
    }
};

struct NoteRecipe {
    static constexpr int kLanes = 4;
    // lanes: each note takes a lane (a free one, else the oldest), opened by its gate word and shut
    // by the lane's off action. trigger: a note writes its action and nothing ends it.
    enum class Style : uint8_t { none, lanes, trigger };
    Style style = Style::none;
    uint8_t lanes = 0;
    int16_t gateWord = -1;      // lane l's gate is gateWord + l
    bool queue = false;         // notes also go through the block's MIDI ring
    bool clearLaneDreg = false; // a lane's oscillator registers start afresh with each note
    std::array<std::array<NoteAction, 128>, kLanes> on{}; // trigger: on[0] only
    std::array<NoteAction, kLanes> off{};
    // True when the recipe writes this word (the words a note owns, which settings never touch).
    bool writes(uint16_t word) const;
};

class TrackInstruments : public ClipNoteScheduler::Sink {
public:
    static constexpr int kSlots = 16;
    static TrackInstruments& shared();

    // Main thread. Binds a slot to an instance and a track (graph node); the instance must stay
    // alive until unbind() has returned and no render can still run it (waitForCallbacksToPass).
    void bind(int slot, FactoryInstance* instance, int32_t track);
    void unbind(int slot);
    // Moves a bound slot to another track (tracks above it were removed or reordered).
    void retrack(int slot, int32_t track);
    // Main thread: the recipe being written for a slot, and its hand-over.
    NoteRecipe& recipe(int slot) { return slots_[std::size_t(slot)].recipe.back(); }
    void publishRecipe(int slot) { slots_[std::size_t(slot)].recipe.publish(); }
    // Where the notes of tracks without a slot go (a static object, or none).
    void setFallback(ClipNoteScheduler::Sink* sink) { fallback_.store(sink, std::memory_order_release); }

    // Audio thread.
    int clipNote(const ClipNoteScheduler::Event& e) override;
    // Starts a block: returns how many of its frames the instances are heard (all while the
    // transport runs; after a stop, a fade of kDeclick frames; none after that).
    uint32_t beginBlock(bool running, uint32_t frames);
    // Renders every bound instance, into its track's buffer (interleaved stereo) for the frames
    // beginBlock said are heard, adding the program's send buses to the callback's. Instances
    // also run while not heard, so a release cut by a stop is over by the next start.
    void render(DSPHost& host, float* const* trackBuffers, uint32_t trackCount, uint32_t frames, float* sendA,
                float* sendB);
    static constexpr uint32_t kDeclick = 64;
    // Tests: whether a slot is bound.
    bool bound(int slot) const { return slots_[std::size_t(slot)].instance.load(std::memory_order_acquire) != nullptr; }

    // Writes an action into a block (also used by the main thread on an instance no render runs).
    static void apply(uint8_t* block, const NoteAction& a, float velocity);

private:
    struct Lane {
        int64_t key = -1;
        uint8_t pitch = 0;
        uint64_t started = 0;
    };
    struct Slot {
        std::atomic<FactoryInstance*> instance{nullptr};
        std::atomic<int32_t> track{-1};
        std::atomic<uint32_t> epoch{0};
        TripleBuffer<NoteRecipe> recipe;
        // Audio thread.
        uint32_t seenEpoch = 0;
        std::array<Lane, NoteRecipe::kLanes> lanes{};
        uint64_t starts = 0;
    };
    int playOn(Slot& slot, FactoryInstance& inst, const ClipNoteScheduler::Event& e);

    std::array<Slot, kSlots> slots_{};
    std::atomic<ClipNoteScheduler::Sink*> fallback_{nullptr};
    // Audio thread: the stop fade.
    bool wasRunning_ = false;
    bool fading_ = false;
    uint32_t tailLeft_ = 0;
    uint32_t fadeFrom_ = 0; // frames of the fade before this block
    uint32_t audible_ = 0;
};

} // namespace zv
