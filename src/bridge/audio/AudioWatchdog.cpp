#include "bridge/audio/AudioWatchdog.h"

#include "platform/Format.h"
#include "platform/MainQueue.h"

#include <pthread.h>

namespace zv {

AudioWatchdog::AudioWatchdog(QObject* owner, Requests requests, std::chrono::milliseconds period)
    : owner_(owner), requests_(std::move(requests)), period_(period) {}

AudioWatchdog::~AudioWatchdog() { stop(); }

bool AudioWatchdog::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

QString AudioWatchdog::stallText(double seconds) {
    return QStringLiteral("Audio callback stalled %1s \u2014 attempting restart")
        .arg(QString::fromStdString(format::shortestDecimal(seconds)));
}

void AudioWatchdog::start() {
    std::lock_guard lock(mutex_);
    if (started_) return;
    // Baseline before the first check can run.
    lastHeartbeat_ = requests_.heartbeat ? requests_.heartbeat() : 0;
    stalledTicks_ = 0;
    started_ = true;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
}

void AudioWatchdog::stop() {
    std::thread t;
    {
        std::lock_guard lock(mutex_);
        if (!started_) return;
        stopping_ = true;
        started_ = false;
        stalledTicks_ = 0;
        restartInFlight_ = false;
        ++generation_;
        t = std::move(thread_);
    }
    wake_.notify_all();
    if (t.joinable()) t.join();
}

void AudioWatchdog::acknowledgeRestart() {
    std::lock_guard lock(mutex_);
    restartInFlight_ = false;
    stalledTicks_ = 0;
    lastHeartbeat_ = requests_.heartbeat ? requests_.heartbeat() : 0;
}

void AudioWatchdog::run() {
    pthread_setname_np(pthread_self(), "zv.audio.watchd");
    auto next = std::chrono::steady_clock::now() + period_;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wake_.wait_until(lock, next, [this] { return stopping_; })) break;
        next += period_;
        lock.unlock();
        tick();
        lock.lock();
    }
}

void AudioWatchdog::tick() {
    const uint64_t beat = requests_.heartbeat ? requests_.heartbeat() : 0;
    double stalledSeconds = 0;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (beat != lastHeartbeat_) {
            lastHeartbeat_ = beat;
            stalledTicks_ = 0;
            return;
        }
        ++stalledTicks_;
        if (stalledTicks_ < kThreshold || restartInFlight_) return;
        restartInFlight_ = true;
        stalledSeconds = double(stalledTicks_) * std::chrono::duration<double>(period_).count();
        generation = generation_;
    }
    QPointer<QObject> owner = owner_;
    std::weak_ptr<int> alive = alive_;
    onMain([this, owner, alive, stalledSeconds, generation] {
        if (!owner || alive.expired()) return;
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_) return;
        }
        if (requests_.hostRunning && !requests_.hostRunning()) {
            // Stopped on purpose or headless: nothing to restart; watch afresh.
            acknowledgeRestart();
            return;
        }
        if (requests_.raiseAudioWarning) requests_.raiseAudioWarning(stallText(stalledSeconds));
        if (requests_.attemptAudioRestart) requests_.attemptAudioRestart();
    });
}

} // namespace zv
