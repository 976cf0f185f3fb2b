#include "bridge/arrangement/ArrangementPlayback.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>
#include <utility>

namespace zv {

namespace {
constexpr auto kCadence = std::chrono::milliseconds(5);
} // namespace

ArrangementPlayback::ArrangementPlayback() = default;

ArrangementPlayback::~ArrangementPlayback()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    served_.notify_all();
    if (thread_.joinable()) thread_.join();
    {
        std::lock_guard lock(workMutex_);
        workQuit_ = true;
    }
    workWake_.notify_all();
    for (std::thread& t : helpers_) t.join();
    // Whoever owns this outlives every render that could reach it: rings go straight back.
    player_.exchange(nullptr);
    if (live_)
        for (const auto& s : live_->streams) s->deactivate(pool_);
}

void ArrangementPlayback::ensureThread()
{
    if (thread_.joinable()) return;
    // Rate conversion is most of the reader's work: a few threads share it.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 1; i < std::min(cores, 4u); ++i) helpers_.emplace_back([this] { helperLoop(); });
    thread_ = std::thread([this] { run(); });
}

void ArrangementPlayback::parallel(size_t n, const std::function<void(size_t)>& f)
{
    if (helpers_.empty() || n < 2) {
        for (size_t i = 0; i < n; ++i) f(i);
        return;
    }
    {
        std::lock_guard lock(workMutex_);
        work_ = f;
        workItems_ = n;
        workNext_.store(0);
        workBusy_ = helpers_.size();
        ++workGeneration_;
    }
    workWake_.notify_all();
    for (size_t i; (i = workNext_.fetch_add(1)) < n;) f(i);
    std::unique_lock lock(workMutex_);
    workDone_.wait(lock, [&] { return workBusy_ == 0; });
    work_ = nullptr;
}

void ArrangementPlayback::helperLoop()
{
    uint64_t seen = 0;
    std::unique_lock lock(workMutex_);
    for (;;) {
        workWake_.wait(lock, [&] { return workQuit_ || workGeneration_ != seen; });
        if (workQuit_) return;
        seen = workGeneration_;
        const std::function<void(size_t)> f = work_;
        const size_t n = workItems_;
        lock.unlock();
        for (size_t i; (i = workNext_.fetch_add(1)) < n;) f(i);
        lock.lock();
        if (--workBusy_ == 0) workDone_.notify_all();
    }
}

void ArrangementPlayback::publish(const ArrangementInput& input)
{
    if (published_ && input == latestInput_) return;
    latestInput_ = input;
    published_ = true;
    latest_ = ArrangementSnapshot::build(input, latest_.get());
    {
        std::lock_guard lock(mutex_);
        pending_ = latest_;
        woken_ = true;
    }
    ensureThread();
    wake_.notify_all();
}

void ArrangementPlayback::seek(uint64_t timeline)
{
    player_.requestSeek(timeline);
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

void ArrangementPlayback::setLoop(LoopRange loop)
{
    player_.setLoop(loop);
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

bool ArrangementPlayback::serve(int timeoutMs)
{
    ensureThread();
    std::unique_lock lock(mutex_);
    const uint64_t id = ++serveAsked_;
    wake_.notify_all();
    return served_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return serveDone_ >= id || quit_; }) &&
           !quit_;
}

std::vector<ArrangementPlayback::Problem> ArrangementPlayback::takeProblems()
{
    std::lock_guard lock(mutex_);
    return std::exchange(problems_, {});
}

void ArrangementPlayback::setReaderStalled(bool stalled)
{
    {
        std::lock_guard lock(mutex_);
        stalled_ = stalled;
        woken_ = true;
    }
    wake_.notify_all();
}

std::size_t ArrangementPlayback::ringsAllocated()
{
    std::lock_guard lock(mutex_);
    return ringsAllocated_;
}

void ArrangementPlayback::run()
{
    ClipStream::Context ctx;
    ctx.pool = &pool_;
    ctx.cache = &cache_;
    ctx.report = [this](const std::string& file, ClipProblem kind, const std::string& text) {
        std::lock_guard lock(mutex_);
        const std::pair<std::string, ClipProblem> key{file, kind};
        if (std::find(told_.begin(), told_.end(), key) != told_.end()) return;
        told_.push_back(key);
        problems_.push_back({file, kind, text});
    };

    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (stalled_) {
            wake_.wait_for(lock, kCadence, [&] { return quit_ || !stalled_; });
            continue;
        }
        std::shared_ptr<const ArrangementSnapshot> next = std::move(pending_);
        pending_.reset();
        woken_ = false;
        const uint64_t serveId = serveAsked_;
        const bool serving = serveId != serveDone_;
        lock.unlock();

        const PathPoint at = player_.readerPoint();
        ctx.waitForDecode = serving;
        ctx.transportRunning = player_.drainedLastBlock();
        if (next) adopt(std::move(next), at, ctx);
        const ClipStream::Progress progress = pass(ctx);
        collectRetired();

        lock.lock();
        ringsAllocated_ = pool_.allocated();
        // Nothing more can be done right now: the window is covered, or the rings wait for the
        // callback to drain them.
        const bool settled = progress.filled || !progress.progressed;
        if (serving && settled) {
            serveDone_ = serveId;
            served_.notify_all();
        }
        if (quit_) break;
        if (!settled || pending_) continue;
        wake_.wait_for(lock, kCadence,
                       [&] { return quit_ || woken_ || pending_ || serveAsked_ != serveDone_; });
    }
}

void ArrangementPlayback::adopt(std::shared_ptr<const ArrangementSnapshot> next, const PathPoint& at,
                                ClipStream::Context& ctx)
{
    // Clips new in this snapshot that are playing now get their first frames before the callback
    // sees them, so an edit of a playing clip does not drop out.
    for (const auto& s : next->streams)
        if (!s->active() && s->near(at, 2 * ClipStream::kPrime)) (void)s->service(at, 2 * ClipStream::kPrime, ctx);
    player_.exchange(next.get());
    std::unordered_set<const ClipStream*> kept;
    for (const auto& s : next->streams) kept.insert(s.get());
    if (live_) {
        for (const auto& s : live_->streams)
            if (!kept.contains(s.get())) s->deactivate(pool_);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        retired_.push_back({std::move(live_), player_.renders.load(std::memory_order_seq_cst)});
    }
    live_ = std::move(next);
}

ClipStream::Progress ArrangementPlayback::pass(ClipStream::Context& ctx)
{
    ClipStream::Progress all;
    if (!live_) return all;
    const auto& streams = live_->streams;
    std::atomic<bool> filled{true}, progressed{false};
    // Every stream a little first, then each to the full read-ahead.
    for (const uint64_t ahead : {2 * ClipStream::kPrime, ClipStream::kAhead}) {
        parallel(streams.size(), [&](size_t i) {
            // Read afresh: the callback plays on while the others are served.
            const ClipStream::Progress p = streams[i]->service(player_.readerPoint(), ahead, ctx);
            if (ahead == ClipStream::kAhead && !p.filled) filled = false;
            if (p.progressed) progressed = true;
        });
    }
    all.filled = filled.load();
    all.progressed = progressed.load();
    return all;
}

void ArrangementPlayback::collectRetired()
{
    const uint64_t now = player_.renders.load(std::memory_order_seq_cst);
    // Retired outside a render, or that render has ended since.
    std::erase_if(retired_, [now](const Retired& r) { return (r.renders & 1) == 0 || r.renders != now; });
}

} // namespace zv
