#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/MainQueue.h"
#include "platform/Notifications.h"
#include "platform/SerialQueue.h"
#include "support/EventLoop.h"

using namespace zv;

namespace {
} // namespace

TEST(Notifications, PostedObjectReachesSubscriber) {
    auto& hub = Notifications::shared();
    QSignalSpy spy(&hub, &Notifications::zelvarSwitchTab);
    ASSERT_TRUE(hub.post("zelvarSwitchTab", QStringLiteral("rirodurev")));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<QVariant>().toString(), QStringLiteral("rirodurev"));
}

TEST(Notifications, EveryNameIsPostableAndUnknownNamesAreRefused) {
    auto& hub = Notifications::shared();
    const QStringList names = Notifications::names();
    EXPECT_EQ(names.size(), 22);
    for (const char* n : {"zelvarOpenFile", "zvAudioDeviceDied", "zvAudioDeviceListChanged",
                          "zvAudioDeviceSampleRateChanged", "openSculptorFullView", "libraryNextTrack"}) {
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    }
    for (const QString& n : names) EXPECT_TRUE(hub.post(n)) << n.toStdString();
    EXPECT_FALSE(hub.post("noSuchNotification"));
    EXPECT_FALSE(hub.post("destroyed"));  // QObject's own signal is not a notification
}

TEST(Notifications, PostFromWorkerThreadArrivesOnMainThread) {
    auto& hub = Notifications::shared();
    QThread* seenOn = nullptr;
    QVariant seen;
    auto c = QObject::connect(&hub, &Notifications::zvAudioDeviceDied, [&](const QVariant& v) {
        seenOn = QThread::currentThread();
        seen = v;
    });
    std::thread worker([&] { hub.post("zvAudioDeviceDied", QStringLiteral("dummy:0")); });
    worker.join();
    EXPECT_TRUE(zv::test::waitFor([&] { return seenOn != nullptr; }));
    EXPECT_EQ(seenOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(seen.toString(), QStringLiteral("dummy:0"));
    QObject::disconnect(c);
}

TEST(MainQueue, WorkFromWorkerRunsOnMainThreadLater) {
    std::atomic<bool> ran{false};
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        EXPECT_FALSE(isMainThread());
        onMain([&] {
            ranOn = QThread::currentThread();
            ran = true;
        });
    });
    worker.join();
    EXPECT_TRUE(zv::test::waitFor([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());

    // Even from the main thread the hop is queued, never run inline.
    bool inlineRan = false;
    onMain([&] { inlineRan = true; });
    EXPECT_FALSE(inlineRan);
    EXPECT_TRUE(zv::test::waitFor([&] { return inlineRan; }));
}

TEST(SerialQueue, RunsInOrderOnOneThread) {
    SerialQueue q("com.zelvar.test-order");
    std::mutex m;
    std::vector<int> order;
    std::set<std::thread::id> threads;
    for (int i = 0; i < 500; ++i) {
        q.async([&, i] {
            std::lock_guard lock(m);
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        });
    }
    q.sync([] {});
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(SerialQueue, NamedQueuesAreSharedAndSyncFromInsideDoesNotDeadlock) {
    SerialQueue& a = SerialQueue::named("com.zelvar.db");
    SerialQueue& b = SerialQueue::named("com.zelvar.db");
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &SerialQueue::named("com.zelvar.midi-db"));
    int value = 0;
    a.sync([&] {
        EXPECT_TRUE(a.isCurrent());
        a.sync([&] { value = 7; });
    });
    EXPECT_EQ(value, 7);
}

TEST(SerialQueue, DestructorDrainsPendingWork) {
    std::atomic<int> done{0};
    {
        SerialQueue q("com.zelvar.test-drain");
        for (int i = 0; i < 100; ++i) q.async([&] { done.fetch_add(1); });
    }
    EXPECT_EQ(done.load(), 100);
}
