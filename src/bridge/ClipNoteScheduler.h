#pragma once
// The timeline's MIDI clip notes played from the audio clock. The main thread builds an immutable
// schedule of the clips' notes in timeline samples and hands it over without a lock; the render
// callback starts and stops the notes whose times fall in each block at their frame, and ends a
// block where a note is due (play), so a note sounds on its sample however busy the
// main thread is. A note stops at its own end or where playback leaves its clip: the clip's end,
// a seek, a loop wrap, stop or pause, a clip moved or deleted; none is left sounding.
//
// What the callback starts and stops is reported back through a lock-free queue, so the main
// thread can play the note on instruments without an audio-thread note path, capture it for a
// take and keep its own list of sounding notes.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zv {

struct ClipNoteSchedule {
    struct Note {
        uint64_t on = 0;  // timeline samples
        uint64_t off = 0; // the note's end, or its clip's end when that comes first; never before on
        uint64_t key = 0; // the note's identity from schedule to schedule
        uint8_t pitch = 0;
        uint8_t velocity = 0;
        int32_t track = -1; // the track whose clip holds it (its graph node), or -1
    };
    // A note of a clip spanning [clipBegin, clipEnd) on the timeline; one starting outside the clip
    // is never heard and is left out.
    void add(uint64_t clipBegin, uint64_t clipEnd, uint64_t key, uint8_t pitch, uint8_t velocity,
             uint64_t startInClip, uint64_t duration, int32_t track = -1);
    // Orders the notes by time; of several notes with one key only the first sounds.
    void finish();
    // Index of the note with this key, or -1.
    int64_t find(uint64_t key) const;

    std::vector<Note> notes; // by start time after finish()
    std::vector<std::pair<uint64_t, uint32_t>> byKey;
    uint64_t sequence = 0; // set when published
};

class ClipNoteScheduler {
public:
    static constexpr int kMaxSounding = 256;
    static constexpr std::size_t kReportCapacity = 4096;

    struct Event {
        uint64_t at = 0;     // timeline sample
        uint32_t offset = 0; // frame in the rendered block
        uint64_t key = 0;
        uint8_t pitch = 0;
        uint8_t velocity = 0; // 0 on a note-off
        bool on = false;
        int8_t voice = -1; // the voice the audio sink played it on, or -1: left to the main thread
        int32_t track = -1;
    };
    // What a sink returns for a note it played on its track's own instrument.
    static constexpr int kOwnInstrument = -2;
    // Called on the audio thread for every note started or stopped, in time order; returns the
    // voice it played the note on itself, or -1.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual int clipNote(const Event& e) = 0;
    };

    ClipNoteScheduler() = default;
    ~ClipNoteScheduler();
    ClipNoteScheduler(const ClipNoteScheduler&) = delete;
    ClipNoteScheduler& operator=(const ClipNoteScheduler&) = delete;

    // The one the render callback runs.
    static ClipNoteScheduler& shared();

    // Main thread: hands a new schedule over; frees the ones the audio thread has left.
    void publish(std::unique_ptr<ClipNoteSchedule> schedule);
    // Main thread: the next block starts afresh (what sounds stops; notes running across its start
    // begin there), as after a pause.
    void restart() { restart_.store(true, std::memory_order_release); }
    // Main thread: takes what the audio thread reported since the last call, in order. Returns
    // false when reports were lost (the queue was full): the caller then releases what it holds.
    bool drain(std::vector<Event>& out);

    // Where the render callback plays clip notes on the instrument itself; the sink must outlive
    // every callback (a static object), or be none.
    void setAudioSink(Sink* sink) { audioSink_.store(sink, std::memory_order_release); }
    Sink* audioSink() const { return audioSink_.load(std::memory_order_acquire); }

    // Audio thread. Plays the block [position, position + frames): when the transport is not
    // running, everything sounding stops at frame 0; a block that does not start where the last
    // one ended (seek, loop wrap, start) stops what sounds and starts the notes running across its
    // start. Never allocates, locks or waits.
    void render(uint64_t position, uint32_t frames, bool running, Sink* sink);
    // Audio thread, as the render callback runs it: plays what is due at `position` and returns how
    // many frames, at most `frames`, come before the next start or stop, so the block rendered next
    // ends there.
    uint32_t play(uint64_t position, uint32_t frames, bool running, Sink* sink);
    // Audio thread: notes sounding now (tests and meters).
    int soundingCount() const { return sounding_; }

private:
    struct Sounding {
        uint64_t key;
        uint64_t off;
        uint8_t pitch;
        int32_t track;
    };
    void adopt(uint64_t position, Sink* sink);
    void report(Event e, Sink* sink);
    void stopAt(int slot, uint64_t at, uint32_t offset, Sink* sink);
    void releaseAll(uint64_t at, Sink* sink);
    void begin(uint32_t index, uint64_t at, uint32_t offset, Sink* sink);
    std::size_t firstFrom(uint64_t position) const;
    uint64_t nextTime() const;

    // Hand-over: the newest unadopted schedule, and the sequence the audio thread runs.
    std::atomic<ClipNoteSchedule*> pending_{nullptr};
    std::atomic<uint64_t> inUse_{0};
    std::atomic<bool> restart_{true};
    std::atomic<Sink*> audioSink_{nullptr};
    std::vector<std::unique_ptr<ClipNoteSchedule>> owned_; // main thread
    uint64_t nextSequence_ = 0;                           // main thread

    // Audio thread.
    const ClipNoteSchedule* current_ = nullptr;
    std::size_t cursor_ = 0; // next note to start
    uint64_t expected_ = 0;  // where the next block starts when nothing jumped
    bool fresh_ = true;
    std::array<Sounding, kMaxSounding> soundingNotes_{};
    int sounding_ = 0;

    // Reports, one writer (audio) and one reader (main).
    std::array<Event, kReportCapacity> reports_{};
    std::atomic<std::size_t> head_{0}, tail_{0};
    std::atomic<bool> lost_{false};
};

} // namespace zv
