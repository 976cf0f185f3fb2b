#include "bridge/arrangement/ArrangementPlayer.h"

#include <algorithm>
#include <cstring>

namespace zv {

void ArrangementPlayer::requestSeek(uint64_t timeline)
{
    seekTarget_.store(timeline, std::memory_order_relaxed);
    seekSerial_.fetch_add(1, std::memory_order_release);
}

PathPoint ArrangementPlayer::readerPoint() const
{
    const Published p = published_.load();
    uint64_t t = p.timeline;
    if (seekSerial_.load(std::memory_order_acquire) != p.seekSerial) t = seekTarget_.load(std::memory_order_relaxed);
    return PathPoint{p.path, t, loop_.load()};
}

bool ArrangementPlayer::drainedLastBlock() const { return published_.load().running != 0; }

uint32_t ArrangementPlayer::beginBlock(std::atomic<uint64_t>& position, bool running, uint32_t frames)
{
    LoopRange l;
    if (loop_.tryLoad(l)) blockLoop_ = l; // mid-write: the loop of the last block holds one more
    bool sought = false;
    const uint64_t serial = seekSerial_.load(std::memory_order_acquire);
    if (serial != appliedSerial_) {
        position.store(seekTarget_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        appliedSerial_ = serial;
        sought = true;
    }
    const uint64_t t = position.load(std::memory_order_relaxed);
    const ArrangementSnapshot* snap = snapshot_.load(std::memory_order_seq_cst);
    if (running) {
        jumped_ = !started_ || !wasRunning_ || sought || wrapped_ || t != expected_;
        tailLeft_ = 0;
    } else {
        jumped_ = false;
        // The stop fade reads on from where the last played block ended.
        if (wasRunning_) {
            tailLeft_ = kDeclick;
            tailPath_ = path_;
            tailTimeline_ = expected_;
        }
        if (snap == nullptr || snap->streams.empty()) tailLeft_ = 0;
    }
    wrapped_ = false;
    blockRunning_ = running;
    blockStart_ = t;
    if (running && blockLoop_.active() && t < blockLoop_.end && t + frames > blockLoop_.end)
        frames = uint32_t(blockLoop_.end - t);
    blockTail_ = 0;
    return frames;
}

void ArrangementPlayer::render(float* const* trackBuffers, uint32_t trackCount, uint32_t frames)
{
    blockTail_ = blockRunning_ ? 0 : std::min(tailLeft_, frames);
    // A standing transport walks no graph: nothing reads the track buffers.
    if (!blockRunning_ && blockTail_ == 0) return;
    for (uint32_t i = 0; i < trackCount; ++i) std::memset(trackBuffers[i], 0, size_t(frames) * 2 * sizeof(float));
    const ArrangementSnapshot* snap = snapshot_.load(std::memory_order_seq_cst);
    if (snap == nullptr) return;
    if (blockRunning_) {
        if (jumped_) {
            // What comes after a jump is a new start, not a stream running dry.
            for (const auto& sp : snap->streams) {
                ClipStream& s = *sp;
                s.playing.delivering = false;
                if (s.start <= blockStart_ && blockStart_ < s.end) s.playing.fadeIn = 0;
            }
        }
        renderSpan(*snap, {path_, blockStart_, frames, false}, trackBuffers, trackCount);
    } else if (blockTail_ > 0) {
        const uint32_t done = kDeclick - tailLeft_;
        renderSpan(*snap, {tailPath_ + done, tailTimeline_ + done, blockTail_, true}, trackBuffers, trackCount);
        tailLeft_ -= blockTail_;
    }
}

void ArrangementPlayer::renderSpan(const ArrangementSnapshot& snap, const Span& span, float* const* tracks,
                                   uint32_t trackCount)
{
    const uint64_t t0 = span.timeline;
    const uint64_t t1 = t0 + span.frames;
    for (const ArrangementSnapshot::Track& track : snap.tracks) {
        if (track.index >= trackCount) continue;
        float* buf = tracks[track.index];
        for (std::size_t i = track.firstReaching(t0); i < track.clips.size() && track.clips[i].start < t1; ++i) {
            const ArrangementSnapshot::Clip& c = track.clips[i];
            if (c.end <= t0) continue;
            const uint64_t from = std::max(t0, c.start);
            const uint64_t to = std::min(t1, c.end);
            readClip(c, span, from, uint32_t(to - from), buf + 2 * (from - t0));
        }
    }
}

float ArrangementPlayer::transportGain(const Span& span, uint64_t frame) const
{
    float g = 1.0f;
    if (span.tail) {
        const uint64_t d = (kDeclick - tailLeft_) + (frame - span.timeline);
        g *= (float(kDeclick - d) - 0.5f) / float(kDeclick);
    } else if (blockLoop_.active() && span.timeline < blockLoop_.end) {
        // The frames before a wrap fade out, as the frames after it fade in.
        const uint64_t d = blockLoop_.end - frame;
        if (d <= kDeclick) g *= (float(d) - 0.5f) / float(kDeclick);
    }
    return g;
}

void ArrangementPlayer::readClip(const ArrangementSnapshot::Clip& clip, const Span& span, uint64_t from,
                                 uint32_t count, float* dst)
{
    ClipStream& s = *clip.stream;
    if (s.failed.load(std::memory_order_relaxed)) return;
    const uint64_t k = span.path + (from - span.timeline);
    ClipStream::Playing st = s.playing;
    auto missing = [&] {
        if (st.delivering && !span.tail) {
            underruns_.fetch_add(1, std::memory_order_relaxed);
        }
        st.delivering = false;
        st.fadeIn = 0;
    };
    StreamRing* r = s.ring.load(std::memory_order_acquire);
    if (r == nullptr || !r->claim()) {
        if (!span.tail) {
            missing();
            s.playing = st;
        }
        return;
    }
    uint64_t cr = r->chunkRead.load(std::memory_order_relaxed);
    uint64_t fr = r->frameRead.load(std::memory_order_relaxed);
    const uint64_t cw = r->chunkWrite.load(std::memory_order_acquire);
    uint32_t i = 0;
    while (i < count) {
        if (cr == cw) {
            missing();
            break;
        }
        const StreamChunk& c = r->chunkAt(cr);
        const uint64_t kk = k + i;
        const uint64_t tt = from + i;
        const uint64_t cEnd = c.path + c.count;
        // A run already passed, or written for a path the playhead no longer takes (a seek, a
        // changed loop): dropped.
        bool drop = cEnd <= kk;
        if (!drop) {
            if (c.path <= kk) drop = c.timeline + (kk - c.path) != tt;
            else drop = PathPoint{kk, tt, blockLoop_}.timelineAt(c.path) != c.timeline;
        }
        if (drop) {
            ++cr;
            if (c.silent == 0) fr = c.frameStart + c.count;
            continue;
        }
        if (c.path > kk) {
            // Not there yet. The reader may have written this frame again further on (after a
            // seek it starts over where the playhead now is): everything before that is stale.
            uint64_t gap = c.path - kk;
            uint64_t found = cw;
            for (uint64_t j = cr + 1; j < cw; ++j) {
                const StreamChunk& n = r->chunkAt(j);
                if (n.path <= kk && kk < n.path + n.count && n.timeline + (kk - n.path) == tt) {
                    found = j;
                    break;
                }
                if (n.path > kk) gap = std::min<uint64_t>(gap, n.path - kk);
            }
            if (found != cw) {
                for (; cr < found; ++cr) {
                    const StreamChunk& d = r->chunkAt(cr);
                    if (d.silent == 0) fr = d.frameStart + d.count;
                }
                continue;
            }
            // Silence until it comes.
            const uint32_t n = uint32_t(std::min<uint64_t>(count - i, gap));
            missing();
            i += n;
            continue;
        }
        const uint64_t off = kk - c.path;
        const uint32_t m = uint32_t(std::min<uint64_t>(count - i, cEnd - kk));
        if (c.silent == 0) {
            const uint64_t base = c.frameStart + off;
            float* out = dst + 2 * size_t(i);
            const bool plain = tt - clip.start >= clip.fadeIn && clip.end - (tt + m) >= clip.fadeOut &&
                               st.fadeIn >= kDeclick && transportGain(span, tt) == 1.0f &&
                               transportGain(span, tt + m - 1) == 1.0f;
            if (plain) {
                const float g = clip.gain;
                for (uint32_t j = 0; j < m; ++j) {
                    const float* f = r->frameAt(base + j);
                    out[2 * j] += g * f[0];
                    out[2 * j + 1] += g * f[1];
                }
            } else {
                for (uint32_t j = 0; j < m; ++j) {
                    const uint64_t time = tt + j;
                    float g = clip.gain * transportGain(span, time);
                    const uint64_t intoClip = time - clip.start;
                    const uint64_t left = clip.end - time;
                    if (intoClip < clip.fadeIn) g *= (float(intoClip) + 0.5f) / float(clip.fadeIn);
                    if (left <= clip.fadeOut) g *= (float(left) - 0.5f) / float(clip.fadeOut);
                    if (st.fadeIn < kDeclick) g *= (float(st.fadeIn++) + 0.5f) / float(kDeclick);
                    const float* f = r->frameAt(base + j);
                    out[2 * j] += g * f[0];
                    out[2 * j + 1] += g * f[1];
                }
            }
        }
        st.delivering = true;
        i += m;
        if (kk + m == cEnd) {
            ++cr;
            if (c.silent == 0) fr = c.frameStart + c.count;
        } else if (c.silent == 0) {
            fr = c.frameStart + off + m;
        }
    }
    if (!span.tail) {
        r->frameRead.store(fr, std::memory_order_release);
        r->chunkRead.store(cr, std::memory_order_release);
        r->playedTo.store(k + count, std::memory_order_release);
        s.playing = st;
    }
    r->release();
}

void ArrangementPlayer::endBlock(std::atomic<uint64_t>& position, uint32_t frames)
{
    if (blockRunning_) {
        path_ += frames;
        uint64_t t = blockStart_ + frames;
        if (blockLoop_.active() && blockStart_ < blockLoop_.end && t == blockLoop_.end) {
            t = blockLoop_.start;
            wrapped_ = true;
        }
        position.store(t, std::memory_order_relaxed);
        expected_ = t;
        started_ = true;
    }
    wasRunning_ = blockRunning_;
    Published p;
    p.path = path_;
    p.timeline = blockRunning_ ? expected_ : position.load(std::memory_order_relaxed);
    p.seekSerial = appliedSerial_;
    p.running = blockRunning_ ? 1 : 0;
    published_.store(p);
}

} // namespace zv
