// Offline renders of the arrangement (bounce and stems): the callback state is withdrawn from the
// device, a worker runs the render callback block by block with the stream reader serving every
// stream first, and the transport and mixer are put back at the end.
#include <algorithm>
#include <thread>

#include "bridge/AudioCallbackState.h"
#include "bridge/AudioGraphState.h"
#include "bridge/HostAudioCallback.h"
#include "bridge/ZelvarEngine.h"
#include "bridge/arrangement/ArrangementPlayback.h"
#include "bridge/files/BounceWriter.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"

namespace zv {

namespace {
constexpr uint32_t kRenderBlock = 1024;
} // namespace

struct ZelvarEngine::OfflineRender {
    ZelvarEngine* engine = nullptr; // cleared when the engine goes first
    std::vector<RenderJob> jobs;
    std::function<void(std::string)> done;
    std::shared_ptr<AudioCallbackState> state;
    std::shared_ptr<ArrangementPlayback> arrangement;
    std::shared_ptr<AudioGraphState> graph;
    std::atomic<bool> cancel{false};
    std::thread worker;
    // What the render changes and puts back.
    uint64_t position = 0;
    bool running = false;
    LoopRange loop;
    bool instrumentSilenced = false;
    std::vector<AudioGraphState::NodeMix> mixes;

    // Worker thread: one file, or the reason it was not written.
    std::string render(size_t index, std::atomic<float>& progress)
    {
        const RenderJob& job = jobs[index];
        const uint64_t frames = job.end - job.start;
        BounceWriter::Stream out(job.path, frames, 2, 48000, job.format);
        if (!out.ok()) return "Could not write " + job.path + ": " + out.error();
        std::vector<float> buffer(size_t(kRenderBlock) * 2);
        for (uint64_t done = 0; done < frames;) {
            if (cancel.load()) return "Cancelled";
            const uint32_t n = uint32_t(std::min<uint64_t>(kRenderBlock, frames - done));
            // Every stream holds what this block needs before it renders: nothing is dropped.
            if (!arrangement->serve()) return "The audio files could not be read in time";
            renderOffline(*state, buffer.data(), n);
            if (!out.write(buffer.data(), n)) return "Could not write " + job.path + ": " + out.error();
            done += n;
            progress.store(float((double(index) + double(done) / double(frames)) / double(jobs.size())));
        }
        if (cancel.load()) return "Cancelled";
        if (!out.commit()) return "Could not write " + job.path + ": " + out.error();
        log::line("[Bounce] Wrote " + std::to_string(frames) + " frames to " + job.path);
        return {};
    }
};

bool ZelvarEngine::startOfflineRender(std::vector<RenderJob> jobs, std::function<void(std::string error)> done)
{
    if (_isBouncing || !callbackState || !graphState || jobs.empty()) return false;
    for (const RenderJob& j : jobs)
        if (j.end <= j.start || (j.onlyTrack && *j.onlyTrack >= projectTracks.size())) return false;

    auto run = std::make_shared<OfflineRender>();
    run->engine = this;
    run->jobs = std::move(jobs);
    run->done = std::move(done);
    run->state = callbackState;
    run->arrangement = arrangement;
    run->graph = graphState;
    run->position = callbackState->position.load();
    run->running = callbackState->running.load();
    run->loop = arrangement->player().loop();
    run->instrumentSilenced = callbackState->instrumentSilenced.load();
    for (int64_t i = 0; i <= AudioGraphState::kLoadedFileNode; ++i) run->mixes.push_back(graphState->nodeMix(i));
    offline_ = run;
    _isBouncing = true;
    bounceProgress = 0.0f;
    // The device hears silence while the worker renders with the state.
    clearGlobalCallbackState();
    (void)waitForCallbacksToPass();
    arrangement->setLoop({});
    offlineStep(0, {});
    return true;
}

void ZelvarEngine::offlineStep(size_t index, std::string error)
{
    const std::shared_ptr<OfflineRender> run = offline_;
    if (!run) return;
    if (run->worker.joinable()) run->worker.join();
    AudioCallbackState& s = *run->state;
    AudioGraphState& g = *run->graph;
    if (!error.empty() || index >= run->jobs.size()) {
        s.running = false;
        s.instrumentSilenced = run->instrumentSilenced;
        for (int64_t i = 0; i <= AudioGraphState::kLoadedFileNode; ++i) {
            const AudioGraphState::NodeMix& m = run->mixes[size_t(i)];
            if (g.nodeMix(i).soloed != m.soloed) g.setNodeSolo(i, m.soloed);
            if (g.nodeMix(i).muted != m.muted) g.setNodeMute(i, m.muted);
        }
        run->arrangement->setLoop(run->loop);
        s.seek(run->position);
        s.running = run->running;
        if (run->state == callbackState) setGlobalCallbackState(run->state);
        _isBouncing = false;
        offline_.reset();
        if (error.empty()) bounceProgress = 1.0f;
        if (run->done) run->done(error);
        return;
    }
    const RenderJob& job = run->jobs[index];
    // A stem: only its track is heard, whatever the mutes and solos say; the instrument only for
    // an instrument track.
    for (int64_t i = 0; i <= AudioGraphState::kLoadedFileNode; ++i) {
        const bool muted = job.onlyTrack ? int64_t(*job.onlyTrack) != i : run->mixes[size_t(i)].muted;
        const bool soloed = job.onlyTrack ? false : run->mixes[size_t(i)].soloed;
        if (g.nodeMix(i).soloed != soloed) g.setNodeSolo(i, soloed);
        if (g.nodeMix(i).muted != muted) g.setNodeMute(i, muted);
    }
    s.instrumentSilenced =
        job.onlyTrack ? projectTracks[*job.onlyTrack].trackType != "instrument" : run->instrumentSilenced;
    s.running = false;
    s.seek(job.start);
    s.running = true;
    std::weak_ptr<OfflineRender> weak = run;
    run->worker = std::thread([run = run.get(), weak, index, progress = &bounceProgress] {
        std::string result = run->render(index, *progress);
        const size_t next = result.empty() ? index + 1 : index;
        onMain([weak, next, result] {
            const auto r = weak.lock();
            if (r && r->engine) r->engine->offlineStep(next, result);
        });
    });
}

} // namespace zv

namespace zv {

void ZelvarEngine::abandonOfflineRender()
{
    const std::shared_ptr<OfflineRender> run = std::move(offline_);
    if (!run) return;
    run->cancel = true;
    run->engine = nullptr;
    if (run->worker.joinable()) run->worker.join();
    _isBouncing = false;
}

} // namespace zv

namespace zv {

void ZelvarEngine::requestOfflineCancel()
{
    if (offline_) offline_->cancel = true;
}

} // namespace zv
