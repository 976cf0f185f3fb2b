#pragma once
// Arrangement playback as the engine owns it: the callback's player, and the stream reader thread
// that keeps every clip near the playhead read ahead into its ring.
//
// Threads:
// - main thread: publish (after every change of the tracks or clips), seek, setLoop, serve,
//   takeProblems. A snapshot is built here; the reader primes the streams of clips that are
//   playing, then hands it to the callback (one pointer exchange) and frees the one it replaced
//   once no render can hold it.
// - reader thread (std::thread, started by the first clip or serve): reads files, converts
//   rates, fills rings, about every 5 ms or at once when woken; a few helper threads serve streams
//   beside it (each stream by one thread at a time), every stream first a little, then to the
//   full read-ahead, so after a seek no track waits for all the others.
// - render callback: player() only (see ArrangementPlayer).
//
// serve() is for work that renders faster than real time (bounce, stems, tests): it returns once
// the newest snapshot plays and every stream near the playhead holds what the next seconds need,
// waiting for compressed files to be decoded; the caller then renders, and serves again.
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/arrangement/ArrangementPlayer.h"
#include "bridge/arrangement/ArrangementSnapshot.h"
#include "bridge/arrangement/ClipFile.h"

namespace zv {

class ArrangementPlayback {
public:
    struct Problem {
        std::string file;
        ClipProblem kind;
        std::string text;
    };

    ArrangementPlayback();
    ~ArrangementPlayback();
    ArrangementPlayback(const ArrangementPlayback&) = delete;
    ArrangementPlayback& operator=(const ArrangementPlayback&) = delete;

    // Main thread: what the tracks hold now. Does nothing when it is what was published last.
    void publish(const ArrangementInput& input);
    // The snapshot built last (main thread).
    std::shared_ptr<const ArrangementSnapshot> latest() const { return latest_; }
    void seek(uint64_t timeline);
    void setLoop(LoopRange loop);
    // Waits (at most timeoutMs) until the newest snapshot plays and the streams near the playhead
    // are read ahead; false on time-out.
    bool serve(int timeoutMs = 10000);
    // What went wrong with clip files since the last call, each file and kind once.
    std::vector<Problem> takeProblems();
    uint64_t underruns() const { return player_.underruns(); }

    ArrangementPlayer& player() { return player_; }

    // Tests: a stalled reader reads nothing until released.
    void setReaderStalled(bool stalled);
    // Tests and diagnostics: rings the reader has taken from the system so far.
    std::size_t ringsAllocated();

private:
    struct Retired {
        std::shared_ptr<const ArrangementSnapshot> snapshot;
        uint64_t renders;
    };
    void ensureThread();
    void run();
    void adopt(std::shared_ptr<const ArrangementSnapshot> next, const PathPoint& at, ClipStream::Context& ctx);
    ClipStream::Progress pass(ClipStream::Context& ctx);
    void collectRetired();
    // Runs f(0) … f(n - 1) on the reader thread and its helpers; returns when all have run.
    void parallel(size_t n, const std::function<void(size_t)>& f);

    ArrangementPlayer player_;
    std::shared_ptr<const ArrangementSnapshot> latest_; // main thread
    ArrangementInput latestInput_;                       // main thread
    bool published_ = false;                             // main thread

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable served_;
    std::shared_ptr<const ArrangementSnapshot> pending_;
    uint64_t serveAsked_ = 0;
    uint64_t serveDone_ = 0;
    bool woken_ = false;
    bool stalled_ = false;
    bool quit_ = false;
    std::vector<Problem> problems_;
    std::vector<std::pair<std::string, ClipProblem>> told_;
    std::thread thread_;
    QThreadPool helpers_; // beside the reader thread, which works too

    // Reader thread.
    RingPool pool_{&player_.renders};
    DecodedAudioCache cache_;
    std::shared_ptr<const ArrangementSnapshot> live_;
    std::vector<Retired> retired_;
};

} // namespace zv
