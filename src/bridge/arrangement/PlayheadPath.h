#pragma once
// Where the playhead goes from a known point: straight on, or, with the loop on and the playhead
// before the loop end, around the loop for ever. The render callback plays along this path and
// the stream reader reads ahead along it, so both agree on which timeline frame comes at which
// path frame. A path frame counts frames the transport has advanced; it never jumps back, while
// the timeline position does at a loop wrap or a seek.
//
// SeqLock hands a small record from one writer to readers on other threads without a lock: the
// writer never waits, a reader retries while a write is under way.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace zv {

struct LoopRange {
    uint64_t start = 0;
    uint64_t end = 0;
    // A loop plays only when it has a length.
    bool active() const { return start < end; }
    bool operator==(const LoopRange&) const = default;
};

struct PathPoint {
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    uint64_t path = 0;     // path frame of this point
    uint64_t timeline = 0; // timeline frame the playhead is at there
    LoopRange loop;

    // True when the playhead wraps at the loop end from here.
    bool wraps() const { return loop.active() && timeline < loop.end; }

    // The timeline frame at path frame p (p at or after this point).
    uint64_t timelineAt(uint64_t p) const
    {
        const uint64_t d = p - path;
        if (!wraps() || d < loop.end - timeline) return timeline + d;
        return loop.start + (d - (loop.end - timeline)) % (loop.end - loop.start);
    }

    // Frames from path frame p on whose timeline frames follow each other (up to the next wrap).
    uint64_t runFrom(uint64_t p) const
    {
        if (!wraps()) return kNever;
        return loop.end - timelineAt(p);
    }

    // The first path frame at or after p whose timeline frame lies in [from, to), or kNever.
    uint64_t nextInside(uint64_t p, uint64_t from, uint64_t to) const
    {
        if (from >= to) return kNever;
        uint64_t t = timelineAt(p);
        // At most three legs: the rest of this one, the first loop pass, and (never) more, since
        // every later pass repeats the first.
        for (int leg = 0; leg < 3; ++leg) {
            const uint64_t legEnd = wraps() ? loop.end : kNever;
            if (t >= from && t < to) return p;
            if (t < from && from < legEnd) return p + (from - t);
            if (legEnd == kNever) return kNever;
            p += legEnd - t;
            t = loop.start;
        }
        return kNever;
    }
};

template <class T>
class SeqLock {
    static_assert(std::is_trivially_copyable_v<T>);
    static constexpr std::size_t kWords = (sizeof(T) + 7) / 8;

public:
    // One writer thread only.
    void store(const T& value)
    {
        const uint64_t s = seq_.load(std::memory_order_relaxed);
        seq_.store(s + 1, std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        uint64_t w[kWords] = {};
        std::memcpy(w, &value, sizeof(T));
        for (std::size_t i = 0; i < kWords; ++i) words_[i].store(w[i], std::memory_order_relaxed);
        seq_.store(s + 2, std::memory_order_release);
    }

    // False while a write is under way (the caller keeps what it had or tries again).
    bool tryLoad(T& out) const
    {
        const uint64_t s1 = seq_.load(std::memory_order_acquire);
        if ((s1 & 1) != 0) return false;
        uint64_t w[kWords];
        for (std::size_t i = 0; i < kWords; ++i) w[i] = words_[i].load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (seq_.load(std::memory_order_relaxed) != s1) return false;
        std::memcpy(&out, w, sizeof(T));
        return true;
    }

    // Off the audio thread only: retries until it reads a whole record.
    T load() const
    {
        T v{};
        while (!tryLoad(v)) {
        }
        return v;
    }

private:
    std::atomic<uint64_t> seq_{0};
    std::array<std::atomic<uint64_t>, kWords> words_{};
};

} // namespace zv
