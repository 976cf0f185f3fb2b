#include "bridge/ClipNoteScheduler.h"

#include <algorithm>

namespace zv {

void ClipNoteSchedule::add(uint64_t clipBegin, uint64_t clipEnd, uint64_t key, uint8_t pitch, uint8_t velocity,
                           uint64_t startInClip, uint64_t duration, int32_t track)
{
    if (clipEnd <= clipBegin || startInClip >= clipEnd - clipBegin) return;
    const uint64_t on = clipBegin + startInClip;
    const uint64_t end = duration > UINT64_MAX - on ? UINT64_MAX : on + duration;
    notes.push_back({on, std::min(end, clipEnd), key, pitch, velocity, track});
}

void ClipNoteSchedule::finish()
{
    // Stable: of notes sharing a key, the one added first is kept.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.key < b.key; });
    notes.erase(std::unique(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.key == b.key; }),
                notes.end());
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.on < b.on; });
    byKey.clear();
    byKey.reserve(notes.size());
    for (uint32_t i = 0; i < notes.size(); ++i) byKey.emplace_back(notes[i].key, i);
    std::sort(byKey.begin(), byKey.end());
}

int64_t ClipNoteSchedule::find(uint64_t key) const
{
    auto it = std::lower_bound(byKey.begin(), byKey.end(), std::pair<uint64_t, uint32_t>{key, 0});
    return it != byKey.end() && it->first == key ? int64_t(it->second) : -1;
}

ClipNoteScheduler::~ClipNoteScheduler() = default;

ClipNoteScheduler& ClipNoteScheduler::shared()
{
    static ClipNoteScheduler scheduler;
    return scheduler;
}

void ClipNoteScheduler::publish(std::unique_ptr<ClipNoteSchedule> schedule)
{
    schedule->sequence = ++nextSequence_;
    ClipNoteSchedule* raw = schedule.get();
    owned_.push_back(std::move(schedule));
    // A schedule still pending was never seen by the audio thread.
    ClipNoteSchedule* unseen = pending_.exchange(raw, std::memory_order_acq_rel);
    // The audio thread only moves to newer schedules: everything older than the one it runs is
    // free, and so is one it never took.
    const uint64_t inUse = inUse_.load(std::memory_order_acquire);
    std::erase_if(owned_, [&](const std::unique_ptr<ClipNoteSchedule>& s) {
        return s.get() == unseen || (s->sequence < inUse && s.get() != raw);
    });
}

bool ClipNoteScheduler::drain(std::vector<Event>& out)
{
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    for (; tail != head; ++tail) out.push_back(reports_[tail % kReportCapacity]);
    tail_.store(tail, std::memory_order_release);
    return !lost_.exchange(false, std::memory_order_acq_rel);
}

void ClipNoteScheduler::report(Event e, Sink* sink)
{
    if (sink != nullptr) e.voice = int8_t(sink->clipNote(e));
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kReportCapacity) {
        lost_.store(true, std::memory_order_release);
        return;
    }
    reports_[head % kReportCapacity] = e;
    head_.store(head + 1, std::memory_order_release);
}

void ClipNoteScheduler::stopAt(int slot, uint64_t at, uint32_t offset, Sink* sink)
{
    const Sounding s = soundingNotes_[std::size_t(slot)];
    soundingNotes_[std::size_t(slot)] = soundingNotes_[std::size_t(--sounding_)];
    report({at, offset, s.key, s.pitch, 0, false, -1, s.track}, sink);
}

void ClipNoteScheduler::releaseAll(uint64_t at, Sink* sink)
{
    while (sounding_ > 0) stopAt(sounding_ - 1, at, 0, sink);
}

void ClipNoteScheduler::begin(uint32_t index, uint64_t at, uint32_t offset, Sink* sink)
{
    const ClipNoteSchedule::Note& n = current_->notes[index];
    for (int i = 0; i < sounding_; ++i)
        if (soundingNotes_[std::size_t(i)].key == n.key) return; // already sounding: never doubled
    if (sounding_ >= kMaxSounding) return;                       // never started, so never stuck
    soundingNotes_[std::size_t(sounding_++)] = {n.key, n.off, n.pitch, n.track};
    report({at, offset, n.key, n.pitch, n.velocity, true, -1, n.track}, sink);
}

std::size_t ClipNoteScheduler::firstFrom(uint64_t position) const
{
    if (current_ == nullptr) return 0;
    const auto& v = current_->notes;
    return std::size_t(std::lower_bound(v.begin(), v.end(), position,
                                        [](const ClipNoteSchedule::Note& n, uint64_t p) { return n.on < p; }) -
                       v.begin());
}

void ClipNoteScheduler::adopt(uint64_t position, Sink* sink)
{
    ClipNoteSchedule* next = pending_.exchange(nullptr, std::memory_order_acq_rel);
    if (next == nullptr) return;
    current_ = next;
    inUse_.store(next->sequence, std::memory_order_release);
    // A note that sounds on where the new schedule still has it running keeps sounding (its end
    // may have moved); every other one stops here.
    for (int i = sounding_ - 1; i >= 0; --i) {
        Sounding& s = soundingNotes_[std::size_t(i)];
        const int64_t j = next->find(s.key);
        const bool runs = j >= 0 && next->notes[std::size_t(j)].on <= position && position < next->notes[std::size_t(j)].off;
        if (runs) s.off = next->notes[std::size_t(j)].off;
        else stopAt(i, position, 0, sink);
    }
    cursor_ = firstFrom(position);
}

void ClipNoteScheduler::render(uint64_t position, uint32_t frames, bool running, Sink* sink)
{
    adopt(position, sink);
    if (restart_.exchange(false, std::memory_order_acq_rel)) fresh_ = true;
    if (!running) {
        releaseAll(position, sink);
        fresh_ = true;
        return;
    }
    if (fresh_ || position != expected_) {
        // Started, or jumped: what sounded stops, and notes running across the new place start there.
        releaseAll(position, sink);
        fresh_ = false;
        cursor_ = firstFrom(position);
        if (current_ != nullptr)
            for (uint32_t i = 0; i < cursor_; ++i)
                if (current_->notes[i].off > position) begin(i, position, 0, sink);
    }
    const uint64_t end = position + frames;
    const std::size_t count = current_ != nullptr ? current_->notes.size() : 0;
    for (;;) {
        // The next stop and the next start; at one time stops come first, so a note played again
        // right where it ended sounds again.
        int stopSlot = -1;
        uint64_t stopAtTime = UINT64_MAX;
        for (int i = 0; i < sounding_; ++i)
            if (soundingNotes_[std::size_t(i)].off < stopAtTime) stopAtTime = soundingNotes_[std::size_t(stopSlot = i)].off;
        const uint64_t startAt = cursor_ < count ? current_->notes[cursor_].on : UINT64_MAX;
        if (stopSlot >= 0 && stopAtTime < end && stopAtTime <= startAt) {
            stopAt(stopSlot, stopAtTime, uint32_t(stopAtTime - position), sink);
        } else if (startAt < end) {
            begin(uint32_t(cursor_++), startAt, uint32_t(startAt - position), sink);
        } else {
            break;
        }
    }
    expected_ = end;
}

uint64_t ClipNoteScheduler::nextTime() const
{
    const std::size_t count = current_ != nullptr ? current_->notes.size() : 0;
    uint64_t next = cursor_ < count ? current_->notes[cursor_].on : UINT64_MAX;
    for (int i = 0; i < sounding_; ++i) next = std::min(next, soundingNotes_[std::size_t(i)].off);
    return next;
}

uint32_t ClipNoteScheduler::play(uint64_t position, uint32_t frames, bool running, Sink* sink)
{
    if (frames == 0) return 0;
    render(position, 1, running, sink);
    if (!running || frames == 1) return frames;
    // A schedule handed over meanwhile is taken up at the next frame.
    const uint64_t next = pending_.load(std::memory_order_relaxed) != nullptr ? position + 1 : nextTime();
    const uint32_t n = uint32_t(std::clamp<uint64_t>(next > position ? next - position : 1, 1, frames));
    expected_ = position + n;
    return n;
}

} // namespace zv
