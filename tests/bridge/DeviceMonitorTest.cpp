// The device monitor with a scripted device list: debounce, death, return and rate changes,
// and the queries' filtering.
#include "bridge/audio/AudioDeviceMonitor.h"
#include "platform/Notifications.h"
#include "support/ChildProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using zv::AudioDeviceMonitor;
using zv::AudioDeviceSnapshot;

namespace {

class ScriptedSource : public zv::AudioDeviceSource {
public:
    std::vector<AudioDeviceSnapshot> probe() override {
        std::lock_guard lock(mutex);
        return devices;
    }
    void set(std::vector<AudioDeviceSnapshot> d) {
        std::lock_guard lock(mutex);
        devices = std::move(d);
    }
    std::mutex mutex;
    std::vector<AudioDeviceSnapshot> devices;
};

AudioDeviceSnapshot out(const char* uid, const char* name, double rate = 48000) {
    return {uid, name, 2, 0, rate};
}

struct Heard {
    struct Event {
        QString name;
        QVariantMap info;
        qint64 atMs;
    };
    std::vector<Event> events;
    QElapsedTimer clock;
    std::vector<QMetaObject::Connection> conns;
    Heard() {
        clock.start();
        auto& hub = zv::Notifications::shared();
        auto add = [this](const char* n) {
            return [this, n](const QVariant& v) { events.push_back({n, v.toMap(), clock.elapsed()}); };
        };
        conns.push_back(QObject::connect(&hub, &zv::Notifications::zvAudioDeviceListChanged, add("list")));
        conns.push_back(QObject::connect(&hub, &zv::Notifications::zvAudioDeviceDied, add("died")));
        conns.push_back(QObject::connect(&hub, &zv::Notifications::zvAudioDeviceSampleRateChanged, add("rate")));
    }
    ~Heard() {
        for (auto& c : conns) QObject::disconnect(c);
    }
    int count(const char* n) const {
        return int(std::count_if(events.begin(), events.end(), [n](const Event& e) { return e.name == n; }));
    }
};

void pump(std::chrono::milliseconds span) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < span.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(2ms);
    }
}

struct Fixture {
    std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
    Fixture() { AudioDeviceMonitor::setSource(source); }
    ~Fixture() { AudioDeviceMonitor::setSource(nullptr); }
};

} // namespace

TEST(DeviceMonitor, QueriesListOnlyUsableOutputs) {
    Fixture f;
    f.source->set({
        out("jack:system", "system"),
        {"jack:mic", "mic", 0, 2, 48000},        // input only
        {"jack:silent", "silent", 0, 0, 48000},  // no channels at all
        {"", "no uid", 2, 0, 48000},
        {"jack:noname", "", 2, 0, 48000},
        out("jack:second", "second", 44100),
    });
    const auto list = AudioDeviceMonitor::allOutputDevices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].uid, "jack:system");
    EXPECT_EQ(list[1].name, "second");
    EXPECT_NE(list[0].id, 0u);
    EXPECT_EQ(AudioDeviceMonitor::deviceID("jack:system"), list[0].id) << "ids are stable";
    EXPECT_TRUE(AudioDeviceMonitor::deviceID("jack:mic").has_value()) << "input devices are found by UID";
    EXPECT_FALSE(AudioDeviceMonitor::deviceID("jack:nobody").has_value());
    EXPECT_EQ(AudioDeviceMonitor::uid(list[1].id), "jack:second");
    EXPECT_EQ(AudioDeviceMonitor::name(list[1].id), "second");
    EXPECT_EQ(AudioDeviceMonitor::nominalSampleRate(list[1].id), 44100.0);
    EXPECT_FALSE(AudioDeviceMonitor::uid(0).has_value());
    EXPECT_EQ(AudioDeviceMonitor::nominalSampleRate(0), 0.0);

    f.source->set({});
    EXPECT_TRUE(AudioDeviceMonitor::allOutputDevices().empty());
    EXPECT_FALSE(AudioDeviceMonitor::deviceID("jack:system").has_value());
    EXPECT_FALSE(AudioDeviceMonitor::name(list[0].id).has_value());
}

TEST(DeviceMonitor, BurstOfChangesGivesOneNotificationAfterTheLast) {
    Fixture f;
    f.source->set({out("jack:a", "a")});
    AudioDeviceMonitor monitor(20ms);
    pump(100ms);
    Heard heard;
    qint64 lastChange = 0;
    for (int i = 0; i < 5; ++i) {
        std::vector<AudioDeviceSnapshot> d = {out("jack:a", "a")};
        for (int k = 0; k <= i; ++k) d.push_back(out(qPrintable("jack:x" + QString::number(k)), "x"));
        // Taken before the change: the monitor's thread may see it at once.
        lastChange = heard.clock.elapsed();
        f.source->set(d);
        pump(40ms);
    }
    EXPECT_EQ(heard.count("list"), 0) << "still inside the burst";
    pump(600ms);
    ASSERT_EQ(heard.count("list"), 1);
    // Only the lower bound is certain: a loaded machine may deliver the notification late.
    const qint64 delay = heard.events[0].atMs - lastChange;
    EXPECT_GE(delay, 249);  // whole milliseconds on both sides
}

TEST(DeviceMonitor, WatchedDeviceDiesOnceAndComesBack) {
    Fixture f;
    f.source->set({out("jack:system", "system")});
    AudioDeviceMonitor monitor(20ms);
    const auto id = AudioDeviceMonitor::deviceID("jack:system");
    ASSERT_TRUE(id);
    monitor.watch(0);
    EXPECT_FALSE(monitor.isWatching(0));
    monitor.watch(*id);
    monitor.watch(*id);
    pump(100ms);
    Heard heard;

    f.source->set({});
    pump(500ms);
    ASSERT_EQ(heard.count("died"), 1);
    EXPECT_EQ(heard.events[0].info.value("deviceID").toUInt(), *id);
    EXPECT_FALSE(monitor.isWatching(*id));
    EXPECT_EQ(heard.count("list"), 1);

    f.source->set({out("jack:system", "system")});
    pump(500ms);
    EXPECT_EQ(heard.count("died"), 1) << "no listener left until watched again";
    EXPECT_EQ(heard.count("list"), 2) << "the return is a list change";
    EXPECT_EQ(AudioDeviceMonitor::deviceID("jack:system"), id) << "the returned device keeps its id";
}

TEST(DeviceMonitor, RateChangeOfAWatchedDevice) {
    Fixture f;
    f.source->set({out("jack:system", "system", 48000)});
    AudioDeviceMonitor monitor(20ms);
    const auto id = AudioDeviceMonitor::deviceID("jack:system");
    ASSERT_TRUE(id);
    monitor.watch(*id);
    pump(100ms);
    Heard heard;
    f.source->set({out("jack:system", "system", 44100)});
    pump(200ms);
    f.source->set({out("jack:system", "system", 0)});  // unreadable
    pump(200ms);
    ASSERT_EQ(heard.count("rate"), 2);
    EXPECT_EQ(heard.events[0].info.value("sampleRate").toDouble(), 44100.0);
    EXPECT_EQ(heard.events[0].info.value("deviceID").toUInt(), *id);
    EXPECT_EQ(heard.events[1].info.value("sampleRate").toDouble(), 0.0);
}

// Probing a machine without a sound card or server finds nothing and prints nothing: the
// monitor probes every second.
TEST(DeviceMonitor, ProbingWithoutDevicesPrintsNothing) {
    const auto child = zv::test::runInChild([] {
        zv::test::unplugAudioServers();
        zv::RtAudioDeviceSource source;
        int found = 0;
        for (int i = 0; i < 3; ++i) found += int(source.probe().size());
        return found > 0 ? 10 : 0;
    });
    if (child.exitCode == 10) GTEST_SKIP() << "this machine has devices";
    ASSERT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.output, "");
}
