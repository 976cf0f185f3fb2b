#pragma once
// The render callback's side of arrangement playback: for every block, before the graph walk, each
// clip that overlaps the block is read from its stream into its track's buffer at its exact frame,
// with the clip's gain and fades. It also keeps the playhead path: it takes a seek the main thread
// asked for at the start of a block, ends a block at the loop end and goes on from the loop start
// (so a wrap falls on its sample), and tells the stream reader where playback will continue.
//
// Threads:
// - main thread: requestSeek, setLoop (the callback takes both at its next block);
// - stream reader: exchange (hands a new snapshot over), readerPoint, renders (quiescence);
// - render callback: enter … beginBlock, render, endBlock … leave, in that order; never allocates,
//   locks, waits or touches a file. Between enter and leave the `renders` counter is odd, so the
//   reader frees a snapshot or reuses a ring only once every render that could hold it has left.
//
// Clicks: a transport start, a seek, a loop wrap and a stream that comes back after running dry
// fade in over ClipStream::kDeclick frames; the frames before the loop end and the frames after a
// stop or pause (read without consuming, so playback resumes where it paused) fade out.
#include <atomic>
#include <cstdint>

#include "bridge/arrangement/ArrangementSnapshot.h"
#include "bridge/arrangement/PlayheadPath.h"

namespace zv {

class ArrangementPlayer {
public:
    static constexpr uint32_t kDeclick = ClipStream::kDeclick;

    // ---- main thread ----
    void requestSeek(uint64_t timeline);
    void setLoop(LoopRange loop) { loop_.store(loop); }
    LoopRange loop() const { return loop_.load(); }

    // ---- stream reader ----
    // Makes `next` the snapshot the callback plays; returns the one it replaces.
    const ArrangementSnapshot* exchange(const ArrangementSnapshot* next)
    {
        return snapshot_.exchange(next, std::memory_order_seq_cst);
    }
    // Where the callback's next block begins on the path (a seek not yet taken included), with
    // the loop it will follow.
    PathPoint readerPoint() const;
    // Whether the callback played (and so drained rings) in its last block.
    bool drainedLastBlock() const;
    std::atomic<uint64_t> renders{0};

    // ---- render callback ----
    void enter() { renders.fetch_add(1, std::memory_order_seq_cst); }
    void leave() { renders.fetch_add(1, std::memory_order_seq_cst); }
    // Takes a waiting seek into `position` and returns how many of `frames` this block may render
    // (it ends at the loop end).
    uint32_t beginBlock(std::atomic<uint64_t>& position, bool running, uint32_t frames);
    // Fills the first `trackCount` track buffers (interleaved stereo) for this block, when the
    // graph runs for it.
    void render(float* const* trackBuffers, uint32_t trackCount, uint32_t frames);
    // The graph has to run for this block: the transport runs or its stop fade does.
    bool walking() const { return blockRunning_ || blockTail_ > 0; }
    // This block does not follow on from the last one played (start, seek, wrap).
    bool jumped() const { return jumped_; }
    // Moves the playhead past the block (back to the loop start at the loop end) and tells the
    // reader.
    void endBlock(std::atomic<uint64_t>& position, uint32_t frames);

    // Any thread: times a stream ran dry while playing, over all streams.
    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

private:
    struct Published {
        uint64_t path = 0;
        uint64_t timeline = 0;
        uint64_t seekSerial = 0;
        uint32_t running = 0;
    };
    struct Span {
        uint64_t path;
        uint64_t timeline;
        uint32_t frames;
        bool tail; // the stop fade: read without consuming
    };
    void renderSpan(const ArrangementSnapshot& snap, const Span& span, float* const* tracks, uint32_t trackCount);
    void readClip(const ArrangementSnapshot::Clip& clip, const Span& span, uint64_t from, uint32_t count,
                  float* dst);
    float transportGain(const Span& span, uint64_t frame) const;

    std::atomic<const ArrangementSnapshot*> snapshot_{nullptr};
    SeqLock<LoopRange> loop_;
    std::atomic<uint64_t> seekTarget_{0};
    std::atomic<uint64_t> seekSerial_{0};
    SeqLock<Published> published_;
    std::atomic<uint64_t> underruns_{0};

    // Render callback only.
    LoopRange blockLoop_;
    uint64_t path_ = 0;
    uint64_t appliedSerial_ = 0;
    uint64_t expected_ = 0;
    bool started_ = false;
    bool wasRunning_ = false;
    bool blockRunning_ = false;
    bool jumped_ = false;
    bool wrapped_ = false; // the last block ended at the loop end
    uint64_t blockStart_ = 0;
    uint32_t blockTail_ = 0;  // frames of the stop fade in this block
    uint32_t tailLeft_ = 0;   // frames of the stop fade still to play
    uint64_t tailPath_ = 0;
    uint64_t tailTimeline_ = 0;
};

} // namespace zv
