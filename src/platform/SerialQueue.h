#pragma once
// A named serial queue: one worker thread running submitted work in order. Named queues
// ("com.zelvar.db", "com.zelvar.midi-db", …) are process-wide and created on first use.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zv {

class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    ~SerialQueue();  // runs what is queued, then joins
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    // The process-wide queue of this name.
    static SerialQueue& named(const std::string& name);

    const std::string& name() const { return name_; }
    void async(std::function<void()> work);
    // Runs the work on the queue and waits for it; runs inline when called from the queue itself.
    void sync(const std::function<void()>& work);
    bool isCurrent() const;

private:
    void run();

    std::string name_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace zv
