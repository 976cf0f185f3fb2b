// The device monitor on a private jackd that is killed and started again.
#include "bridge/audio/AudioDeviceMonitor.h"
#include "native/AudioHostJack.h"
#include "platform/Notifications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using zv::AudioDeviceMonitor;

namespace {
template <typename Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds timeout) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}
} // namespace

TEST(DeviceMonitorJack, ServerDeathAndReturn) {
    zv::test::PrivateJackd server(48000);
    ASSERT_TRUE(server.running());
    zv::test::JackServerEnv env(server.name());
    AudioDeviceMonitor::setSource(nullptr);

    const auto devices = AudioDeviceMonitor::allOutputDevices();
    auto it = std::find_if(devices.begin(), devices.end(), [](const auto& d) { return d.uid == "jack:system"; });
    ASSERT_NE(it, devices.end());
    EXPECT_EQ(it->name, "system");
    EXPECT_EQ(AudioDeviceMonitor::nominalSampleRate(it->id), 48000.0);

    AudioDeviceMonitor monitor(100ms);
    monitor.watch(it->id);
    std::vector<std::pair<QString, QVariantMap>> heard;
    auto& hub = zv::Notifications::shared();
    auto c1 = QObject::connect(&hub, &zv::Notifications::zvAudioDeviceDied,
                               [&](const QVariant& v) { heard.push_back({"died", v.toMap()}); });
    auto c2 = QObject::connect(&hub, &zv::Notifications::zvAudioDeviceListChanged,
                               [&](const QVariant&) { heard.push_back({"list", {}}); });
    pumpUntil([] { return false; }, 300ms);

    server.kill();
    ASSERT_TRUE(pumpUntil([&] { return heard.size() >= 2; }, 3s));
    EXPECT_EQ(heard[0].first, "died");
    EXPECT_EQ(heard[0].second.value("deviceID").toUInt(), it->id);
    EXPECT_EQ(heard[1].first, "list");

    ASSERT_TRUE(server.start(48000));
    ASSERT_TRUE(pumpUntil([&] { return heard.size() >= 3; }, 3s));
    EXPECT_EQ(heard[2].first, "list");
    EXPECT_EQ(AudioDeviceMonitor::deviceID("jack:system"), it->id);
    QObject::disconnect(c1);
    QObject::disconnect(c2);
}

// Zelvar's own streams (its audio host and its recorder, under the names JACK gives them) have
// input and output ports like a device, but are never listed as one; other clients are.
TEST(DeviceMonitorJack, OwnStreamsAreNoDevices) {
    zv::test::PrivateJackd server(48000);
    ASSERT_TRUE(server.running());
    zv::test::JackServerEnv env(server.name());
    AudioDeviceMonitor::setSource(nullptr);

    std::vector<jack_client_t*> clients;
    for (const char* name : {"Zelvar", "Zelvar", "zv_record", "Zelvar-Mic"}) {
        jack_status_t status{};
        jack_client_t* c = jack_client_open(name, jack_options_t(JackNoStartServer | JackServerName), &status,
                                            server.name().c_str());
        ASSERT_NE(c, nullptr) << name;
        ASSERT_NE(jack_port_register(c, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0), nullptr);
        ASSERT_NE(jack_port_register(c, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0), nullptr);
        clients.push_back(c);
    }
    std::vector<QString> names;
    for (const auto& d : AudioDeviceMonitor::source()->probe()) names.push_back(d.name);
    for (jack_client_t* c : clients) jack_client_close(c);

    EXPECT_NE(std::find(names.begin(), names.end(), "system"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Zelvar-Mic"), names.end()) << "another program's client";
    for (const char* own : {"Zelvar", "Zelvar-01", "zv_record"})
        EXPECT_EQ(std::find(names.begin(), names.end(), own), names.end()) << own;
}
