#pragma once
// Records a voice trajectory: once started, a 100 Hz timer on the main thread asks the recording
// client for the current parameter values and appends them as a breakpoint stamped with the
// seconds since the start. Main thread only.
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>

#include "state/ObservableObject.h"
#include "state/VoiceTrajectory.h"

namespace zv {

class TrajectoryRecorder : public ObservableObject {
public:
    using Capture = std::function<std::map<int64_t, float>()>;

    explicit TrajectoryRecorder(QObject* parent = nullptr);

    Published<bool> isRecording{this, false};
    Published<float> elapsedTime{this, 0.0f}; // seconds
    Published<VoiceTrajectory> trajectory{this};
    Published<std::optional<double>> startTime{this}; // on the recorder's clock
    Published<QPointer<QTimer>> timer{this};
    Published<Capture> captureCallback{this};

    // Seconds on a steady clock; replaceable so a test can drive time.
    std::function<double()> clock;

    // Starts a new recording. A recording that runs already is kept running and the call is
    // refused (false): a second start never discards what is being recorded.
    bool startRecording(Capture capture);
    // Ends the recording (if any) and returns the trajectory, which the recorder keeps.
    VoiceTrajectory stopRecording();

private:
    void tick();
};

} // namespace zv
