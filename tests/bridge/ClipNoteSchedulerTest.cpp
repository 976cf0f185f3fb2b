// Clip notes played from the audio clock: each start and stop at its frame in the buffer that
// holds it, across buffer edges, clip ends, jumps, stops and schedules handed over mid-play, with
// nothing left sounding and nothing allocated on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/ClipNoteScheduler.h"
#include "support/AllocationChecker.h"

namespace zv::test {
namespace {

struct N {
    uint64_t clipBegin, clipEnd, key;
    uint8_t pitch;
    uint64_t at, length; // within the clip
};

std::unique_ptr<ClipNoteSchedule> scheduleOf(const std::vector<N>& notes)
{
    auto s = std::make_unique<ClipNoteSchedule>();
    for (const N& n : notes) s->add(n.clipBegin, n.clipEnd, n.key, n.pitch, 100, n.at, n.length);
    s->finish();
    return s;
}

// Writes "on 60 +12" / "off 60 +40" per event, the frame in its buffer after the sign.
class Trace : public ClipNoteScheduler::Sink {
public:
    int clipNote(const ClipNoteScheduler::Event& e) override
    {
        seen.push_back(std::string(e.on ? "on " : "off ") + std::to_string(e.pitch) + " +" + std::to_string(e.offset));
        return -1;
    }
    std::vector<std::string> take()
    {
        auto out = std::move(seen);
        seen.clear();
        return out;
    }
    std::vector<std::string> seen;
};

struct Block {
    uint64_t position;
    uint32_t frames;
    std::vector<std::string> expected;
    bool running = true;
    std::vector<N> swapTo = {}; // a schedule handed over before this block
    bool swap = false;
};

TEST(ClipNoteScheduler, StartsAndStopsEachNoteAtItsFrameInTheBufferThatHoldsIt)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<N> notes;
        std::vector<Block> blocks;
    };
    const Case cases[] = {
        {"a note inside one buffer and ending in the next",
         {{0, 48000, 1, 60, 100, 200}},
         {{0, 256, V{"on 60 +100"}}, {256, 256, V{"off 60 +44"}}, {512, 256, V{}}}},
        {"a note on the last frame of a buffer, one on the first of the next, one ending on a buffer's end",
         {{0, 48000, 1, 60, 255, 257}, {0, 48000, 2, 62, 256, 10}},
         {{0, 256, V{"on 60 +255"}}, {256, 256, V{"on 62 +0", "off 62 +10"}}, {512, 256, V{"off 60 +0"}}}},
        {"a note running past its clip's end stops where the clip ends",
         {{1000, 2000, 1, 64, 900, 5000}},
         {{1792, 256, V{"on 64 +108", "off 64 +208"}}, {2048, 4096, V{}}}},
        {"a note starting at or after its clip's end is never heard",
         {{0, 1000, 1, 64, 1000, 10}, {0, 1000, 2, 65, 5000, 10}},
         {{0, 8192, V{}}}},
        {"starting at 0 plays a note at 0",
         {{0, 48000, 1, 60, 0, 64}},
         {{0, 128, V{"on 60 +0", "off 60 +64"}}}},
        {"a stop comes before a start at one frame, so a repeated pitch sounds again",
         {{0, 48000, 1, 60, 0, 100}, {0, 48000, 2, 60, 100, 200}},
         {{0, 256, V{"on 60 +0", "off 60 +100", "on 60 +100"}}, {256, 256, V{"off 60 +44"}}}},
        {"a note without length starts and stops on its frame",
         {{0, 48000, 1, 67, 30, 0}},
         {{0, 64, V{"on 67 +30", "off 67 +30"}}}},
        {"a loop wrap stops the held note and plays the loop start again",
         {{0, 48000, 1, 60, 10, 100}, {0, 48000, 2, 62, 300, 4000}},
         {{0, 256, V{"on 60 +10", "off 60 +110"}},
          {256, 256, V{"on 62 +44"}},
          {0, 256, V{"off 62 +0", "on 60 +10", "off 60 +110"}}}},
        {"a note held across a loop start sounds once from the wrap on, never doubled",
         {{0, 48000, 1, 60, 100, 4000}},
         {{0, 256, V{"on 60 +100"}}, {256, 256, V{}}, {128, 256, V{"off 60 +0", "on 60 +0"}}, {384, 256, V{}}}},
        {"a seek forward stops what sounds; a note running at the new place starts there, passed ones stay quiet",
         {{0, 48000, 1, 60, 10, 100}, {0, 48000, 2, 62, 2000, 100}, {0, 48000, 3, 64, 5000, 4000}, {0, 48000, 4, 65, 6100, 50}},
         {{0, 256, V{"on 60 +10", "off 60 +110"}}, {6000, 256, V{"on 64 +0", "on 65 +100", "off 65 +150"}}}},
        {"a seek back into a note starts it there",
         {{0, 48000, 1, 60, 100, 4000}},
         {{8192, 256, V{}}, {1000, 256, V{"on 60 +0"}}}},
        {"stopping the transport stops every note; starting again plays what runs there",
         {{0, 48000, 1, 60, 0, 4000}, {0, 48000, 2, 64, 0, 4000}},
         {{0, 256, V{"on 60 +0", "on 64 +0"}}, {256, 256, V{"off 64 +0", "off 60 +0"}, false},
          {256, 256, V{}, false}, {256, 256, V{"on 60 +0", "on 64 +0"}}}},
        {"the same note twice in a schedule sounds once",
         {{0, 48000, 7, 60, 10, 20}, {0, 48000, 7, 60, 10, 20}},
         {{0, 64, V{"on 60 +10", "off 60 +30"}}}},
        {"a clip deleted under a sounding note stops it at once",
         {{0, 48000, 1, 60, 10, 4000}},
         {{0, 256, V{"on 60 +10"}}, {256, 256, V{"off 60 +0"}, true, {}, true}, {512, 8192, V{}}}},
        {"a clip moved keeps a note that still runs there, with its new end",
         {{0, 48000, 1, 60, 10, 4000}},
         {{0, 256, V{"on 60 +10"}}, {256, 256, V{"off 60 +44"}, true, {{0, 300, 1, 60, 10, 4000}}, true}}},
        {"a clip moved away from the playhead stops its note; one moved under it is not started midway",
         {{0, 48000, 1, 60, 10, 4000}},
         {{0, 256, V{"on 60 +10"}},
          {256, 256, V{"off 60 +0", "on 62 +100"}, true, {{20000, 48000, 1, 60, 10, 4000}, {0, 48000, 2, 61, 0, 8000}, {0, 48000, 3, 62, 356, 200}}, true},
          {512, 256, V{"off 62 +44"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipNoteScheduler sched;
        Trace trace;
        sched.publish(scheduleOf(c.notes));
        for (const Block& b : c.blocks) {
            if (b.swap) sched.publish(scheduleOf(b.swapTo));
            sched.render(b.position, b.frames, b.running, &trace);
            EXPECT_EQ(trace.take(), b.expected) << "block at " << b.position;
        }
        sched.render(0, 64, false, &trace);
        EXPECT_EQ(sched.soundingCount(), 0) << "a note is left sounding";
    }
}

// The render callback's use: every start and stop lands on the first frame of a block that begins
// on its sample, and the blocks cover the buffer.
TEST(ClipNoteScheduler, BlocksEndWhereTheNextNoteIsDue)
{
    ClipNoteScheduler sched;
    sched.publish(scheduleOf({{0, 48000, 1, 60, 0, 300}, {0, 48000, 2, 62, 77, 1}, {0, 48000, 3, 64, 511, 600},
                              {0, 48000, 4, 65, 512, 3}}));
    struct Seen : ClipNoteScheduler::Sink {
        int clipNote(const ClipNoteScheduler::Event& e) override
        {
            at.push_back(e.at);
            offsets.push_back(e.offset);
            return -1;
        }
        std::vector<uint64_t> at;
        std::vector<uint32_t> offsets;
    } seen;
    uint64_t position = 0;
    std::vector<uint64_t> blockStarts;
    for (int buffer = 0; buffer < 8; ++buffer) {
        for (uint32_t done = 0; done < 256;) {
            const uint32_t n = sched.play(position, 256 - done, true, &seen);
            ASSERT_GE(n, 1u);
            blockStarts.push_back(position);
            position += n;
            done += n;
        }
    }
    EXPECT_EQ(position, 8u * 256u);
    EXPECT_EQ(seen.at, (std::vector<uint64_t>{0, 77, 78, 300, 511, 512, 515, 1111}));
    for (std::size_t i = 0; i < seen.at.size(); ++i) {
        EXPECT_EQ(seen.offsets[i], 0u) << "event " << i;
        EXPECT_NE(std::find(blockStarts.begin(), blockStarts.end(), seen.at[i]), blockStarts.end()) << "event " << i;
    }
}

TEST(ClipNoteScheduler, PlayingAllocatesNothingAndReportsReachTheMainThread)
{
    ClipNoteScheduler sched;
    std::vector<N> notes;
    for (uint64_t k = 0; k < 400; ++k) notes.push_back({0, 1 << 20, k, uint8_t(36 + k % 48), k * 97, 500 + k % 700});
    sched.publish(scheduleOf(notes));
    auto moved = notes;
    for (N& n : moved) n.clipEnd = 30000;
    std::vector<ClipNoteScheduler::Event> reports;
    reports.reserve(ClipNoteScheduler::kReportCapacity);
    uint64_t position = 0;
    int starts = 0, stops = 0;
    for (int buffer = 0; buffer < 200; ++buffer) {
        if (buffer == 50) sched.publish(scheduleOf(moved)); // main thread: may allocate
        if (buffer == 120) position = 4096;                   // a loop wrap
        {
            NoAllocationGuard guard("clip notes in the render path");
            for (uint32_t done = 0; done < 256;) {
                const uint32_t n = sched.play(position, 256 - done, buffer < 190, nullptr);
                position += n;
                done += n;
            }
        }
        reports.clear();
        ASSERT_TRUE(sched.drain(reports)) << "no report lost";
        for (const auto& e : reports) (e.on ? starts : stops) += 1;
    }
    EXPECT_GT(starts, 100);
    EXPECT_EQ(starts, stops) << "every start has its stop";
    EXPECT_EQ(sched.soundingCount(), 0);
}

} // namespace
} // namespace zv::test
