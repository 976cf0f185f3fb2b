#pragma once
// The files behind arrangement clips: what a file's header says, one independent reader per
// playback stream, and a cache that turns files libsndfile cannot read (AAC, M4A, ALAC…) into
// float WAVs once, off the caller's thread.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

struct sf_private_tag;  // libsndfile's SNDFILE

namespace zv {

// What a file's header says, before any audio is read.
struct AudioFileProbe {
    uint64_t frames = 0;
    uint32_t sampleRate = 0;
    uint32_t channels = 0;
};

enum class ClipFileError { missing, unreadable, noAudio };

// The line a user reads, naming the file by its file name (last path component), e.g.
//   missing    -> "\"take.wav\" is missing"
//   unreadable -> "\"take.wav\" cannot be read"
//   noAudio    -> "\"take.wav\" holds no audio channel"
std::string clipFileErrorText(ClipFileError e, const std::string& path);

// What can be wrong with a clip's file once it plays: the errors above, and a length that does not
// cover the clip.
enum class ClipProblem { missing, unreadable, noAudio, shorter, startsPastEnd };
ClipProblem problemOf(ClipFileError e);
// The line a user reads: clipFileErrorText's for the errors, and
//   shorter       -> "\"take.wav\" is shorter than its clip: the rest plays as silence"
//   startsPastEnd -> "\"take.wav\" ends before its clip begins: the clip plays as silence"
std::string clipProblemText(ClipProblem p, const std::string& path);

// A length of `frames` at `rate` in timeline (48 kHz) frames, rounded down.
uint64_t timelineFrames(uint64_t frames, uint32_t rate);

// Header probe: libsndfile first (WAV, AIFF, FLAC, Ogg, Opus, MP3, CAF, W64, RF64), else FFmpeg
// (AAC/M4A/ALAC/ADTS and other local audio containers). frames is the stream's length at its own
// rate; for FFmpeg it comes from the audio stream's duration (or frame count), 0 when the file
// says nothing. A path that does not exist -> missing; exists but neither library opens it ->
// unreadable; opens but has no audio stream or 0 channels -> noAudio.
std::variant<AudioFileProbe, ClipFileError> probeAudioFile(const std::string& path);

// One independent reader of one audio file, used by one playback stream on one (non-real-time)
// thread: its own libsndfile handle, so several readers of the same or different files never
// share state. Reads float frames interleaved at the file's own rate and channel count.
class ClipFileReader {
public:
    // libsndfile only; files it cannot read go through DecodedAudioCache first.
    static std::variant<ClipFileReader, ClipFileError> open(const std::string& path);

    ClipFileReader(ClipFileReader&& other) noexcept;
    ClipFileReader& operator=(ClipFileReader&& other) noexcept;
    ClipFileReader(const ClipFileReader&) = delete;
    ClipFileReader& operator=(const ClipFileReader&) = delete;
    ~ClipFileReader();

    uint64_t frames() const { return frames_; }
    uint32_t sampleRate() const { return sampleRate_; }
    uint32_t channels() const { return channels_; }

    // False when past the end or the seek fails.
    bool seek(uint64_t frame);
    // Reads up to `count` frames into `out` (count * channels() floats); returns frames read, 0 at
    // the end of the file or on a read error. A file shortened on disk after open() gives a short
    // read, never samples it no longer holds.
    uint64_t read(float* out, uint64_t count);

private:
    ClipFileReader() = default;
    void close();

    sf_private_tag* file_ = nullptr;
    int fd_ = -1;
    uint64_t frames_ = 0;
    uint32_t sampleRate_ = 0;
    uint32_t channels_ = 0;
};

// Files libsndfile cannot read are decoded once, with FFmpeg, into a 32-bit float WAV (RF64 when
// longer than a WAV can hold) in the cache folder, named from a hash of the source path, its size
// and its modification time, so an edited source decodes anew. Decodes run one at a time, in the
// order asked, on the cache's own worker thread. Results, errors included, are remembered per
// (path, size, modification time). Thread-safe.
class DecodedAudioCache {
public:
    explicit DecodedAudioCache(std::string folder = {});  // empty: paths::cache() + "/decoded"
    ~DecodedAudioCache();  // stops the worker; a half-written temporary file is removed
    DecodedAudioCache(const DecodedAudioCache&) = delete;
    DecodedAudioCache& operator=(const DecodedAudioCache&) = delete;

    struct Pending {};

    // What to open for `path`: the path itself when libsndfile reads it, the cache file once it is
    // decoded, Pending while the decode runs (the first call for a path queues it), or the error.
    // Never blocks on a decode.
    std::variant<std::string, Pending, ClipFileError> resolve(const std::string& path);
    // The same, but waits for a queued or running decode of this path to finish.
    std::variant<std::string, ClipFileError> ensure(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zv
