#include "bridge/arrangement/ClipStream.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <variant>

#include "bridge/arrangement/ClipFile.h"

namespace zv {

namespace {

constexpr uint64_t kEngineRate = 48000;
constexpr uint64_t kScratchFrames = 4096;
// Output frames the converter runs before the frame asked for, so its filter is full.
constexpr uint64_t kPreroll = 512;

} // namespace

ClipStream::ClipStream(std::string f, uint64_t s, uint64_t e, uint64_t o)
    : file(std::move(f)), start(s), end(std::max(e, s)), offset(o)
{
}

ClipStream::~ClipStream() { closeFile(); }

bool ClipStream::near(const PathPoint& at, uint64_t window) const
{
    const uint64_t p = at.nextInside(at.path, start, end);
    return p != PathPoint::kNever && p < at.path + window;
}

void ClipStream::deactivate(RingPool& pool)
{
    if (StreamRing* r = ring.load(std::memory_order_relaxed)) {
        ring.store(nullptr, std::memory_order_release);
        pool.giveBack(r);
    }
    written_.clear();
    cursorValid_ = false;
    closeFile();
    // Tried again when the clip comes near again: the file may be back.
    failed.store(false, std::memory_order_relaxed);
}

void ClipStream::closeFile()
{
    if (converter_ != nullptr) src_delete(converter_);
    converter_ = nullptr;
    reader_.reset();
    nextClipFrame_ = PathPoint::kNever;
    atFileEnd_ = false;
}

bool ClipStream::openFile(Context& ctx)
{
    auto fail = [&](ClipProblem kind) {
        failed.store(true, std::memory_order_relaxed);
        if (ctx.report) ctx.report(file, kind);
        return false;
    };
    std::string path = file;
    if (ctx.cache != nullptr) {
        if (ctx.waitForDecode) {
            auto r = ctx.cache->ensure(file);
            if (const auto* e = std::get_if<ClipFileError>(&r)) return fail(problemOf(*e));
            path = std::get<std::string>(r);
        } else {
            auto r = ctx.cache->resolve(file);
            if (std::holds_alternative<DecodedAudioCache::Pending>(r)) return false;
            if (const auto* e = std::get_if<ClipFileError>(&r)) return fail(problemOf(*e));
            path = std::get<std::string>(r);
        }
    }
    auto opened = ClipFileReader::open(path);
    if (const auto* e = std::get_if<ClipFileError>(&opened)) return fail(problemOf(*e));
    ClipFileReader& r = std::get<ClipFileReader>(opened);
    if (r.channels() == 0 || r.sampleRate() == 0)
        return fail(ClipProblem::noAudio);
    fileRate_ = r.sampleRate();
    fileChannels_ = r.channels();
    fileFrames48_ = timelineFrames(r.frames(), fileRate_);
    reader_.emplace(std::move(r));
    fileScratch_.assign(size_t(kScratchFrames) * fileChannels_, 0.0f);
    stereoScratch_.assign(size_t(kScratchFrames) * 2, 0.0f);
    if (fileRate_ != kEngineRate) {
        int err = 0;
        converter_ = src_callback_new(&ClipStream::converterInput, SRC_SINC_FASTEST, 2, &err, this);
        if (converter_ == nullptr) {
            reader_.reset();
            return fail(ClipProblem::unreadable);
        }
    }
    nextClipFrame_ = PathPoint::kNever;
    atFileEnd_ = false;
    // A file shorter than its clip plays what it has; one frame of rounding is no shortage.
    if (ctx.report && offset >= fileFrames48_) ctx.report(file, ClipProblem::startsPastEnd);
    else if (ctx.report && end - start + offset > fileFrames48_ + 1) ctx.report(file, ClipProblem::shorter);
    return true;
}

ClipStream::Progress ClipStream::service(const PathPoint& at, uint64_t ahead, Context& ctx)
{
    Progress progress;
    if (!near(at)) {
        if (active() || reader_) deactivate(*ctx.pool);
        return progress;
    }
    if (failed.load(std::memory_order_relaxed)) return progress;
    if (!reader_ && !openFile(ctx)) {
        progress.filled = failed.load(std::memory_order_relaxed);
        return progress;
    }
    StreamRing* r = ring.load(std::memory_order_relaxed);
    if (r == nullptr) {
        r = ctx.pool->take();
        written_.clear();
        cursorValid_ = false;
        ring.store(r, std::memory_order_release);
    }
    checkWritten(at, ctx);

    const uint64_t limit = at.path + ahead;
    uint64_t budget = kRefill; // so one stream does not keep the others waiting
    while (cursorPath_ < limit && budget > 0) {
        const uint64_t p = at.nextInside(cursorPath_, start, end);
        if (p == PathPoint::kNever || p >= limit) {
            cursorPath_ = limit;
            break;
        }
        // Refills come in whole pieces; a stream short of frames takes small ones to start soon.
        const uint64_t piece = p - at.path < 2 * kPrime ? kPrime : kRefill;
        const uint64_t t = at.timelineAt(p);
        uint64_t n = std::min({end - t, at.runFrom(p), piece, budget});
        if (r->freeChunks() < 2) break;
        const uint64_t q = t - start + offset;
        if (q < fileFrames48_ && !(atFileEnd_ && q == nextClipFrame_)) {
            const uint64_t room = r->freeFrames();
            if (room == 0 || (room < n && piece == kRefill)) break;
            n = std::min(n, room);
        }
        produce(p, t, n, ctx);
        cursorPath_ = p + n;
        cursorValid_ = true;
        budget -= n;
        progress.progressed = true;
    }
    progress.filled = cursorPath_ >= limit;
    return progress;
}

void ClipStream::checkWritten(const PathPoint& at, const Context& ctx)
{
    StreamRing* r = ring.load(std::memory_order_relaxed);
    const uint64_t consumed = r->chunkRead.load(std::memory_order_acquire);
    while (!written_.empty() && written_.front().chunk < consumed) written_.pop_front();
    // Where writing must start again: the first path frame from the playhead on where what was
    // written, or skipped as lying outside the clip, no longer fits the path as it now stands (a
    // seek, a changed loop). What was written from there on is left for the callback to drop.
    // The callback may have played on past `at` (read a moment ago): what it passed is no gap.
    uint64_t from = std::max(at.path, r->playedTo.load(std::memory_order_acquire));
    uint64_t restart = PathPoint::kNever;
    size_t drop = written_.size();
    for (size_t i = 0; i < written_.size(); ++i) {
        const Written& w = written_[i];
        if (w.path + w.count <= at.path) continue; // passed: the callback drops it
        if (w.path > from) {
            const uint64_t inside = at.nextInside(from, start, end);
            if (inside < w.path) {
                restart = inside;
                drop = i;
                break;
            }
        }
        const uint64_t first = std::max(w.path, at.path);
        const uint64_t span = w.path + w.count - first;
        if (at.timelineAt(first) != w.timeline + (first - w.path) || at.runFrom(first) < span) {
            restart = first;
            drop = i;
            break;
        }
        from = w.path + w.count;
    }
    if (restart == PathPoint::kNever) {
        if (!cursorValid_ || cursorPath_ < from) {
            restart = from;
        } else {
            const uint64_t inside = at.nextInside(from, start, end);
            if (inside < cursorPath_) restart = inside;
        }
    }
    if (restart == PathPoint::kNever) return;
    // A standing transport drains nothing: empty the ring here so the new place fits.
    if (!ctx.transportRunning && r->claim()) {
        r->flush();
        r->release();
        written_.clear();
        restart = at.path;
    } else {
        written_.erase(written_.begin() + std::ptrdiff_t(drop), written_.end());
    }
    cursorPath_ = restart;
    cursorValid_ = true;
}

void ClipStream::produce(uint64_t path, uint64_t timeline, uint64_t count, Context& ctx)
{
    StreamRing* r = ring.load(std::memory_order_relaxed);
    auto record = [&](uint64_t p, uint64_t t, uint64_t n) {
        written_.push_back({r->chunkWrite.load(std::memory_order_relaxed) - 1, p, t, n});
    };
    const uint64_t q = timeline - start + offset;
    uint64_t got = 0;
    uint64_t want = 0;
    if (q < fileFrames48_) {
        if (q != nextClipFrame_) locate(q);
        want = std::min(count, fileFrames48_ - q);
        while (got < want && !atFileEnd_) {
            const uint64_t span = std::min(want - got, r->contiguousWrite(got));
            const uint64_t n = pull(r->writeSpan(got), span);
            got += n;
            if (n < span) atFileEnd_ = true;
        }
        nextClipFrame_ = q + got;
    }
    if (got > 0) {
        r->publish(path, timeline, uint32_t(got), false);
        record(path, timeline, got);
    }
    if (got < count) {
        // The file ends before the clip does (or before the header said): the rest is silence.
        if (got < want && ctx.report) ctx.report(file, ClipProblem::shorter);
        r->publish(path + got, timeline + got, uint32_t(count - got), true);
        record(path + got, timeline + got, count - got);
    }
}

void ClipStream::locate(uint64_t clipFrame)
{
    atFileEnd_ = false;
    nextClipFrame_ = clipFrame;
    if (fileRate_ == kEngineRate) {
        if (!reader_->seek(clipFrame)) atFileEnd_ = true;
        return;
    }
    // Start the converter on a frame where input and output frames fall on the same instant, a
    // little before the frame asked for, and drop what comes before it.
    const uint64_t g = std::gcd(uint64_t(fileRate_), kEngineRate);
    const uint64_t outPeriod = kEngineRate / g;
    const uint64_t inPeriod = fileRate_ / g;
    uint64_t from = clipFrame > kPreroll ? clipFrame - kPreroll : 0;
    uint64_t inFrame = 0;
    if (outPeriod <= 4800) {
        from = from / outPeriod * outPeriod;
        inFrame = from / outPeriod * inPeriod;
    } else {
        // No common instant nearby: the nearest input frame, within a fraction of a frame.
        inFrame = uint64_t((unsigned __int128)from * fileRate_ / kEngineRate);
        from = uint64_t((unsigned __int128)inFrame * kEngineRate / fileRate_);
    }
    src_reset(converter_);
    if (!reader_->seek(inFrame)) {
        atFileEnd_ = true;
        return;
    }
    float discard[2 * 256];
    uint64_t left = clipFrame - from;
    while (left > 0) {
        const uint64_t n = std::min<uint64_t>(left, 256);
        const uint64_t got = pull(discard, n);
        if (got < n) {
            atFileEnd_ = true;
            return;
        }
        left -= n;
    }
}

uint64_t ClipStream::pull(float* dst, uint64_t frames)
{
    if (converter_ == nullptr) return readStereo(dst, frames);
    const long got = src_callback_read(converter_, double(kEngineRate) / double(fileRate_), long(frames), dst);
    return got > 0 ? uint64_t(got) : 0;
}

uint64_t ClipStream::readStereo(float* dst, uint64_t frames)
{
    uint64_t done = 0;
    const uint32_t ch = fileChannels_;
    while (done < frames) {
        const uint64_t want = std::min(frames - done, kScratchFrames);
        const uint64_t got = reader_->read(fileScratch_.data(), want);
        float* in = fileScratch_.data();
        // A sample that is not a number would poison every effect it passes through.
        for (uint64_t i = 0; i < got * ch; ++i)
            if (!std::isfinite(in[i])) in[i] = 0.0f;
        float* out = dst + 2 * done;
        if (ch == 1) {
            for (uint64_t i = 0; i < got; ++i) out[2 * i] = out[2 * i + 1] = in[i];
        } else {
            for (uint64_t i = 0; i < got; ++i) {
                out[2 * i] = in[i * ch];
                out[2 * i + 1] = in[i * ch + 1];
            }
        }
        done += got;
        if (got < want) break;
    }
    return done;
}

long ClipStream::converterInput(void* self, float** data)
{
    auto* s = static_cast<ClipStream*>(self);
    const uint64_t got = s->readStereo(s->stereoScratch_.data(), kScratchFrames);
    *data = s->stereoScratch_.data();
    return long(got);
}

} // namespace zv
