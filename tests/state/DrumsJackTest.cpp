// The drum machine heard through the audio host on a private jackd: a four-on-the-floor pattern
// at 120 BPM puts a kick every 24,000 samples, to within one buffer, also while the main thread
// is blocked.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "PolySynthOnJack.h"
#include "state/DrumMachineState.h"

namespace zv::test {
namespace {

// Notes where in a recording the server had an xrun: frames lost there are lost to the
// recording, not a fault of the clock.
class XrunWatch {
public:
    XrunWatch(const std::string& server, const JackRecorder& rec) : rec_(rec)
    {
        jack_status_t status{};
        client_ = jack_client_open("zv-xruns", jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
        if (!client_) return;
        jack_set_xrun_callback(client_, &XrunWatch::onXrun, this);
        jack_activate(client_);
    }
    ~XrunWatch()
    {
        if (client_) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }
    // Whether an xrun came between two recording frames (give or take a period).
    bool between(std::size_t from, std::size_t to) const
    {
        const int n = std::min(count_.load(std::memory_order_acquire), kMax);
        for (int i = 0; i < n; ++i)
            if (at_[std::size_t(i)] + 512 >= from && at_[std::size_t(i)] <= to + 512) return true;
        return false;
    }

private:
    static constexpr int kMax = 64;
    static int onXrun(void* arg)
    {
        auto* self = static_cast<XrunWatch*>(arg);
        const int i = self->count_.load(std::memory_order_relaxed);
        if (i < kMax) {
            self->at_[std::size_t(i)] = self->rec_.frames();
            self->count_.store(i + 1, std::memory_order_release);
        }
        return 0;
    }
    const JackRecorder& rec_;
    jack_client_t* client_ = nullptr;
    std::array<std::size_t, kMax> at_{};
    std::atomic<int> count_{0};
};

// The poly synth's engine on the private jackd, with the drum machine's editor model attached;
// playing makes the drums current.
class DrumsOnJack : public PolySynthOnJack {
protected:
    void SetUp() override
    {
        PolySynthOnJack::SetUp();
        dm.attach(&s);
    }
    void TearDown() override
    {
        dm.stop();
        PolySynthOnJack::TearDown();
    }

    // Kick onsets heard in frames [from, to) of the recording.
    static std::vector<std::size_t> kicks(const JackRecorder& rec, std::size_t from, std::size_t to)
    {
        return onsets(rec.left(), from, to, 2048);
    }

    DrumMachineState dm;
};

TEST_F(DrumsOnJack, FourOnTheFloorLandsEveryBeatAlsoWhileTheMainThreadIsBlocked)
{
    for (int step : {0, 4, 8, 12}) dm.toggleStep(0, step);
    dm.setTempo(120);
    JackRecorder rec(server.name(), 48000 * 8);
    ASSERT_TRUE(rec.ok());
    XrunWatch xruns(server.name(), rec);
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    dm.play();
    ASSERT_TRUE(s.factoryActive.get()) << "the drums did not start";
    ASSERT_TRUE(waitFrames(rec, 48000));
    // The main thread does nothing for 200 ms, twice, while the pattern plays on.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    drainEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(waitFor([&] { return rec.frames() >= 48000 * 7; }, 30000));
    const std::size_t end = rec.frames();
    const auto found = kicks(rec, 0, end);
    ASSERT_GE(found.size(), 6u) << "too few kicks";
    // Every beat lands 24,000 samples after the last, to within a buffer; a gap off the beat
    // is excused only by an xrun that lost frames of the recording between the two kicks, and
    // most gaps must be on the beat.
    const int64_t buffer = 256;
    std::size_t onBeat = 0;
    for (std::size_t i = 1; i < found.size(); ++i) {
        const int64_t gap = int64_t(found[i]) - int64_t(found[i - 1]);
        if (std::abs(gap - 24000) <= buffer) {
            ++onBeat;
            continue;
        }
        EXPECT_TRUE(xruns.between(found[i - 1], found[i])) << "kick " << i << " came " << gap << " samples after the last";
    }
    EXPECT_GE(2 * onBeat, found.size() - 1) << onBeat << " of " << found.size() - 1 << " beats on time";
    // The editor followed the clock (from its published position) while it played.
    EXPECT_TRUE(waitFor([&] { return dm.currentStep() != 0; }, 5000));
}

TEST_F(DrumsOnJack, VoiceSettingsChangeWhatTheVoiceSounds)
{
    // A kick at the default pitch, then an octave up: the second rings at twice the rate.
    JackRecorder rec(server.name(), 48000 * 6);
    ASSERT_TRUE(rec.ok());
    ASSERT_TRUE(rec.connectFrom("Zelvar"));
    auto crossings = [&](std::size_t from) {
        int n = 0;
        const auto& x = rec.left();
        for (std::size_t i = from + 1; i < from + 6000; ++i) n += (x[i - 1] < 0) != (x[i] < 0) ? 1 : 0;
        return n;
    };
    auto hit = [&] {
        const std::size_t before = rec.frames();
        dm.triggerPad(0);
        EXPECT_TRUE(waitFrames(rec, before + 24000));
        const auto found = onsets(rec.left(), before, before + 24000, 2048);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? 0 : crossings(found[0]);
    };
    ASSERT_TRUE(waitFrames(rec, 4800));
    const int low = hit();
    dm.setVoiceParam(0, "pitch", 12);
    const int high = hit();
    EXPECT_NEAR(double(high) / std::max(low, 1), 2.0, 0.25) << low << " then " << high << " crossings";
    dm.setVoiceParam(0, "level", 0);
    const std::size_t before = rec.frames();
    dm.triggerPad(0);
    ASSERT_TRUE(waitFrames(rec, before + 24000));
    EXPECT_TRUE(onsets(rec.left(), before, before + 24000, 2048).empty()) << "level 0 still sounds";
}

} // namespace
} // namespace zv::test
