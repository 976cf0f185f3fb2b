#pragma once
// Driving the main event loop from a test: queued work (main-queue hops, coalesced change
// signals, timers) runs only while the loop turns.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace zv::test {

// A few turns of the loop: enough for queued calls and the change signal they cause.
inline void drainEvents(int turns = 3)
{
    for (int i = 0; i < turns; ++i) QCoreApplication::processEvents();
}

// Runs the event loop until the condition holds or the time is up; the condition's last value.
template <class F>
bool waitFor(F condition, int timeoutMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace zv::test
