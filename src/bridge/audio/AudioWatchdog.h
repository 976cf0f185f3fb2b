#pragma once
// Detects a render callback that stopped running: samples the heartbeat counter every period on
// its own thread ("zv.audio.watchdog"); two unchanged checks in a row ask the owner, on the main
// thread, to warn and restart audio, and nothing more is asked until acknowledgeRestart().
// Acts only while the owner says the audio host runs: a stopped or headless engine is never
// "restarted".
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zv {

class AudioWatchdog {
public:
    struct Requests {
        // Reads the process-wide audioCallbackHeartbeat (relaxed); called on the watchdog thread.
        std::function<uint64_t()> heartbeat;
        // Main thread: whether the audio host is running; without it the host counts as running.
        std::function<bool()> hostRunning;
        // Main thread, in this order: the warning text, then the restart.
        std::function<void(const QString&)> raiseAudioWarning;
        std::function<void()> attemptAudioRestart;
    };

    static constexpr std::chrono::milliseconds kPeriod{2000};
    static constexpr int64_t kThreshold = 2;

    // `owner` is held weakly: once it is gone, requests do nothing.
    AudioWatchdog(QObject* owner, Requests requests, std::chrono::milliseconds period = kPeriod);
    ~AudioWatchdog();
    AudioWatchdog(const AudioWatchdog&) = delete;
    AudioWatchdog& operator=(const AudioWatchdog&) = delete;

    void start();
    void stop();
    void acknowledgeRestart();

    bool isStarted() const;
    // "Audio callback stalled 4.0s — attempting restart" for 4 seconds.
    static QString stallText(double seconds);

private:
    void run();
    void tick();
    void request(double stalledSeconds);

    QPointer<QObject> owner_;
    Requests requests_;
    std::chrono::milliseconds period_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool started_ = false;
    bool stopping_ = false;
    uint64_t lastHeartbeat_ = 0;
    int64_t stalledTicks_ = 0;
    bool restartInFlight_ = false;
    uint64_t generation_ = 0;  // bumps on stop so a late request of an old run is dropped
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace zv
