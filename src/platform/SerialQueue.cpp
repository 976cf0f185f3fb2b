#include "platform/SerialQueue.h"

#include <map>
#include <pthread.h>

namespace zv {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)) {
    thread_ = std::thread([this] { run(); });
    // Linux limits thread names to 15 characters; keep the tail, which is the distinctive part.
    std::string shortName = name_.size() > 15 ? name_.substr(name_.size() - 15) : name_;
    pthread_setname_np(thread_.native_handle(), shortName.c_str());
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (isCurrent()) thread_.detach();
        else thread_.join();
    }
}

SerialQueue& SerialQueue::named(const std::string& name) {
    static std::mutex registryMutex;
    // Never destroyed: queues may still be used by other static objects at exit.
    static auto* registry = new std::map<std::string, std::unique_ptr<SerialQueue>>();
    std::lock_guard lock(registryMutex);
    auto& slot = (*registry)[name];
    if (!slot) slot = std::make_unique<SerialQueue>(name);
    return *slot;
}

void SerialQueue::async(std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard lock(mutex_);
        work_.push_back(std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::sync(const std::function<void()>& work) {
    if (isCurrent()) {
        work();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    async([&] {
        work();
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::run() {
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (work_.empty()) return;  // stopping and drained
            next = std::move(work_.front());
            work_.pop_front();
        }
        next();
    }
}

} // namespace zv
