#pragma once
// One audio clip as a stream of 48 kHz stereo frames: the stream reader thread reads its file
// ahead along the playhead path into a ring (StreamRing); the render callback plays from the ring.
//
// Threads: the identity fields never change. `ring` and `failed` are set by the reader thread and
// read by the callback. The producer state (file, converter, what was written) belongs to the
// reader thread; `Playing` belongs to the callback. Nothing here is freed while a render can reach
// it: streams live in arrangement snapshots, which are retired only after every render that could
// hold them has ended.
//
// The file is read at its own rate and converted to 48 kHz with libsamplerate's callback
// interface; a jump to another place in the file starts the converter a little earlier, on a
// frame where the rate ratio puts input and output frames on the same instant, so a clip read
// from any point gives the frames a straight read from the file's start gives. Mono plays on both
// sides; of more than two channels the first two play.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/arrangement/ClipFile.h"
#include "bridge/arrangement/PlayheadPath.h"
#include "bridge/arrangement/StreamRing.h"

struct SRC_STATE_tag;

namespace zv {

class DecodedAudioCache;

// Where the reader tells what it found wrong with a clip's file.
using ClipProblemSink = std::function<void(const std::string& file, ClipProblem kind)>;

class ClipStream {
public:
    // The fade that hides a step when a stream starts from or falls into silence.
    static constexpr uint32_t kDeclick = 64;
    // How far ahead of the playhead the reader keeps the ring filled, and in what pieces.
    static constexpr uint64_t kAhead = 96000;
    static constexpr uint64_t kRefill = 32768;
    static constexpr uint64_t kPrime = 4096;

    ClipStream(std::string file, uint64_t start, uint64_t end, uint64_t offset);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // What the stream plays: the file's frames from `offset` (48 kHz frames), for the timeline
    // frames [start, end).
    const std::string file;
    const uint64_t start;
    const uint64_t end;
    const uint64_t offset;

    std::atomic<StreamRing*> ring{nullptr};
    // Nothing will ever come (the file is missing or unreadable): the callback plays silence and
    // counts no underrun.
    std::atomic<bool> failed{false};

    // The callback's own state.
    struct Playing {
        bool delivering = false;    // the last frame asked for was there
        uint32_t fadeIn = kDeclick; // frames into the declick fade; kDeclick when none runs
    } playing;

    // ---- reader thread ----
    struct Context {
        RingPool* pool = nullptr;
        DecodedAudioCache* cache = nullptr;
        ClipProblemSink report;
        bool waitForDecode = false; // block on a compressed file's first decode (offline render)
        bool transportRunning = false;
    };
    struct Progress {
        bool filled = true;      // the window is covered (or never can be: the file failed)
        bool progressed = false; // something was written
    };
    // Keeps the ring filled `ahead` frames along the path from `at` (the playhead as the callback
    // will continue it); takes a ring when the clip comes within kAhead, gives it back when it
    // has passed. Several streams may be served at once on different threads; one stream by one
    // thread at a time.
    Progress service(const PathPoint& at, uint64_t ahead, Context& ctx);
    // Lets go of the ring and the file.
    void deactivate(RingPool& pool);
    bool active() const { return ring.load(std::memory_order_relaxed) != nullptr; }
    // True when the clip meets the path window [at.path, at.path + window).
    bool near(const PathPoint& at, uint64_t window = kAhead) const;

private:
    struct Written {
        uint64_t chunk; // ring chunk counter
        uint64_t path;
        uint64_t timeline;
        uint64_t count;
    };
    bool openFile(Context& ctx);
    void closeFile();
    void checkWritten(const PathPoint& at, const Context& ctx);
    void produce(uint64_t path, uint64_t timeline, uint64_t count, Context& ctx);
    void locate(uint64_t clipFrame);
    uint64_t pull(float* dst, uint64_t frames);
    uint64_t readStereo(float* dst, uint64_t frames);
    static long converterInput(void* self, float** data);

    std::optional<ClipFileReader> reader_;
    uint32_t fileRate_ = 0;
    uint32_t fileChannels_ = 0;
    uint64_t fileFrames48_ = 0; // the file's length in 48 kHz frames
    SRC_STATE_tag* converter_ = nullptr;
    std::vector<float> fileScratch_;
    std::vector<float> stereoScratch_;
    uint64_t nextClipFrame_ = PathPoint::kNever; // where the file read continues, or unknown
    bool atFileEnd_ = false;

    std::deque<Written> written_;
    uint64_t cursorPath_ = 0;  // the path frame from which nothing is written (or skipped) yet
    bool cursorValid_ = false;
};

} // namespace zv
