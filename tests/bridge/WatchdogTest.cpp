// The audio watchdog with a short period and a heartbeat the test drives.
#include "bridge/audio/AudioWatchdog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto kPeriod = 40ms;
// For the cases where nothing may happen: a loaded machine can hold the test thread for longer
// than two short periods, which would look like a stall.
constexpr auto kCalmPeriod = 250ms;

struct Rig {
    std::atomic<uint64_t> heartbeat{0};
    bool hostRunning = true;
    std::vector<std::string> events;  // "warn:<text>", "restart"
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    std::unique_ptr<zv::AudioWatchdog> dog;

    std::chrono::milliseconds period;

    explicit Rig(std::chrono::milliseconds p = kPeriod) : period(p) {
        zv::AudioWatchdog::Requests r;
        r.heartbeat = [this] { return heartbeat.load(std::memory_order_relaxed); };
        r.hostRunning = [this] { return hostRunning; };
        r.raiseAudioWarning = [this](const QString& t) { events.push_back("warn:" + t.toStdString()); };
        r.attemptAudioRestart = [this] { events.push_back("restart"); };
        dog = std::make_unique<zv::AudioWatchdog>(owner.get(), std::move(r), period);
    }
    int restarts() const { return int(std::count(events.begin(), events.end(), "restart")); }
    // Runs the main loop for `periods` check periods, optionally beating every 10 ms.
    void run(double periods, bool beating = false) {
        QElapsedTimer t;
        t.start();
        const qint64 span = qint64(periods * double(period.count()));
        while (t.elapsed() < span) {
            if (beating) heartbeat.fetch_add(1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(beating ? 10ms : 2ms);
        }
    }
};

} // namespace

TEST(Watchdog, StallTextUsesTheShortestDecimal) {
    EXPECT_EQ(zv::AudioWatchdog::stallText(4.0).toStdString(), "Audio callback stalled 4.0s \u2014 attempting restart");
    EXPECT_EQ(zv::AudioWatchdog::stallText(0.08).toStdString(), "Audio callback stalled 0.08s \u2014 attempting restart");
    EXPECT_EQ(zv::AudioWatchdog::stallText(12.0).toStdString(), "Audio callback stalled 12.0s \u2014 attempting restart");
}

TEST(Watchdog, RunningCallbackIsNeverRestarted) {
    Rig rig(kCalmPeriod);
    rig.dog->start();
    rig.run(12, true);
    EXPECT_TRUE(rig.events.empty());
}

TEST(Watchdog, SilenceGivesOneRequestUntilAcknowledged) {
    Rig rig;
    rig.dog->start();
    rig.dog->start();  // one timer only: a second thread would double the requests
    rig.run(3.5);
    ASSERT_EQ(rig.events.size(), 2u);
    EXPECT_EQ(rig.events[0], "warn:Audio callback stalled 0.08s \u2014 attempting restart");
    EXPECT_EQ(rig.events[1], "restart");
    rig.run(10);
    EXPECT_EQ(rig.restarts(), 1) << "no second request while unacknowledged";

    rig.dog->acknowledgeRestart();
    rig.run(3.5);
    EXPECT_EQ(rig.restarts(), 2) << "still silent: a new request two checks after the acknowledgement";

    rig.dog->acknowledgeRestart();
    rig.run(10, true);
    EXPECT_EQ(rig.restarts(), 2) << "a callback that runs again is left alone";
}

TEST(Watchdog, OneUnchangedCheckRequestsNothing) {
    Rig rig(kCalmPeriod);
    rig.dog->start();
    for (int i = 0; i < 6; ++i) {
        rig.run(1.0);  // at most one check without a beat
        rig.heartbeat.fetch_add(1);
    }
    EXPECT_TRUE(rig.events.empty());
}

TEST(Watchdog, WrappedHeartbeatCountsAsAChange) {
    Rig rig(kCalmPeriod);
    rig.heartbeat = UINT64_MAX;
    rig.dog->start();
    rig.run(1.5);
    rig.heartbeat = 0;  // wrapped
    rig.run(1.0);
    rig.heartbeat = 1000000;  // jumped
    rig.run(1.0);
    EXPECT_TRUE(rig.events.empty());
}

TEST(Watchdog, StoppedOrHeadlessEngineIsNeverRestarted) {
    Rig rig;
    rig.hostRunning = false;
    rig.dog->start();
    rig.run(12);
    EXPECT_TRUE(rig.events.empty());
    // Once the host runs (and then stalls), the request comes.
    rig.hostRunning = true;
    rig.run(3.5);
    EXPECT_EQ(rig.restarts(), 1);
}

TEST(Watchdog, GoneOwnerOrStoppedWatchdogAsksNothing) {
    Rig rig;
    rig.dog->start();
    rig.owner.reset();
    rig.run(6);
    EXPECT_TRUE(rig.events.empty());

    Rig other;
    other.dog->start();
    other.dog->stop();
    EXPECT_FALSE(other.dog->isStarted());
    other.run(6);
    EXPECT_TRUE(other.events.empty());
}
