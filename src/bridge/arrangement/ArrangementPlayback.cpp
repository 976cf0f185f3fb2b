#include "bridge/arrangement/ArrangementPlayback.h"

#include <QThread>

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
    // Whoever owns this outlives every render that could reach it: rings go straight back.
    player_.exchange(nullptr);
    if (live_)
        for (const auto& s : live_->streams) s->deactivate(pool_);
}

void ArrangementPlayback::ensureThread()
{
    if (thread_.joinable()) return;
    // Rate conversion is most of the reader's work: a few threads share it.
    const int cores = std::max(1, QThread::idealThreadCount());
    helpers_.setMaxThreadCount(std::min(cores, 4) - 1);
    thread_ = std::thread([this] { run(); });
}

void ArrangementPlayback::parallel(size_t n, const std::function<void(size_t)>& f)
{
    std::atomic<size_t> next{0};
    auto drain = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;) f(i);
    };
    const int helpers = n < 2 ? 0 : std::min<int>(helpers_.maxThreadCount(), int(n) - 1);
    for (int k = 0; k < helpers; ++k) helpers_.start(drain);
    drain();
    helpers_.waitForDone();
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
    // Nothing to read before the first clip: no thread until then.
    if (!latest_->streams.empty()) ensureThread();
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

std::size_t ArrangementPlayback::ringsAllocated() { return pool_.allocated(); }

void ArrangementPlayback::run()
{
    ClipStream::Context ctx;
    ctx.pool = &pool_;
    ctx.cache = &cache_;
    // Each file and problem once.
    ctx.report = [this](const std::string& file, ClipProblem kind) {
        std::lock_guard lock(mutex_);
        const std::pair<std::string, ClipProblem> key{file, kind};
        if (std::find(told_.begin(), told_.end(), key) != told_.end()) return;
        told_.push_back(key);
        problems_.push_back({file, kind, clipProblemText(kind, file)});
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
        // Nothing more can be done right now: the window is covered, or the rings wait for the
        // callback to drain them.
        const bool settled = progress.filled || !progress.progressed;
        if (serving && settled) {
            serveDone_ = serveId;
            served_.notify_all();
        }
        if (quit_) break;
        if (!settled || pending_) continue;
        // Streams are looked after every few milliseconds; without any, only a request wakes it.
        const auto asked = [&] { return quit_ || woken_ || pending_ || serveAsked_ != serveDone_; };
        if (live_ && !live_->streams.empty()) wake_.wait_for(lock, kCadence, asked);
        else wake_.wait(lock, asked);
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
    std::erase_if(retired_, [now](const Retired& r) { return rendersPassed(r.renders, now); });
}

} // namespace zv
