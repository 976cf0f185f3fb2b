#include "state/TrajectoryRecorder.h"

#include <chrono>

namespace zv {

TrajectoryRecorder::TrajectoryRecorder(QObject* parent)
    : ObservableObject(parent), clock([] {
          using namespace std::chrono;
          return duration<double>(steady_clock::now().time_since_epoch()).count();
      })
{
}

bool TrajectoryRecorder::startRecording(Capture capture)
{
    if (isRecording.get()) return false;
    trajectory = VoiceTrajectory();
    captureCallback = std::move(capture);
    startTime = clock();
    isRecording = true;
    elapsedTime = 0.0f;
    // A child of the recorder: it stops with it.
    auto* t = new QTimer(this);
    t->setInterval(10);
    t->setTimerType(Qt::PreciseTimer);
    connect(t, &QTimer::timeout, this, [this] { tick(); });
    timer = QPointer<QTimer>(t);
    t->start();
    return true;
}

VoiceTrajectory TrajectoryRecorder::stopRecording()
{
    if (QTimer* t = timer.get()) {
        t->stop();
        t->deleteLater();
    }
    timer = QPointer<QTimer>();
    isRecording = false;
    captureCallback = Capture();
    return trajectory.get();
}

void TrajectoryRecorder::tick()
{
    if (!startTime.get() || !captureCallback.get()) return;
    const auto e = static_cast<float>(clock() - *startTime.get());
    elapsedTime = e;
    auto values = captureCallback.get()();
    trajectory.modify([&](VoiceTrajectory& t) { t.breakpoints.push_back({e, std::move(values)}); });
}

} // namespace zv
